/* Variable declarators. */
VariableDeclarators: VariableDeclarator { yy_waiting(&$$); }
  | VariableDeclarators ',' VariableDeclarator { yy_waiting(&$$); }
  ;
VariableDeclarator: VariableDeclaratorCore { yy_waiting(&$$); }
  | VariableDeclaratorCore '=' VariableInitializer { yy_waiting(&$$); }
  ;
VariableDeclaratorCore: IDENTIFIER BracketsOpt { yy_waiting(&$$); }
  ;
