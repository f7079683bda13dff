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
ClassExtendsOpt: %empty { yy_zero(&$$); }
  | EXTENDS QualifiedIdentifier { yy_waiting(&$$); }
  ;
InterfaceExtendsOpt: %empty { yy_zero(&$$); }
  | EXTENDS QualifiedIdentifierList { yy_pass_chain(&$$, $2); }
  ;
ImplementsOpt: %empty { yy_zero(&$$); }
  | IMPLEMENTS QualifiedIdentifierList { yy_pass_chain(&$$, $2); }
  ;
QualifiedIdentifierList: QualifiedIdentifier { yy_waiting(&$$); }
  | QualifiedIdentifierList ',' QualifiedIdentifier { yy_waiting(&$$); }
  ;
TypeParametersOpt: %empty { yy_zero(&$$); }
  | '<' TypeParametersList '>' { yy_pass_chain(&$$, $2); }
  | GENERIC_OPEN TypeParametersList '>' { yy_pass_chain(&$$, $2); yy_type_arguments_closed(); }
  ;
TypeParametersCreate: '<' TypeParametersList '>' { yy_waiting(&$$); }
  | GENERIC_OPEN TypeParametersList '>' { yy_waiting(&$$); yy_type_arguments_closed(); }
  ;
TypeParametersList: TypeParameter { yy_type_parameter(&$$, nullptr, $1); }
  | TypeParametersList ',' TypeParameter { yy_type_parameter(&$$, &$1, $3); }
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
  | ModifiersOpt Type IDENTIFIER '(' ')' ';' { yy_waiting(&$$); yy_count_statement(); }
  | ModifiersOpt Type IDENTIFIER '(' ')' DEFAULT ElementValue ';' { yy_waiting(&$$); yy_count_statement(); }
  | ModifiersOpt Type IDENTIFIER VariableDeclarators ';' { yy_waiting(&$$); yy_count_statement(); }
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
