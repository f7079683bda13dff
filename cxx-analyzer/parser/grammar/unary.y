/* Unary expressions, sizeof, new and delete, casts and member pointers. */
unary_expr: postfix_expr
  | INC_OP unary_expr { yy_fresh(&$$); }
  | DEC_OP unary_expr { yy_fresh(&$$); }
  | '*' cast_expr { yy_fresh(&$$); }
  | '&' cast_expr { yy_fresh(&$$); }
  | '+' cast_expr { yy_fresh(&$$); }
  | '-' cast_expr { yy_fresh(&$$); }
  | '~' cast_expr { yy_fresh(&$$); }
  | '!' cast_expr { yy_fresh(&$$); }
  | SIZEOF unary_expr { yy_fresh(&$$); }
  | SIZEOF simple_type_name { yy_fresh(&$$); }
  | SIZEOF '(' type_name ')' {
      ConstValue size = sem_sizeof_value($3.tok.type);
      yy_fresh(&$$);
      $$.expr.type = type_int;
      $$.expr.is_const = size.is_const;
      $$.expr.value = size.value;
      $$.expr.pos = $1.tok.pos;
    }
  | SIZEOF ELIPSIS '(' any_identifier ')' { yy_fresh(&$$); }
  | SIZEOF '(' type_name ',' expr_top ')' { yy_fresh(&$$); }
  | TKN_NEW '(' type_name ')' array_opt new_initializer_opt { yy_fresh(&$$); }
  | TKN_NEW '(' argument_expr_list ')' '(' type_name ')' array_opt new_initializer_opt { yy_fresh(&$$); }
  | TKN_NEW placement_opt new_type_name new_initializer_opt { yy_fresh(&$$); }
  | ALIGNOF '(' type_name ')' { yy_fresh(&$$); }
  | SCOPE_OP TKN_NEW placement_opt new_type_name new_initializer_opt { yy_fresh(&$$); }
  | TKN_NEW placement_opt '(' type_name ')' new_initializer_opt { yy_fresh(&$$); }
  | SCOPE_OP TKN_NEW placement_opt '(' type_name ')' new_initializer_opt { yy_fresh(&$$); }
  | delete_op cast_expr { yy_fresh(&$$); }
  | THROW { yy_fresh(&$$); }
  | THROW expr_top { yy_fresh(&$$); }
  | AND_OP cast_expr { yy_fresh(&$$); }
  | NOEXCEPT '(' nested_expr ')' { yy_fresh(&$$); }
  ;
delete_op: SCOPE_OP TKN_DELETE | SCOPE_OP DELETE_SQUARE opt_expr ']' | TKN_DELETE | DELETE_SQUARE opt_expr ']' ;
placement_opt: %empty { yy_fresh(&$$); }
  | '(' argument_expr_list ')' { yy_fresh(&$$); }
  ;
array_opt: %empty { yy_fresh(&$$); }
  | '[' expr_top ']' { yy_fresh(&$$); }
  ;
new_type_name: declaration_specifiers new_declarator_opt { yy_fresh(&$$); } ;
new_declarator_opt: %empty { yy_fresh(&$$); }
  | '*' type_qualifier_list new_declarator_opt { yy_fresh(&$$); }
  | class_name SCOPE_OP_PTR type_qualifier_list new_declarator_opt { yy_fresh(&$$); }
  | new_declarator_opt '[' expr_top ']' attribute_specifier_seq
  | identifier { yy_fresh(&$$); }
  ;
new_initializer_opt: %empty { yy_fresh(&$$); }
  | '(' ')' new_initializer_opt { yy_fresh(&$$); }
  | '(' initializer_list ')' new_initializer_opt { yy_fresh(&$$); }
  | init_list_start initializer_list '}' { yy_fresh(&$$); }
  | init_list_start2 initializer_list '}' { yy_fresh(&$$); }
  ;
cast_expr: unary_expr
  | '(' type_name ')' cast_expr { yy_fresh(&$$); }
  | '(' type_name ')' init_list_start initializer_list '}' { yy_fresh(&$$); }
  ;
pm_expr: cast_expr | pm_expr MEMPTR_OP cast_expr ;
