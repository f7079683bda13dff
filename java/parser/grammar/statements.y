/* Blocks and statements. */
Block: BlockStart BlockStatements '}' { yy_waiting(&$$); }
  ;
BlockStart: '{' { yy_waiting(&$$); }
  ;
BlockStatements: %empty { yy_waiting(&$$); }
  | BlockStatements BlockStatement { yy_waiting(&$$); }
  ;
BlockStatement: Type VariableDeclarators ';' { yy_waiting(&$$); }
  | Modifiers Type VariableDeclarators ';' { yy_waiting(&$$); }
  | ClassOrInterfaceHeader '{' ClassBodyDeclarations '}' { yy_local_class_end(&$$, $1, $4); }
  | Modifiers ClassOrInterfaceHeader '{' ClassBodyDeclarations '}' { yy_local_class_end(&$$, $2, $5); }
  | EnumHeader '{' EnumBody '}' { yy_local_class_end(&$$, $1, $4); }
  | Modifiers EnumHeader '{' EnumBody '}' { yy_local_class_end(&$$, $2, $5); }
  | Statement
  | error ';' { yy_waiting(&$$); yy_skipped_token(); }
  | error '}' { yy_waiting(&$$); yy_skipped_token(); }
  ;
Statement: Block
  | ASSERT StmtExpr ';' { yy_waiting(&$$); }
  | ASSERT StmtExpr ':' StmtExpr ';' { yy_waiting(&$$); }
  | IfThenBranch { yy_waiting(&$$); }
  | IfThenBranch ELSE Statement { yy_waiting(&$$); }
  | FOR '(' ForInitOpt ';' ExpressionOpt ';' ForUpdateOpt ')' Statement { yy_waiting(&$$); }
  | FOR '(' EnhancedForVar ':' StmtExpr ')' Statement { yy_waiting(&$$); }
  | WHILE '(' Condition ')' Statement { yy_waiting(&$$); }
  | DO Statement WHILE '(' Condition ')' ';' { yy_waiting(&$$); }
  | TRY Block Catches FinalBlockOpt { yy_waiting(&$$); }
  | SWITCH '(' StmtExpr ')' '{' SwitchBlockStatementGroups '}' { yy_waiting(&$$); }
  | SYNCHRONIZED '(' StmtExpr ')' Block { yy_waiting(&$$); }
  | RETURN ExpressionOpt ';' { yy_waiting(&$$); }
  | THROW StmtExpr ';' { yy_waiting(&$$); }
  | BREAK ';' { yy_waiting(&$$); }
  | BREAK IDENTIFIER ';' { yy_waiting(&$$); }
  | CONTINUE ';' { yy_waiting(&$$); }
  | CONTINUE IDENTIFIER ';' { yy_waiting(&$$); }
  | ';' { yy_waiting(&$$); }
  | StmtExpr ';' { yy_waiting(&$$); }
  | IDENTIFIER ':' Statement { yy_waiting(&$$); }
  ;
Condition: StmtExpr { yy_waiting(&$$); }
  ;
IfThenBranch: IF '(' Condition ')' Statement { yy_waiting(&$$); }
  ;
Catches: %empty { yy_waiting(&$$); }
  | Catches CatchClause { yy_waiting(&$$); }
  ;
CatchClause: CATCH '(' ExceptionParameter ')' Block { yy_waiting(&$$); }
  ;
ExceptionParameter: FormalParameter { yy_waiting(&$$); }
  ;
FinalBlockOpt: %empty { yy_waiting(&$$); }
  | FINALLY Block { yy_waiting(&$$); }
  ;
SwitchBlockStatementGroups: SwitchBlockStatementGroup
  | SwitchBlockStatementGroups SwitchBlockStatementGroup { yy_waiting(&$$); }
  ;
SwitchBlockStatementGroup: SwitchLabel BlockStatements { yy_waiting(&$$); }
  ;
SwitchLabel: CASE ConstantExpression ':' { yy_waiting(&$$); }
  | DEFAULT ':' { yy_waiting(&$$); }
  ;
ForInitOpt: %empty { yy_waiting(&$$); }
  | ExpressionList { yy_waiting(&$$); }
  | Type VariableDeclarators { yy_waiting(&$$); }
  | AnnotationsList Type VariableDeclarators { yy_waiting(&$$); }
  | FINAL Type VariableDeclarators { yy_waiting(&$$); }
  | FINAL AnnotationsList Type VariableDeclarators { yy_waiting(&$$); }
  ;
ExpressionOpt: %empty { yy_waiting(&$$); }
  | StmtExpr
  ;
ForUpdateOpt: %empty { yy_waiting(&$$); }
  | ExpressionList { yy_waiting(&$$); }
  ;
EnhancedForVar: Type IDENTIFIER { yy_waiting(&$$); }
  | AnnotationsList Type IDENTIFIER { yy_waiting(&$$); }
  | FINAL Type IDENTIFIER { yy_waiting(&$$); }
  | FINAL AnnotationsList Type IDENTIFIER { yy_waiting(&$$); }
  ;
