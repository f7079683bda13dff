/* Conditional, assignment and expression lists. */
conditional_expr: logical_or_expr
  | logical_or_expr '?' nested_expr ':' conditional_expr { $$.expr.is_const = 0; }
  | logical_or_expr '?' ':' conditional_expr { $$.expr.is_const = 0; }
  ;
assignment_expr: conditional_expr | conditional_expr assignment_operator assignment_expr | conditional_expr assignment_operator braced_init_list ;
assignment_operator: '=' | MUL_ASSIGN | DIV_ASSIGN | MOD_ASSIGN | ADD_ASSIGN | SUB_ASSIGN | LEFT_ASSIGN | RIGHT_ASSIGN | AND_ASSIGN | XOR_ASSIGN | OR_ASSIGN ;
nested_expr: assignment_expr
  | compound_statement { yy_fresh(&$$); }
  | asm_statement { yy_fresh(&$$); }
  | nested_expr ',' assignment_expr
  ;
nested_expr2: assignment_expr
  | asm_statement { yy_fresh(&$$); }
  | nested_expr ',' assignment_expr
  ;
expr_top: assignment_expr ;
expression: assignment_expr | expression ',' assignment_expr ;
constant_expr: conditional_expr ;
