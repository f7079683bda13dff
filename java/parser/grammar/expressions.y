/* Literals, expressions, lambdas and assignment operators. */
Literal: INT_CONSTANT { yy_waiting(&$$); }
  | FLOAT_CONSTANT { yy_waiting(&$$); }
  | CHAR_LITERAL { yy_waiting(&$$); }
  | STRING_LITERAL { yy_waiting(&$$); }
  | tkTRUE { yy_waiting(&$$); }
  | tkFALSE { yy_waiting(&$$); }
  | tkNULL { yy_waiting(&$$); }
  ;
StmtExpr: Expression { yy_waiting(&$$); }
  ;
Expression: Expression1
  | Expression3 AssignmentOperator Expression { yy_waiting(&$$); }
  | LambdaExpression { yy_waiting(&$$); }
  ;
LambdaExpression: LambdaParameters PTR_OP LambdaBody
  ;
LambdaParameters: LAMBDAIDENTIFIER
  | LAMBDAOPEN ')'
  | LAMBDAOPEN FormalParameterList ')'
  | LAMBDAOPEN InferredFormalParameterList ')'
  ;
InferredFormalParameterList: IDENTIFIER
  | InferredFormalParameterList ',' IDENTIFIER
  ;
LambdaBody: Expression
  | Block
  ;
AssignmentOperator: '=' { yy_waiting(&$$); }
  | ADD_ASSIGN { yy_waiting(&$$); }
  | SUB_ASSIGN { yy_waiting(&$$); }
  | MUL_ASSIGN { yy_waiting(&$$); }
  | DIV_ASSIGN { yy_waiting(&$$); }
  | AND_ASSIGN { yy_waiting(&$$); }
  | OR_ASSIGN { yy_waiting(&$$); }
  | XOR_ASSIGN { yy_waiting(&$$); }
  | MOD_ASSIGN { yy_waiting(&$$); }
  | LEFT_ASSIGN { yy_waiting(&$$); }
  | RIGHT_ASSIGN { yy_waiting(&$$); }
  | RSIGN_ASSIGN { yy_waiting(&$$); }
  ;
