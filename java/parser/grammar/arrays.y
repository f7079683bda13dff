/* Basic types, arguments, brackets, array creation and initializers. */
BasicType: BYTE { yy_basic_type(&$$, DK_BYTE); }
  | SHORT { yy_basic_type(&$$, DK_SHORT); }
  | CHAR { yy_basic_type(&$$, DK_CHAR); }
  | INT { yy_basic_type(&$$, DK_INT); }
  | LONG { yy_basic_type(&$$, DK_LONG); }
  | FLOAT { yy_basic_type(&$$, DK_FLOAT); }
  | DOUBLE { yy_basic_type(&$$, DK_DOUBLE); }
  | BOOLEAN { yy_basic_type(&$$, DK_BOOL); }
  ;
Arguments: '(' ')' { yy_waiting(&$$); }
  | '(' ExpressionList ')' { yy_waiting(&$$); }
  ;
ExpressionList: Expression { yy_waiting(&$$); }
  | Expression ',' ExpressionList { yy_waiting(&$$); }
  | ExpressionList error ',' { yy_waiting(&$$); yy_skipped_token(); }
  ;
BracketsList: BRACKETS { yy_brackets(&$$, 1); }
  | BracketsList BRACKETS { yy_brackets(&$$, yy_bracket_count($1) + 1); }
  ;
BracketsOpt: %empty { yy_brackets(&$$, 0); }
  | BracketsOpt BRACKETS { yy_brackets(&$$, yy_bracket_count($1) + 1); }
  ;
ArrayCreatorRest: BracketsList ArrayInitializer { yy_waiting(&$$); }
  | BracketExpressionList
  | BracketExpressionList BracketsList { yy_waiting(&$$); }
  ;
BracketExpressionList: '[' Expression ']' { yy_waiting(&$$); }
  | BracketExpressionList '[' Expression ']' { yy_waiting(&$$); }
  ;
ArrayInitializer: '{' '}' { yy_waiting(&$$); }
  | '{' VariableInitializerList '}' { yy_waiting(&$$); }
  | '{' VariableInitializerList ',' '}' { yy_waiting(&$$); }
  ;
VariableInitializerList: VariableInitializer
  | VariableInitializerList ',' VariableInitializer { yy_waiting(&$$); }
  ;
VariableInitializer: ArrayInitializer
  | Expression { yy_waiting(&$$); }
  | error { yy_waiting(&$$); yy_skipped_token(); }
  ;
