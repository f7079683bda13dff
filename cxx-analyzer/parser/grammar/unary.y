/* Unary expressions, sizeof, new and delete, casts and member pointers. */
unary_expr: postfix_expr
  | INC_OP unary_expr { yy_prefix_step(&$$, $1, $2, "++"); }
  | DEC_OP unary_expr { yy_prefix_step(&$$, $1, $2, "--"); }
  | '*' cast_expr { yy_deref_or_address(&$$, $1, $2, '*'); }
  | '&' cast_expr { yy_deref_or_address(&$$, $1, $2, '&'); }
  | '+' cast_expr { yy_unary_fold(&$$, $1, $2, '+'); }
  | '-' cast_expr { yy_unary_fold(&$$, $1, $2, '-'); }
  | '~' cast_expr { yy_unary_fold(&$$, $1, $2, '~'); }
  | '!' cast_expr { yy_unary_fold(&$$, $1, $2, '!'); }
  | SIZEOF unary_expr { yy_sizeof(&$$, 0, $1, $2, nullptr, $2); }
  | SIZEOF simple_type_name { yy_sizeof(&$$, 1, $1, $2, nullptr, $2); }
  | SIZEOF '(' type_name ')' { yy_sizeof(&$$, 2, $1, $3, nullptr, $4); }
  | SIZEOF ELIPSIS '(' any_identifier ')' { yy_sizeof(&$$, 3, $1, $4, nullptr, $5); }
  | SIZEOF '(' type_name ',' expr_top ')' { yy_sizeof(&$$, 4, $1, $3, &$4, $6); }
  | TKN_NEW '(' type_name ')' array_opt new_initializer_opt { yy_new(&$$, 1, $1, $3.tok.type, nullptr, &$5, $6); }
  | TKN_NEW '(' argument_expr_list ')' '(' type_name ')' array_opt new_initializer_opt
      { yy_new(&$$, 2, $1, $6.tok.type, &$3, &$8, $9); }
  | TKN_NEW placement_opt new_type_name new_initializer_opt { yy_new(&$$, 3, $1, $3.ds.typedecl, &$2, nullptr, $4); }
  | ALIGNOF '(' type_name ')' { yy_sizeof(&$$, 5, $1, $3, nullptr, $4); }
  | SCOPE_OP TKN_NEW placement_opt new_type_name new_initializer_opt
      { yy_new(&$$, 4, $1, $4.ds.typedecl, &$3, nullptr, $5); }
  | TKN_NEW placement_opt '(' type_name ')' new_initializer_opt { yy_new(&$$, 5, $1, $4.tok.type, &$2, nullptr, $6); }
  | SCOPE_OP TKN_NEW placement_opt '(' type_name ')' new_initializer_opt
      { yy_new(&$$, 6, $1, $5.tok.type, &$3, nullptr, $7); }
  | delete_op cast_expr { yy_delete(&$$, $1, $2); }
  | THROW { yy_throw(&$$, $1, nullptr); }
  | THROW expr_top { yy_throw(&$$, $1, &$2); }
  | AND_OP cast_expr { yy_label_address(&$$, $1, $2); }
  | NOEXCEPT '(' nested_expr ')' { $$ = $3; }
  ;
delete_op: SCOPE_OP TKN_DELETE | SCOPE_OP DELETE_SQUARE opt_expr ']' | TKN_DELETE | DELETE_SQUARE opt_expr ']' ;
placement_opt: %empty { yy_new_placement(&$$, nullptr); }
  | '(' argument_expr_list ')' { yy_new_placement(&$$, &$2); }
  ;
array_opt: %empty { yy_new_bound(&$$, nullptr); }
  | '[' expr_top ']' { yy_new_bound(&$$, &$2); }
  ;
new_type_name: declaration_specifiers new_declarator_opt { lx_lookup_typename = 1; } ;
new_declarator_opt: %empty { yy_fresh(&$$); lx_lookup_typename = 1; }
  | '*' type_qualifier_list new_declarator_opt { yy_fresh(&$$); }
  | class_name SCOPE_OP_PTR type_qualifier_list new_declarator_opt { yy_fresh(&$$); }
  | new_declarator_opt '[' expr_top ']' attribute_specifier_seq
  | identifier { yy_fresh(&$$); lx_lookup_typename = 1; }
  ;
new_initializer_opt: %empty { yy_fresh(&$$); }
  | '(' ')' new_initializer_opt { yy_new_initializer(&$$, nullptr, $2); }
  | '(' initializer_list ')' new_initializer_opt { yy_new_initializer(&$$, &$2, $3); }
  | init_list_start initializer_list '}' { yy_new_initializer(&$$, nullptr, $3); }
  | init_list_start2 initializer_list '}' { yy_new_initializer(&$$, nullptr, $3); }
  ;
cast_expr: unary_expr
  | '(' type_name ')' cast_expr { yy_cast(&$$, $1, $2, $4); }
  | '(' type_name ')' init_list_start initializer_list '}' { yy_compound_literal(&$$, $1, $2, $4, $5, $6); }
  ;
pm_expr: cast_expr | pm_expr MEMPTR_OP cast_expr { yy_member_pointer(&$$, $1, $2, $3); } ;
