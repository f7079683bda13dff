/* Members: fields, methods and constructors, parameters, and the delayed
   units of the second parse. */
DelayedClassBlockStart: SPECIAL_TOKEN4 { yy_zero(&$$); glbOpenDef = semClassInitFunction(glbOpenClass, 0); }
  ;
DelayedClassBlock: DelayedClassBlockStart BlockStatements '}' { yy_zero(&$$); yy_delayed_class_block_end($2); }
  ;
MemberDecl: MemberVariableFirstDeclarator ';' { yy_zero(&$$); yy_count_statement(); }
  | MemberVariableFirstDeclarator ',' MemberVariableDeclarators ';' { yy_zero(&$$); yy_count_statement(); }
  | MethodDeclarator FormalParameters BracketsOpt ThrowsOpt '{' { yy_method_end(&$$, $1, true); }
  | MethodDeclarator FormalParameters BracketsOpt ThrowsOpt ';' { yy_method_end(&$$, $1, false); }
  | ClassOrInterfaceDeclaration
  ;
MemberVariableFirstDeclarator: Type IDENTIFIER BracketsOpt { yy_first_field(&$$, $2, $3, 0, false); }
  | Modifiers Type IDENTIFIER BracketsOpt { yy_first_field(&$$, $3, $4, glbModifiers, false); }
  | Type IDENTIFIER BracketsOpt '=' { yy_first_field(&$$, $2, $3, 0, true); }
  | Modifiers Type IDENTIFIER BracketsOpt '=' { yy_first_field(&$$, $3, $4, glbModifiers, true); }
  ;
MemberVariableDeclarators: MemberVariableDeclarator
  | MemberVariableDeclarators ',' MemberVariableDeclarator
  ;
MemberVariableDeclarator: IDENTIFIER BracketsOpt { yy_further_field(&$$, $1, $2, false); }
  | IDENTIFIER BracketsOpt '=' { yy_further_field(&$$, $1, $2, true); }
  ;
DelayedVariableInitializer: SPECIAL_TOKEN2 VariableInitializerList SPECIAL_TOKEN3 { yy_delayed_initializer(&$$, $1, $2); }
  | error SPECIAL_TOKEN3 { yy_zero(&$$); yy_skipped_token(); gen_endblock(); }
  ;
ThrowsOpt: %empty { yy_zero(&$$); }
  | THROWS QualifiedIdentifierList { yy_pass_chain(&$$, $2); yy_throws_refs($2); }
  ;
MethodDeclarator: Type IDENTIFIER { yy_method_head(&$$, $2, $1.type(), 0, nullptr); }
  | TypeParametersCreate Type IDENTIFIER { yy_method_head(&$$, $3, $2.type(), 0, yy_chain<PoolList>($1)); }
  | Modifiers Type IDENTIFIER { yy_method_head(&$$, $3, $2.type(), glbModifiers, nullptr); }
  | Modifiers TypeParametersCreate Type IDENTIFIER { yy_method_head(&$$, $4, $3.type(), glbModifiers, yy_chain<PoolList>($2)); }
  | VOID IDENTIFIER { yy_method_head(&$$, $2, yy_void_type($1), 0, nullptr); }
  | TypeParametersCreate VOID IDENTIFIER { yy_method_head(&$$, $3, yy_void_type($2), 0, yy_chain<PoolList>($1)); }
  | Modifiers VOID IDENTIFIER { yy_method_head(&$$, $3, yy_void_type($2), glbModifiers, nullptr); }
  | Modifiers TypeParametersCreate VOID IDENTIFIER { yy_method_head(&$$, $4, yy_void_type($3), glbModifiers, yy_chain<PoolList>($2)); }
  | IDENTIFIER { yy_method_head(&$$, $1, yy_class_type(), 0, nullptr); }
  | TypeParametersCreate IDENTIFIER { yy_method_head(&$$, $2, yy_class_type(), 0, yy_chain<PoolList>($1)); }
  | Modifiers IDENTIFIER { yy_method_head(&$$, $2, yy_class_type(), glbModifiers, nullptr); }
  | Modifiers TypeParametersCreate IDENTIFIER { yy_method_head(&$$, $3, yy_class_type(), glbModifiers, yy_chain<PoolList>($2)); }
  ;
FormalParameters: '(' FormalParameterList ')'
  | '(' ')'
  ;
FormalParameter: Annotations Type IDENTIFIER BracketsOpt { yy_parameter(&$$, $2, $3, $4, 0); }
  | FINAL Annotations Type IDENTIFIER BracketsOpt { yy_parameter(&$$, $3, $4, $5, kFinal); }
  | Annotations FINAL Type IDENTIFIER BracketsOpt { yy_parameter(&$$, $3, $4, $5, kFinal); }
  | Annotations Type ELIPSIS IDENTIFIER BracketsOpt { yy_parameter(&$$, $2, $4, $5, 0, true); }
  | FINAL Annotations Type ELIPSIS IDENTIFIER BracketsOpt { yy_parameter(&$$, $3, $5, $6, 0, true); }
  | Annotations FINAL Type ELIPSIS IDENTIFIER BracketsOpt { yy_parameter(&$$, $3, $5, $6, 0, true); }
  | error { yy_zero(&$$); yy_skipped_token(); }
  ;
FormalParameterList: FormalParameter { yy_parameter_list(&$$, nullptr, $1); }
  | FormalParameterList ',' FormalParameter { yy_parameter_list(&$$, &$1, $3); }
  ;
DelayedMethod: dmf_head '{' BlockStatements '}' { yy_delayed_method_end(&$$, $2, $3, $4); }
  ;
dmf_head: SPECIAL_TOKEN { yy_delayed_method_start(&$$, $1); }
  ;

/* Default methods of interfaces. DEFAULT is a modifier of a method head
   only, in a list of its own: a block statement never starts with it, so
   after a switch group's statements DEFAULT still begins the next label.
   Given last, so that the rules above keep their numbers. */
DefaultModifiers: DEFAULT { yy_modifiers(&$$, 0); }
  | Modifiers DEFAULT { yy_modifiers(&$$, yy_modifier_bits($1)); }
  | DefaultModifiers Modifier { yy_modifiers(&$$, yy_modifier_bits($1) | yy_modifier_bits($2)); }
  ;
MethodDeclarator: DefaultModifiers Type IDENTIFIER { yy_default_method_head(&$$, $3, $2.type(), nullptr); }
  | DefaultModifiers TypeParametersCreate Type IDENTIFIER { yy_default_method_head(&$$, $4, $3.type(), yy_chain<PoolList>($2)); }
  | DefaultModifiers VOID IDENTIFIER { yy_default_method_head(&$$, $3, yy_void_type($2), nullptr); }
  | DefaultModifiers TypeParametersCreate VOID IDENTIFIER { yy_default_method_head(&$$, $4, yy_void_type($3), yy_chain<PoolList>($2)); }
  ;
