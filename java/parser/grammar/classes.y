/* Type declarations: headers, extends and implements lists, type
   parameters, enum bodies, annotation types and class bodies. */
TypeDeclarations: %empty { yy_zero(&$$); glbNameContext = 0; }
  | TypeDeclarations ClassOrInterfaceDeclaration { lx_open_generics = 0; }
  | TypeDeclarations ';'
  | TypeDeclarations error '}' { yy_skipped_token(); lx_open_generics = 0; }
  ;
ClassOrInterfaceDeclaration: ModifiersOpt ClassOrInterfaceHeader '{' ClassBodyDeclarations '}' { yy_waiting(&$$); }
  | ModifiersOpt EnumHeader '{' EnumBody '}' { yy_waiting(&$$); }
  | AnnotationHeader '{' AnnotationTypeElementDeclarations '}' { yy_waiting(&$$); }
  | Modifiers AnnotationHeader '{' AnnotationTypeElementDeclarations '}' { yy_waiting(&$$); }
  ;
ClassOrInterfaceHeader: CLASS IDENTIFIER TypeParametersOpt ClassExtendsOpt ImplementsOpt { yy_waiting(&$$); }
  | INTERFACE IDENTIFIER TypeParametersOpt InterfaceExtendsOpt { yy_waiting(&$$); }
  ;
EnumHeader: ENUM IDENTIFIER ImplementsOpt { yy_waiting(&$$); }
  ;
AnnotationHeader: '@' INTERFACE IDENTIFIER { yy_waiting(&$$); }
  ;
ClassExtendsOpt: %empty { yy_waiting(&$$); }
  | EXTENDS QualifiedIdentifier { yy_waiting(&$$); }
  ;
InterfaceExtendsOpt: %empty { yy_waiting(&$$); }
  | EXTENDS QualifiedIdentifierList { yy_waiting(&$$); }
  ;
ImplementsOpt: %empty { yy_waiting(&$$); }
  | IMPLEMENTS QualifiedIdentifierList { yy_waiting(&$$); }
  ;
QualifiedIdentifierList: QualifiedIdentifier { yy_waiting(&$$); }
  | QualifiedIdentifierList ',' QualifiedIdentifier { yy_waiting(&$$); }
  ;
TypeParametersOpt: %empty { yy_waiting(&$$); }
  | '<' TypeParametersList '>' { yy_waiting(&$$); }
  | GENERIC_OPEN TypeParametersList '>' { yy_waiting(&$$); yy_type_arguments_closed(); }
  ;
TypeParametersCreate: '<' TypeParametersList '>' { yy_waiting(&$$); }
  | GENERIC_OPEN TypeParametersList '>' { yy_waiting(&$$); yy_type_arguments_closed(); }
  ;
TypeParametersList: TypeParameter { yy_waiting(&$$); }
  | TypeParametersList ',' TypeParameter { yy_waiting(&$$); }
  ;
TypeParameter: IDENTIFIER
  | IDENTIFIER EXTENDS Bound
  ;
Bound: Type
  | Bound '&' Type
  ;
EnumBody: %empty { yy_zero(&$$); }
  | ';' ClassBodyDeclarations
  | EnumConstants CommaOpt
  | EnumConstants CommaOpt ';' ClassBodyDeclarations
  ;
EnumConstants: EnumConstant
  | EnumConstants ',' EnumConstant
  ;
EnumConstant: EnumConstantFirst EnumConstantLast
  ;
EnumConstantFirst: Annotations IDENTIFIER { yy_waiting(&$$); }
  | Annotations IDENTIFIER '(' { yy_waiting(&$$); lx_scan_initializer(nullptr, 2); }
  ;
EnumConstantLast: %empty { yy_zero(&$$); }
  | '{' ClassBodyDeclarations '}' { yy_waiting(&$$); }
  ;
AnnotationTypeElementDeclarations: %empty { yy_zero(&$$); }
  | AnnotationTypeElementDeclarations AnnotationTypeElementDeclaration
  ;
AnnotationTypeElementDeclaration: ';'
  | ModifiersOpt Type IDENTIFIER '(' ')' ';' { yy_waiting(&$$); }
  | ModifiersOpt Type IDENTIFIER '(' ')' DEFAULT ElementValue ';' { yy_waiting(&$$); }
  | ModifiersOpt Type IDENTIFIER VariableDeclarators ';' { yy_waiting(&$$); }
  | ClassOrInterfaceDeclaration
  ;
ClassBodyDeclarations: %empty { yy_zero(&$$); }
  | ClassBodyDeclarations ClassBodyDeclaration
  ;
ClassBodyDeclaration: ';'
  | '{' { yy_waiting(&$$); lx_scan_initbody(glbOpenClass); }
  | STATIC '{' { yy_waiting(&$$); lx_scan_initbody(glbOpenClass); }
  | MemberDecl { lx_open_generics = 0; }
  | error ';' { yy_skipped_token(); }
  | error '}' { yy_skipped_token(); }
  ;
