/* Binary operators. */
multiplicative_expr: pm_expr | multiplicative_expr '*' pm_expr | multiplicative_expr '/' pm_expr | multiplicative_expr '%' pm_expr ;
additive_expr: multiplicative_expr | additive_expr '+' multiplicative_expr | additive_expr '-' multiplicative_expr | additive_expr SEG_OP multiplicative_expr ;
shift_expr: additive_expr | shift_expr LEFT_OP additive_expr | shift_expr RIGHT_OP additive_expr ;
relational_expr: shift_expr | relational_expr '<' shift_expr | relational_expr '>' shift_expr | relational_expr LE_OP shift_expr | relational_expr GE_OP shift_expr ;
equality_expr: relational_expr | equality_expr EQ_OP relational_expr | equality_expr NE_OP relational_expr ;
and_expr: equality_expr | and_expr '&' equality_expr ;
exclusive_or_expr: and_expr | exclusive_or_expr '^' and_expr ;
inclusive_or_expr: exclusive_or_expr | inclusive_or_expr '|' exclusive_or_expr ;
logical_and_expr: inclusive_or_expr | logical_and_expr AND_OP inclusive_or_expr ;
logical_or_expr: logical_and_expr | logical_or_expr OR_OP logical_and_expr ;
fuzzy_expr: shift_expr | fuzzy_expr fuzzy_binop shift_expr ;
fuzzy_binop: '<' | EQ_OP | NE_OP | LE_OP | GE_OP | '&' | '^' | '|' | AND_OP | OR_OP ;
