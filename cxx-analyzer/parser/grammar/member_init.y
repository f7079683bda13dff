/* Member initializers. */
member_initializer_list: member_initializer { yy_fresh(&$$); }
  | member_initializer ELIPSIS { yy_fresh(&$$); }
  | member_initializer_list ',' member_initializer
  | member_initializer_list ',' member_initializer ELIPSIS
  ;
member_initializer: identifier '(' argument_expr_list ')' { yy_fresh(&$$); }
  | class_name '(' argument_expr_list ')' { yy_fresh(&$$); }
  | identifier '(' ')' { yy_fresh(&$$); }
  | class_name '(' ')' { yy_fresh(&$$); }
  | '(' identifier ')' { yy_fresh(&$$); }
  | any_identifier INITBRACE argument_expr_list '}' { yy_fresh(&$$); }
  | any_identifier INITBRACE '}' { yy_fresh(&$$); }
  ;
