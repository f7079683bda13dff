/* Member initializers. */
member_initializer_list: member_initializer { yy_member_init_list_first(&$$, $1); }
  | member_initializer ELIPSIS { yy_member_init_list_first(&$$, $1); }
  | member_initializer_list ',' member_initializer { yy_member_init_list_add(&$$, $1, $3); }
  | member_initializer_list ',' member_initializer ELIPSIS { yy_member_init_list_add(&$$, $1, $3); }
  ;
member_initializer: identifier '(' argument_expr_list ')' { yy_member_init_call(&$$, $1, &$3); }
  | class_name '(' argument_expr_list ')' { yy_member_init_class(&$$, $1); }
  | identifier '(' ')' { yy_member_init_call(&$$, $1, nullptr); }
  | class_name '(' ')' { yy_member_init_class(&$$, $1); }
  | '(' identifier ')' { yy_fresh(&$$); }
  | any_identifier INITBRACE argument_expr_list '}' { yy_member_init_braced(&$$, $1, &$3); }
  | any_identifier INITBRACE '}' { yy_member_init_braced(&$$, $1, nullptr); }
  ;
