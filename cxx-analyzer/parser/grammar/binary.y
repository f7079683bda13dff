/* Binary operators. Until constant folding, an operation is no known
   constant (its value is not its first operand's). */
multiplicative_expr: pm_expr
  | multiplicative_expr '*' pm_expr { $$.expr.is_const = 0; }
  | multiplicative_expr '/' pm_expr { $$.expr.is_const = 0; }
  | multiplicative_expr '%' pm_expr { $$.expr.is_const = 0; }
  ;
additive_expr: multiplicative_expr
  | additive_expr '+' multiplicative_expr { $$.expr.is_const = 0; }
  | additive_expr '-' multiplicative_expr { $$.expr.is_const = 0; }
  | additive_expr SEG_OP multiplicative_expr { $$.expr.is_const = 0; }
  ;
shift_expr: additive_expr
  | shift_expr LEFT_OP additive_expr { $$.expr.is_const = 0; }
  | shift_expr RIGHT_OP additive_expr { $$.expr.is_const = 0; }
  ;
relational_expr: shift_expr
  | relational_expr '<' shift_expr { $$.expr.is_const = 0; }
  | relational_expr '>' shift_expr { $$.expr.is_const = 0; }
  | relational_expr LE_OP shift_expr { $$.expr.is_const = 0; }
  | relational_expr GE_OP shift_expr { $$.expr.is_const = 0; }
  ;
equality_expr: relational_expr
  | equality_expr EQ_OP relational_expr { $$.expr.is_const = 0; }
  | equality_expr NE_OP relational_expr { $$.expr.is_const = 0; }
  ;
and_expr: equality_expr
  | and_expr '&' equality_expr { $$.expr.is_const = 0; }
  ;
exclusive_or_expr: and_expr
  | exclusive_or_expr '^' and_expr { $$.expr.is_const = 0; }
  ;
inclusive_or_expr: exclusive_or_expr
  | inclusive_or_expr '|' exclusive_or_expr { $$.expr.is_const = 0; }
  ;
logical_and_expr: inclusive_or_expr
  | logical_and_expr AND_OP inclusive_or_expr { $$.expr.is_const = 0; }
  ;
logical_or_expr: logical_and_expr
  | logical_or_expr OR_OP logical_and_expr { $$.expr.is_const = 0; }
  ;
fuzzy_expr: shift_expr
  | fuzzy_expr fuzzy_binop shift_expr { $$.expr.is_const = 0; }
  ;
fuzzy_binop: '<' | EQ_OP | NE_OP | LE_OP | GE_OP | '&' | '^' | '|' | AND_OP | OR_OP ;
