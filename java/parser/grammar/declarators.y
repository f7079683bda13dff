/* Variable declarators. */
VariableDeclarators: VariableDeclarator { yy_declarators(&$$, nullptr, $1); }
  | VariableDeclarators ',' VariableDeclarator { yy_declarators(&$$, &$1, $3); }
  ;
VariableDeclarator: VariableDeclaratorCore { $$.set_word_ptr(1, nullptr); }
  | VariableDeclaratorCore '=' VariableInitializer { yy_initialized_local(&$$, $1, $2, $3); }
  ;
VariableDeclaratorCore: IDENTIFIER BracketsOpt { yy_local(&$$, $1, $2); }
  ;
