/* Type declarations: headers, extends and implements lists, type
   parameters, enum bodies, annotation types and class bodies. */
TypeDeclarations: %empty { yy_zero(&$$); glbNameContext = 0; }
  | TypeDeclarations ClassOrInterfaceDeclaration { lx_open_generics = 0; }
  | TypeDeclarations ';'
  | TypeDeclarations error '}' { yy_skipped_token(); lx_open_generics = 0; }
  ;
ClassOrInterfaceDeclaration: ModifiersOpt ClassOrInterfaceHeader '{' ClassBodyDeclarations '}' { yy_class_declaration_end(&$$, $2, $5, $1.word_pos(2)); }
  | ModifiersOpt EnumHeader '{' EnumBody '}' { yy_class_declaration_end(&$$, $2, $5, $1.word_pos(2)); }
  | AnnotationHeader '{' AnnotationTypeElementDeclarations '}' { yy_class_declaration_end(&$$, $1, $4, $1.word_pos(1)); }
  | Modifiers AnnotationHeader '{' AnnotationTypeElementDeclarations '}' { yy_class_declaration_end(&$$, $2, $5, $1.word_pos(2)); }
  ;
ClassOrInterfaceHeader: CLASS IDENTIFIER TypeParametersOpt ClassExtendsOpt ImplementsOpt { yy_class_header(&$$, $2, DK_CLASS, glbModifiers, yy_chain<TypeParamSeq>($3), yy_chain<ClassSeq>($4), yy_chain<ClassSeq>($5)); }
  | INTERFACE IDENTIFIER TypeParametersOpt InterfaceExtendsOpt { yy_class_header(&$$, $2, DK_TEMPLTYPE, glbModifiers, yy_chain<TypeParamSeq>($3), yy_chain<ClassSeq>($4), nullptr); }
  ;
EnumHeader: ENUM IDENTIFIER ImplementsOpt { yy_enum_header(&$$, $2, glbModifiers, yy_chain<ClassSeq>($3)); }
  ;
AnnotationHeader: '@' INTERFACE IDENTIFIER { yy_class_header(&$$, $3, DK_TEMPLTYPE, yy_annotation_modifiers(), nullptr, nullptr, nullptr); }
  ;
ClassExtendsOpt: %empty { yy_zero(&$$); }
  | EXTENDS QualifiedIdentifier { yy_class_chain(&$$, nullptr, $2); }
  ;
InterfaceExtendsOpt: %empty { yy_zero(&$$); }
  | EXTENDS QualifiedIdentifierList { yy_pass_chain(&$$, $2); }
  ;
ImplementsOpt: %empty { yy_zero(&$$); }
  | IMPLEMENTS QualifiedIdentifierList { yy_pass_chain(&$$, $2); }
  ;
QualifiedIdentifierList: QualifiedIdentifier { yy_class_chain(&$$, nullptr, $1); }
  | QualifiedIdentifierList ',' QualifiedIdentifier { yy_class_chain(&$$, &$1, $3); }
  ;
TypeParametersOpt: %empty { yy_zero(&$$); }
  | '<' TypeParametersList '>' { yy_pass_chain(&$$, $2); }
  | GENERIC_OPEN TypeParametersList '>' { yy_pass_chain(&$$, $2); yy_type_arguments_closed(); }
  ;
TypeParametersCreate: '<' TypeParametersList '>' { yy_method_type_parameters(&$$, $2); }
  | GENERIC_OPEN TypeParametersList '>' { yy_method_type_parameters(&$$, $2); yy_type_arguments_closed(); }
  ;
TypeParametersList: TypeParameter { yy_type_parameter(&$$, nullptr, $1); }
  | TypeParametersList ',' TypeParameter { yy_type_parameter(&$$, &$1, $3); }
  ;
TypeParameter: IDENTIFIER { yy_bounded_type_parameter(&$$, $1, nullptr); }
  | IDENTIFIER EXTENDS Bound { yy_bounded_type_parameter(&$$, $1, &$3); }
  ;
Bound: Type { yy_class_chain(&$$, nullptr, $1); }
  | Bound '&' Type { yy_class_chain(&$$, &$1, $3); }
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
EnumConstantFirst: Annotations IDENTIFIER { yy_zero(&$$); yy_enum_constant($2); yy_count_statement(); }
  | Annotations IDENTIFIER '(' { yy_zero(&$$); lx_scan_initializer(yy_enum_constant($2), 2); yy_count_statement(); }
  ;
EnumConstantLast: %empty { yy_zero(&$$); }
  | '{' ClassBodyDeclarations '}' { yy_zero(&$$); }
  ;
AnnotationTypeElementDeclarations: %empty { yy_zero(&$$); }
  | AnnotationTypeElementDeclarations AnnotationTypeElementDeclaration
  ;
AnnotationTypeElementDeclaration: ';'
  | ModifiersOpt Type IDENTIFIER '(' ')' ';' { yy_annotation_element(&$$, $3, $2.type(), yy_modifier_bits($1)); }
  | ModifiersOpt Type IDENTIFIER '(' ')' DEFAULT ElementValue ';' { yy_annotation_element(&$$, $3, $2.type(), yy_modifier_bits($1)); }
  | ModifiersOpt Type VariableDeclarators ';' { yy_annotation_constants(&$$, $3); }
  | ClassOrInterfaceDeclaration
  ;
ClassBodyDeclarations: %empty { yy_zero(&$$); }
  | ClassBodyDeclarations ClassBodyDeclaration
  ;
ClassBodyDeclaration: ';'
  | '{' { lx_scan_initbody(glbOpenClass); }
  | STATIC '{' { lx_scan_initbody(glbOpenClass); }
  | MemberDecl { lx_open_generics = 0; }
  | error ';' { yy_skipped_token(); }
  | error '}' { yy_skipped_token(); }
  ;
