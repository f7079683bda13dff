/* Conditional, binary, unary, cast and postfix expressions. Every binary
   operator sits at one level and groups from the left. */
ConstantExpression: Expression
  ;
Expression1: Expression2
  | Expression2 '?' Expression ':' Expression1 { yy_conditional(&$$, $1, $2, $3, $4, $5); }
  | Expression2 '?' Expression ':' LambdaExpression { yy_conditional(&$$, $1, $2, $3, $4, yy_lambda_value($5)); }
  ;
Expression2: Expression3
  | Expression2 OR_OP Expression3 { yy_binary(&$$, $1, OR_OP, $2, $3); }
  | Expression2 AND_OP Expression3 { yy_binary(&$$, $1, AND_OP, $2, $3); }
  | Expression2 '|' Expression3 { yy_binary(&$$, $1, '|', $2, $3); }
  | Expression2 '^' Expression3 { yy_binary(&$$, $1, '^', $2, $3); }
  | Expression2 '&' Expression3 { yy_binary(&$$, $1, '&', $2, $3); }
  | Expression2 EQ_OP Expression3 { yy_binary(&$$, $1, EQ_OP, $2, $3); }
  | Expression2 NE_OP Expression3 { yy_binary(&$$, $1, NE_OP, $2, $3); }
  | Expression2 '<' Expression3 { yy_binary(&$$, $1, '<', $2, $3); }
  | Expression2 '>' Expression3 { yy_binary(&$$, $1, '>', $2, $3); }
  | Expression2 LE_OP Expression3 { yy_binary(&$$, $1, LE_OP, $2, $3); }
  | Expression2 GE_OP Expression3 { yy_binary(&$$, $1, GE_OP, $2, $3); }
  | Expression2 LEFT_OP Expression3 { yy_binary(&$$, $1, LEFT_OP, $2, $3); }
  | Expression2 RIGHT_OP Expression3 { yy_binary(&$$, $1, RIGHT_OP, $2, $3); }
  | Expression2 RSIGN_OP Expression3 { yy_binary(&$$, $1, RSIGN_OP, $2, $3); }
  | Expression2 '+' Expression3 { yy_binary(&$$, $1, '+', $2, $3); }
  | Expression2 '-' Expression3 { yy_binary(&$$, $1, '-', $2, $3); }
  | Expression2 '*' Expression3 { yy_binary(&$$, $1, '*', $2, $3); }
  | Expression2 '/' Expression3 { yy_binary(&$$, $1, '/', $2, $3); }
  | Expression2 '%' Expression3 { yy_binary(&$$, $1, '%', $2, $3); }
  | Expression2 INSTANCEOF Type { yy_instanceof(&$$, $1, $3); }
  ;
Expression3: INC_OP Expression3 { yy_increment(&$$, "++", $1, $2); }
  | DEC_OP Expression3 { yy_increment(&$$, "--", $1, $2); }
  | '!' Expression3 { yy_unary(&$$, '!', $1, $2); }
  | '~' Expression3 { yy_unary(&$$, '~', $1, $2); }
  | '+' Expression3 { yy_unary(&$$, '+', $1, $2); }
  | '-' Expression3 { yy_unary(&$$, '-', $1, $2); }
  | '(' Expression ')' INC_OP { yy_increment(&$$, "++", $1, $2); }
  | '(' Expression ')' DEC_OP { yy_increment(&$$, "--", $1, $2); }
  | '(' Expression ')' Expression3 { yy_cast_expr(&$$, $1, $2, $4); }
  | '(' QualifiedIdentifier BracketsList ')' Expression3 { yy_cast_named(&$$, $1, $2, $3, $5); }
  | '(' BasicType ')' Expression3 { yy_cast_basic(&$$, $1, $2, nullptr, $4); }
  | '(' BasicType BracketsList ')' Expression3 { yy_cast_basic(&$$, $1, $2, &$3, $5); }
  | '(' QualifiedIdentifier BracketsList ')' LambdaExpression { yy_cast_named(&$$, $1, $2, $3, yy_lambda_value($5)); }
  | '(' BasicType ')' LambdaExpression { yy_cast_basic(&$$, $1, $2, nullptr, yy_lambda_value($4)); }
  | '(' BasicType BracketsList ')' LambdaExpression { yy_cast_basic(&$$, $1, $2, &$3, yy_lambda_value($5)); }
  | PostfixExpression
  ;
PostfixExpression: Primary { yy_primary_value(&$$); }
  | PostfixExpression INC_OP { yy_postfix(&$$, "++", $1, $2); }
  | PostfixExpression DEC_OP { yy_postfix(&$$, "--", $1, $2); }
  ;
