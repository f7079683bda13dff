/* Types. */
Type: QualifiedIdentifier { yy_waiting(&$$); }
  | QualifiedIdentifier BracketsList { yy_waiting(&$$); }
  | BasicType { glbDeclType = $$.type(); }
  | BasicType BracketsList { yy_waiting(&$$); }
  ;
