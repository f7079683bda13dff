/* Postfix expressions and argument lists. */
postfix_expr: primary_expr
  | postfix_expr '[' nested_expr2 ']'
  | postfix_expr '[' braced_init_list2 ']'
  | postfix_expr '(' ')'
  | postfix_expr '(' argument_expr_list ')'
  | postfix_expr '.' Name { member_access = 1; }
  | postfix_expr FLOAT_CONSTANT
  | postfix_expr '.' INT_CONSTANT
  | postfix_expr '.' class_or_type_name
  | postfix_expr '.' TEMPLATE any_identifier
  | postfix_expr PTR_OP Name { member_access = 2; }
  | postfix_expr PTR_OP class_or_type_name
  | postfix_expr PTR_OP TEMPLATE any_identifier
  | postfix_expr INC_OP
  | postfix_expr DEC_OP
  | simple_type_name INITPAREN ')' { yy_fresh(&$$); }
  | simple_type_name INITPAREN argument_expr_list ')' { yy_fresh(&$$); }
  | simple_type_name braced_init_list2 { yy_fresh(&$$); }
  | TKN_TYPENAME any_identifier '(' ')' { yy_fresh(&$$); }
  | TKN_TYPENAME any_identifier '(' argument_expr_list ')' { yy_fresh(&$$); }
  | TKN_TYPENAME any_identifier braced_init_list { yy_fresh(&$$); }
  | CASTOP '<' type_name '>' '(' nested_expr ')' { yy_fresh(&$$); }
  | CASTOP '<' identifier '>' '(' nested_expr ')' { yy_fresh(&$$); }
  | CASTOP '<' identifier pointer '>' '(' nested_expr ')' { yy_fresh(&$$); }
  | TYPEID '(' nested_expr ')' { yy_fresh(&$$); }
  | TYPEID '(' type_name ')' { yy_fresh(&$$); }
  | OFFSETOF '(' type_name ',' any_identifier ')' { yy_fresh(&$$); }
  ;
argument_expr_list: assignment_expr { yy_fresh(&$$); }
  | init_list_start initializer_list '}' { yy_fresh(&$$); }
  | assignment_expr ELIPSIS { yy_fresh(&$$); }
  | assignment_expr ',' argument_expr_list { yy_fresh(&$$); }
  | init_list_start initializer_list '}' ',' argument_expr_list { yy_fresh(&$$); }
  | assignment_expr ELIPSIS ',' argument_expr_list { yy_fresh(&$$); }
  | ',' argument_expr_list { yy_fresh(&$$); }
  | ',' { yy_fresh(&$$); }
  ;
