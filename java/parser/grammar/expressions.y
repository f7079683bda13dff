/* Literals, expressions, lambdas and assignment operators. */
Literal: INT_CONSTANT { yy_literal(&$$, INT_CONSTANT); }
  | FLOAT_CONSTANT { yy_literal(&$$, FLOAT_CONSTANT); }
  | CHAR_LITERAL { yy_literal(&$$, CHAR_LITERAL); }
  | STRING_LITERAL { yy_literal(&$$, STRING_LITERAL); }
  | tkTRUE { yy_literal(&$$, tkTRUE); }
  | tkFALSE { yy_literal(&$$, tkFALSE); }
  | tkNULL { yy_literal(&$$, tkNULL); }
  ;
StmtExpr: Expression { yy_stmt_expr(&$$); }
  ;
Expression: Expression1
  | Expression3 AssignmentOperator Expression { yy_assignment(&$$, $1, $2, $3); }
  | LambdaExpression { yy_lambda(&$$, $1); }
  ;
LambdaExpression: LambdaParameters PTR_OP LambdaBody { yy_lambda_end(&$$, $1); }
  ;
LambdaParameters: LAMBDAIDENTIFIER { yy_lambda_parameters(&$$, $1, nullptr, yy_lambda_name(nullptr, $1)); }
  | LAMBDAOPEN ')' { yy_lambda_parameters(&$$, $1, nullptr, nullptr); }
  | LAMBDAOPEN FormalParameterList ')' { yy_lambda_parameters(&$$, $1, yy_chain<PoolList>($2), nullptr); }
  | LAMBDAOPEN InferredFormalParameterList ')' { yy_lambda_parameters(&$$, $1, nullptr, yy_chain<PoolList>($2)); }
  ;
InferredFormalParameterList: IDENTIFIER { yy_lambda_names(&$$, nullptr, $1); }
  | InferredFormalParameterList ',' IDENTIFIER { yy_lambda_names(&$$, &$1, $3); }
  ;
LambdaBody: Expression
  | Block
  ;
AssignmentOperator: '=' { yy_assign_op(&$$, "="); }
  | ADD_ASSIGN { yy_assign_op(&$$, "+="); }
  | SUB_ASSIGN { yy_assign_op(&$$, "-="); }
  | MUL_ASSIGN { yy_assign_op(&$$, "*="); }
  | DIV_ASSIGN { yy_assign_op(&$$, "/="); }
  | AND_ASSIGN { yy_assign_op(&$$, "&="); }
  | OR_ASSIGN { yy_assign_op(&$$, "|="); }
  | XOR_ASSIGN { yy_assign_op(&$$, "^="); }
  | MOD_ASSIGN { yy_assign_op(&$$, "%="); }
  | LEFT_ASSIGN { yy_assign_op(&$$, "<<="); }
  | RIGHT_ASSIGN { yy_assign_op(&$$, ">>="); }
  | RSIGN_ASSIGN { yy_assign_op(&$$, ">>>="); }
  ;
