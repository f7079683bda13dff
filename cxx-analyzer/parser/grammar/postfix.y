/* Postfix expressions and argument lists. */
postfix_expr: primary_expr
  | postfix_expr '[' nested_expr2 ']' { yy_subscript(&$$, $1, $2, $3, $4); }
  | postfix_expr '[' braced_init_list2 ']' { yy_subscript_braced(&$$, $1, $3, $4); }
  | postfix_expr '(' ')' { yy_call(&$$, $1, nullptr, $3); }
  | postfix_expr '(' argument_expr_list ')' { yy_call(&$$, $1, &$3, $4); }
  | postfix_expr '.' Name { yy_member(&$$, $1, $2, $3, MEMBER_DOT); }
  | postfix_expr FLOAT_CONSTANT { yy_numeric_selector(&$$, $1, $2); }
  | postfix_expr '.' INT_CONSTANT { yy_numeric_selector(&$$, $1, $3); }
  | postfix_expr '.' class_or_type_name { yy_member(&$$, $1, $2, $3, MEMBER_DOT_TYPE); }
  | postfix_expr '.' TEMPLATE any_identifier { yy_member(&$$, $1, $2, $4, MEMBER_DOT_TYPE); }
  | postfix_expr PTR_OP Name { yy_member(&$$, $1, $2, $3, MEMBER_ARROW); }
  | postfix_expr PTR_OP class_or_type_name { yy_member(&$$, $1, $2, $3, MEMBER_ARROW_TYPE); }
  | postfix_expr PTR_OP TEMPLATE any_identifier { yy_member(&$$, $1, $2, $4, MEMBER_ARROW_TYPE); }
  | postfix_expr INC_OP { yy_postfix_step(&$$, $1, $2, "++"); }
  | postfix_expr DEC_OP { yy_postfix_step(&$$, $1, $2, "--"); }
  | simple_type_name INITPAREN ')' { yy_type_construct(&$$, 0, $1, $2, nullptr, $3); }
  | simple_type_name INITPAREN argument_expr_list ')' { yy_type_construct(&$$, 1, $1, $2, &$3, $4); }
  | simple_type_name braced_init_list2 { yy_type_construct(&$$, 2, $1, $2, nullptr, $2); }
  | TKN_TYPENAME any_identifier '(' ')' { yy_type_construct(&$$, 3, $1, $2, nullptr, $4); }
  | TKN_TYPENAME any_identifier '(' argument_expr_list ')' { yy_type_construct(&$$, 4, $1, $2, &$4, $5); }
  | TKN_TYPENAME any_identifier braced_init_list { yy_type_construct(&$$, 5, $1, $2, nullptr, $3); }
  | CASTOP '<' type_name '>' '(' nested_expr ')' { yy_keyword_cast(&$$, $1, $2, &$3, $6, $7); }
  | CASTOP '<' identifier '>' '(' nested_expr ')' { yy_keyword_cast(&$$, $1, $2, nullptr, $6, $7); }
  | CASTOP '<' identifier pointer '>' '(' nested_expr ')' { yy_keyword_cast(&$$, $1, $2, nullptr, $7, $8); }
  | TYPEID '(' nested_expr ')' { yy_typeid(&$$, $1, $2, $3, 0, $4); }
  | TYPEID '(' type_name ')' { yy_typeid(&$$, $1, $2, $3, 1, $4); }
  | OFFSETOF '(' type_name ',' any_identifier ')' { yy_offsetof(&$$, $1, $3, $5, $6); }
  ;
argument_expr_list: assignment_expr { yy_arg_last(&$$, $1); }
  | init_list_start initializer_list '}' { yy_arg_braced(&$$, $2, nullptr); }
  | assignment_expr ELIPSIS { yy_arg_last(&$$, $1); }
  | assignment_expr ',' argument_expr_list { yy_arg_add(&$$, $1, $2, $3); }
  | init_list_start initializer_list '}' ',' argument_expr_list { yy_arg_braced(&$$, $2, &$5); }
  | assignment_expr ELIPSIS ',' argument_expr_list { yy_arg_add(&$$, $1, $2, $4); }
  | ',' argument_expr_list { $$ = $2; }
  | ',' { yy_fresh(&$$); }
  ;
