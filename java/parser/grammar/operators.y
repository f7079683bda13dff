/* Conditional, binary, unary, cast and postfix expressions. Every binary
   operator sits at one level and groups from the left. */
ConstantExpression: Expression
  ;
Expression1: Expression2
  | Expression2 '?' Expression ':' Expression1 { yy_waiting(&$$); }
  | Expression2 '?' Expression ':' LambdaExpression { yy_waiting(&$$); }
  ;
Expression2: Expression3
  | Expression2 OR_OP Expression3 { yy_waiting(&$$); }
  | Expression2 AND_OP Expression3 { yy_waiting(&$$); }
  | Expression2 '|' Expression3 { yy_waiting(&$$); }
  | Expression2 '^' Expression3 { yy_waiting(&$$); }
  | Expression2 '&' Expression3 { yy_waiting(&$$); }
  | Expression2 EQ_OP Expression3 { yy_waiting(&$$); }
  | Expression2 NE_OP Expression3 { yy_waiting(&$$); }
  | Expression2 '<' Expression3 { yy_waiting(&$$); }
  | Expression2 '>' Expression3 { yy_waiting(&$$); }
  | Expression2 LE_OP Expression3 { yy_waiting(&$$); }
  | Expression2 GE_OP Expression3 { yy_waiting(&$$); }
  | Expression2 LEFT_OP Expression3 { yy_waiting(&$$); }
  | Expression2 RIGHT_OP Expression3 { yy_waiting(&$$); }
  | Expression2 RSIGN_OP Expression3 { yy_waiting(&$$); }
  | Expression2 '+' Expression3 { yy_waiting(&$$); }
  | Expression2 '-' Expression3 { yy_waiting(&$$); }
  | Expression2 '*' Expression3 { yy_waiting(&$$); }
  | Expression2 '/' Expression3 { yy_waiting(&$$); }
  | Expression2 '%' Expression3 { yy_waiting(&$$); }
  | Expression2 INSTANCEOF Type { yy_waiting(&$$); }
  ;
Expression3: INC_OP Expression3 { yy_waiting(&$$); }
  | DEC_OP Expression3 { yy_waiting(&$$); }
  | '!' Expression3 { yy_waiting(&$$); }
  | '~' Expression3 { yy_waiting(&$$); }
  | '+' Expression3 { yy_waiting(&$$); }
  | '-' Expression3 { yy_waiting(&$$); }
  | '(' Expression ')' INC_OP { yy_waiting(&$$); }
  | '(' Expression ')' DEC_OP { yy_waiting(&$$); }
  | '(' Expression ')' Expression3 { yy_waiting(&$$); }
  | '(' QualifiedIdentifier BracketsList ')' Expression3 { yy_waiting(&$$); }
  | '(' BasicType ')' Expression3 { yy_waiting(&$$); }
  | '(' BasicType BracketsList ')' Expression3 { yy_waiting(&$$); }
  | '(' QualifiedIdentifier BracketsList ')' LambdaExpression { yy_waiting(&$$); }
  | '(' BasicType ')' LambdaExpression { yy_waiting(&$$); }
  | '(' BasicType BracketsList ')' LambdaExpression { yy_waiting(&$$); }
  | PostfixExpression
  ;
PostfixExpression: Primary { yy_waiting(&$$); }
  | PostfixExpression INC_OP { yy_waiting(&$$); }
  | PostfixExpression DEC_OP { yy_waiting(&$$); }
  ;
