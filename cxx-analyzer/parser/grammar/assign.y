/* Conditional, assignment and expression lists. */
conditional_expr: logical_or_expr
  | logical_or_expr '?' nested_expr ':' conditional_expr { yy_conditional(&$$, $1, $2, &$3, $4, $5); }
  | logical_or_expr '?' ':' conditional_expr { yy_conditional(&$$, $1, $2, nullptr, $3, $4); }
  ;
assignment_expr: conditional_expr
  | conditional_expr assignment_operator assignment_expr { yy_assignment(&$$, $1, $2, $3); }
  | conditional_expr assignment_operator braced_init_list { yy_assign_braced(&$$, $1, $2, $3); }
  ;
assignment_operator: '=' { yy_operator_text(&$$, "="); }
  | MUL_ASSIGN { yy_operator_text(&$$, "*="); }
  | DIV_ASSIGN { yy_operator_text(&$$, "/="); }
  | MOD_ASSIGN { yy_operator_text(&$$, "%="); }
  | ADD_ASSIGN { yy_operator_text(&$$, "+="); }
  | SUB_ASSIGN { yy_operator_text(&$$, "-="); }
  | LEFT_ASSIGN { yy_operator_text(&$$, "<<="); }
  | RIGHT_ASSIGN { yy_operator_text(&$$, ">>="); }
  | AND_ASSIGN { yy_operator_text(&$$, "&="); }
  | XOR_ASSIGN { yy_operator_text(&$$, "^="); }
  | OR_ASSIGN { yy_operator_text(&$$, "|="); }
  ;
nested_expr: assignment_expr
  | compound_statement { yy_statement_expression(&$$, $1); }
  | asm_statement { yy_asm_expression(&$$, $1); }
  | nested_expr ',' assignment_expr { yy_comma_list(&$$, $1, $3, 1480); }
  ;
nested_expr2: assignment_expr
  | asm_statement { yy_asm_expression(&$$, $1); }
  | nested_expr ',' assignment_expr { yy_comma_list(&$$, $1, $3, 1497); }
  ;
expr_top: assignment_expr ;
expression: assignment_expr { yy_full_expression(&$$, nullptr, $1); }
  | expression ',' assignment_expr { yy_full_expression(&$$, &$1, $3); }
  ;
constant_expr: conditional_expr { yy_constant_expr($1); } ;
