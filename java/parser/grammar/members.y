/* Members: fields, methods and constructors, parameters, and the delayed
   units of the second parse. */
DelayedClassBlockStart: SPECIAL_TOKEN4 { yy_waiting(&$$); }
  ;
DelayedClassBlock: DelayedClassBlockStart BlockStatements '}' { yy_waiting(&$$); gen_endblock(); lx_open_generics = 0; }
  ;
MemberDecl: MemberVariableFirstDeclarator ';' { yy_waiting(&$$); yy_count_statement(); }
  | MemberVariableFirstDeclarator ',' MemberVariableDeclarators ';' { yy_waiting(&$$); yy_count_statement(); }
  | MethodDeclarator FormalParameters BracketsOpt ThrowsOpt '{' { yy_waiting(&$$); lx_scan_fctbody('{', glbOpenDef); }
  | MethodDeclarator FormalParameters BracketsOpt ThrowsOpt ';' { yy_waiting(&$$); }
  | ClassOrInterfaceDeclaration
  ;
MemberVariableFirstDeclarator: Type IDENTIFIER BracketsOpt { yy_waiting(&$$); }
  | Modifiers Type IDENTIFIER BracketsOpt { yy_waiting(&$$); }
  | Type IDENTIFIER BracketsOpt '=' { yy_waiting(&$$); lx_scan_initializer(nullptr, 1); }
  | Modifiers Type IDENTIFIER BracketsOpt '=' { yy_waiting(&$$); lx_scan_initializer(nullptr, 1); }
  ;
MemberVariableDeclarators: MemberVariableDeclarator
  | MemberVariableDeclarators ',' MemberVariableDeclarator
  ;
MemberVariableDeclarator: IDENTIFIER BracketsOpt { yy_waiting(&$$); }
  | IDENTIFIER BracketsOpt '=' { yy_waiting(&$$); lx_scan_initializer(nullptr, 1); }
  ;
DelayedVariableInitializer: SPECIAL_TOKEN2 VariableInitializerList SPECIAL_TOKEN3 { yy_delayed_initializer(&$$, $1, $2); }
  | error SPECIAL_TOKEN3 { yy_waiting(&$$); yy_skipped_token(); gen_endblock(); }
  ;
ThrowsOpt: %empty { yy_zero(&$$); }
  | THROWS QualifiedIdentifierList { yy_pass_chain(&$$, $2); yy_throws_refs($2); }
  ;
MethodDeclarator: Type IDENTIFIER { yy_waiting(&$$); }
  | TypeParametersCreate Type IDENTIFIER { yy_waiting(&$$); }
  | Modifiers Type IDENTIFIER { yy_waiting(&$$); }
  | Modifiers TypeParametersCreate Type IDENTIFIER { yy_waiting(&$$); }
  | VOID IDENTIFIER { yy_waiting(&$$); }
  | TypeParametersCreate VOID IDENTIFIER { yy_waiting(&$$); }
  | Modifiers VOID IDENTIFIER { yy_waiting(&$$); }
  | Modifiers TypeParametersCreate VOID IDENTIFIER { yy_waiting(&$$); }
  | IDENTIFIER { yy_waiting(&$$); }
  | TypeParametersCreate IDENTIFIER { yy_waiting(&$$); }
  | Modifiers IDENTIFIER { yy_waiting(&$$); }
  | Modifiers TypeParametersCreate IDENTIFIER { yy_waiting(&$$); }
  ;
FormalParameters: '(' FormalParameterList ')'
  | '(' ')'
  ;
FormalParameter: Annotations Type IDENTIFIER BracketsOpt { yy_waiting(&$$); }
  | FINAL Annotations Type IDENTIFIER BracketsOpt { yy_waiting(&$$); }
  | Annotations FINAL Type IDENTIFIER BracketsOpt { yy_waiting(&$$); }
  | Annotations Type ELIPSIS IDENTIFIER BracketsOpt { yy_waiting(&$$); }
  | FINAL Annotations Type ELIPSIS IDENTIFIER BracketsOpt { yy_waiting(&$$); }
  | Annotations FINAL Type ELIPSIS IDENTIFIER BracketsOpt { yy_waiting(&$$); }
  | error { yy_waiting(&$$); yy_skipped_token(); }
  ;
FormalParameterList: FormalParameter
  | FormalParameterList ',' FormalParameter
  ;
DelayedMethod: dmf_head '{' BlockStatements '}' { yy_delayed_method_end(&$$); }
  ;
dmf_head: SPECIAL_TOKEN { yy_delayed_method_start(&$$, $1); }
  ;
