/* Blocks and statements. */
Block: BlockStart BlockStatements '}' { yy_block(&$$, $2, $3); }
  ;
BlockStart: '{' { yy_block_start(); }
  ;
BlockStatements: %empty { yy_statements_start(&$$); }
  | BlockStatements BlockStatement { yy_statements_next(&$$, $1, $2); }
  ;
BlockStatement: Type VariableDeclarators ';' { yy_local_declaration(&$$, $1, $2); }
  | Modifiers Type VariableDeclarators ';' { yy_local_declaration(&$$, $2, $3); }
  | ClassOrInterfaceHeader '{' ClassBodyDeclarations '}' { yy_local_class_end(&$$, $1, $4); }
  | Modifiers ClassOrInterfaceHeader '{' ClassBodyDeclarations '}' { yy_local_class_end(&$$, $2, $5); }
  | EnumHeader '{' EnumBody '}' { yy_local_class_end(&$$, $1, $4); }
  | Modifiers EnumHeader '{' EnumBody '}' { yy_local_class_end(&$$, $2, $5); }
  | Statement
  | error ';' { yy_skipped_token(); yy_statement_error(&$$, $1); }
  | error '}' { yy_skipped_token(); yy_statement_error(&$$, $1); }
  ;
Statement: Block
  | ASSERT StmtExpr ';' { yy_assert(&$$, $1, $2, $3); }
  | ASSERT StmtExpr ':' StmtExpr ';' { yy_assert(&$$, $1, $2, $5); }
  | IfThenBranch { yy_if(&$$, $1); }
  | IfThenBranch ELSE Statement { yy_if_else(&$$, $1, $2, $3); }
  | FOR '(' ForInitOpt ';' ExpressionOpt ';' ForUpdateOpt ')' Statement { yy_for(&$$, $1, $3, $4, $5, $6, $7, $8, $9); }
  | FOR '(' EnhancedForVar ':' StmtExpr ')' Statement { yy_foreach(&$$, $1, $2, $5, $6, $7); }
  | WHILE '(' Condition ')' Statement { yy_while(&$$, $1, $3, $4, $5); }
  | DO Statement WHILE '(' Condition ')' ';' { yy_do(&$$, $1, $2, $5, $7); }
  | TRY Block Catches FinalBlockOpt { yy_try(&$$, $1, $2, $3, $4); }
  | SWITCH '(' StmtExpr ')' '{' SwitchBlockStatementGroups '}' { yy_switch(&$$, $1, $3, $6, $7); }
  | SYNCHRONIZED '(' StmtExpr ')' Block { yy_synchronized(&$$, $1, $3, $5); }
  | RETURN ExpressionOpt ';' { yy_return(&$$, $1, $2, $3, ""); }
  | THROW StmtExpr ';' { yy_return(&$$, $1, $2, $3, "Throw"); }
  | BREAK ';' { yy_jump(&$$, $1, nullptr, $2, "Break", BREAK); }
  | BREAK IDENTIFIER ';' { yy_jump(&$$, $1, &$2, $3, "Break", BREAK); }
  | CONTINUE ';' { yy_jump(&$$, $1, nullptr, $2, "Continue", CONTINUE); }
  | CONTINUE IDENTIFIER ';' { yy_jump(&$$, $1, &$2, $3, "Continue", CONTINUE); }
  | ';' { yy_empty_statement(&$$); }
  | StmtExpr ';' { yy_expression_statement(&$$, $1, $2); }
  | IDENTIFIER ':' Statement { yy_labeled(&$$, $1, $2, $3); }
  ;
Condition: StmtExpr { yy_condition($1); }
  ;
IfThenBranch: IF '(' Condition ')' Statement { yy_if_branch(&$$, $1, $3, $4, $5); }
  ;
Catches: %empty { yy_zero(&$$); }
  | Catches CatchClause { yy_node_lists(&$$, $1, $2); }
  ;
CatchClause: CATCH '(' ExceptionParameter ')' Block { yy_catch(&$$, $1, $3, $5); }
  ;
ExceptionParameter: FormalParameter { yy_exception_parameter($1); }
  ;
FinalBlockOpt: %empty { yy_zero(&$$); }
  | FINALLY Block { yy_finally(&$$, $2); }
  ;
SwitchBlockStatementGroups: SwitchBlockStatementGroup
  | SwitchBlockStatementGroups SwitchBlockStatementGroup { yy_node_lists(&$$, $1, $2); }
  ;
SwitchBlockStatementGroup: SwitchLabel BlockStatements { yy_node_lists(&$$, $1, $2); }
  ;
SwitchLabel: CASE ConstantExpression ':' { yy_case(&$$, $1, &$2, $3); }
  | DEFAULT ':' { yy_case(&$$, $1, nullptr, $2); }
  ;
ForInitOpt: %empty { yy_zero(&$$); }
  | ExpressionList { yy_for_expressions(&$$, true); }
  | Type VariableDeclarators { yy_for_declarations(&$$, $2); }
  | AnnotationsList Type VariableDeclarators { yy_for_declarations(&$$, $3); }
  | FINAL Type VariableDeclarators { yy_for_declarations(&$$, $3); }
  | FINAL AnnotationsList Type VariableDeclarators { yy_for_declarations(&$$, $4); }
  ;
ExpressionOpt: %empty { yy_zero(&$$); }
  | StmtExpr
  ;
ForUpdateOpt: %empty { yy_zero(&$$); }
  | ExpressionList { yy_for_expressions(&$$, false); }
  ;
EnhancedForVar: Type IDENTIFIER { yy_foreach_variable($2); }
  | AnnotationsList Type IDENTIFIER { yy_foreach_variable($3); }
  | FINAL Type IDENTIFIER { yy_foreach_variable($3); }
  | FINAL AnnotationsList Type IDENTIFIER { yy_foreach_variable($4); }
  ;
