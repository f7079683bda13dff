/* Binary operators: one action for all, driven by the operator's token. */
multiplicative_expr: pm_expr
  | multiplicative_expr '*' pm_expr { yy_binary(&$$, $1, $2, $3, '*'); }
  | multiplicative_expr '/' pm_expr { yy_binary(&$$, $1, $2, $3, '/'); }
  | multiplicative_expr '%' pm_expr { yy_binary(&$$, $1, $2, $3, '%'); }
  ;
additive_expr: multiplicative_expr
  | additive_expr '+' multiplicative_expr { yy_binary(&$$, $1, $2, $3, '+'); }
  | additive_expr '-' multiplicative_expr { yy_binary(&$$, $1, $2, $3, '-'); }
  | additive_expr SEG_OP multiplicative_expr { yy_binary(&$$, $1, $2, $3, tok::SEG_OP); }
  ;
shift_expr: additive_expr
  | shift_expr LEFT_OP additive_expr { yy_binary(&$$, $1, $2, $3, tok::LEFT_OP); }
  | shift_expr RIGHT_OP additive_expr { yy_binary(&$$, $1, $2, $3, tok::RIGHT_OP); }
  ;
relational_expr: shift_expr
  | relational_expr '<' shift_expr { yy_binary(&$$, $1, $2, $3, '<'); }
  | relational_expr '>' shift_expr { yy_binary(&$$, $1, $2, $3, '>'); }
  | relational_expr LE_OP shift_expr { yy_binary(&$$, $1, $2, $3, tok::LE_OP); }
  | relational_expr GE_OP shift_expr { yy_binary(&$$, $1, $2, $3, tok::GE_OP); }
  ;
equality_expr: relational_expr
  | equality_expr EQ_OP relational_expr { yy_binary(&$$, $1, $2, $3, tok::EQ_OP); }
  | equality_expr NE_OP relational_expr { yy_binary(&$$, $1, $2, $3, tok::NE_OP); }
  ;
and_expr: equality_expr
  | and_expr '&' equality_expr { yy_binary(&$$, $1, $2, $3, '&'); }
  ;
exclusive_or_expr: and_expr
  | exclusive_or_expr '^' and_expr { yy_binary(&$$, $1, $2, $3, '^'); }
  ;
inclusive_or_expr: exclusive_or_expr
  | inclusive_or_expr '|' exclusive_or_expr { yy_binary(&$$, $1, $2, $3, '|'); }
  ;
logical_and_expr: inclusive_or_expr
  | logical_and_expr AND_OP inclusive_or_expr { yy_binary(&$$, $1, $2, $3, tok::AND_OP); }
  ;
logical_or_expr: logical_and_expr
  | logical_or_expr OR_OP logical_and_expr { yy_binary(&$$, $1, $2, $3, tok::OR_OP); }
  ;
fuzzy_expr: shift_expr
  | fuzzy_expr fuzzy_binop shift_expr { yy_fuzzy(&$$, $1, $3); }
  ;
fuzzy_binop: '<' { yy_operator_text(&$$, "<"); }
  | EQ_OP { yy_operator_text(&$$, "=="); }
  | NE_OP { yy_operator_text(&$$, "!="); }
  | LE_OP { yy_operator_text(&$$, "<="); }
  | GE_OP { yy_operator_text(&$$, ">="); }
  | '&' { yy_operator_text(&$$, "&"); }
  | '^' { yy_operator_text(&$$, "^"); }
  | '|' { yy_operator_text(&$$, "|"); }
  | AND_OP { yy_operator_text(&$$, "&&"); }
  | OR_OP { yy_operator_text(&$$, "||"); }
  ;
