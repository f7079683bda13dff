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
Arguments: '(' ')' { yy_arguments(&$$, nullptr, $2); }
  | '(' ExpressionList ')' { yy_arguments(&$$, &$2, $3); }
  ;
ExpressionList: Expression { yy_expression_list(&$$, $1, nullptr, nullptr); }
  | Expression ',' ExpressionList { yy_expression_list(&$$, $1, &$2, &$3); }
  | ExpressionList error ',' { yy_skipped_token(); }
  ;
BracketsList: BRACKETS { yy_brackets(&$$, 1); }
  | BracketsList BRACKETS { yy_brackets(&$$, yy_bracket_count($1) + 1); }
  ;
BracketsOpt: %empty { yy_brackets(&$$, 0); }
  | BracketsOpt BRACKETS { yy_brackets(&$$, yy_bracket_count($1) + 1); }
  ;
/* One dimension for an initialized array, whatever its brackets; trailing
   bracket pairs after dimension expressions add one dimension in all. */
ArrayCreatorRest: BracketsList ArrayInitializer { yy_dimensions(&$$, yy_initializer_desc($2), 1); }
  | BracketExpressionList
  | BracketExpressionList BracketsList { yy_dimensions(&$$, $1.word_ptr<expdesc>(1), yy_dimension_count($1) + 1); }
  ;
BracketExpressionList: '[' Expression ']' { yy_dimensions(&$$, $2.expr_desc(), 1); }
  | BracketExpressionList '[' Expression ']' { yy_dimensions(&$$, yy_joined($1.word_ptr<expdesc>(1), $3.expr_desc()), yy_dimension_count($1) + 1); }
  ;
ArrayInitializer: '{' '}' { yy_initializer(&$$, nullptr); }
  | '{' VariableInitializerList '}' { yy_initializer(&$$, yy_initializer_desc($2)); }
  | '{' VariableInitializerList ',' '}' { yy_initializer(&$$, yy_initializer_desc($2)); }
  ;
VariableInitializerList: VariableInitializer
  | VariableInitializerList ',' VariableInitializer { yy_initializer(&$$, yy_joined(yy_initializer_desc($1), yy_initializer_desc($3))); }
  ;
VariableInitializer: ArrayInitializer
  | Expression { yy_initializer(&$$, $1.expr_desc()); }
  | error { yy_initializer(&$$, nullptr); yy_skipped_token(); }
  ;
