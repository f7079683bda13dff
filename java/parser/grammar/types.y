/* Types. */
Type: QualifiedIdentifier { yy_waiting(&$$); }
  | QualifiedIdentifier BracketsList { yy_waiting(&$$); }
  | BasicType { yy_waiting(&$$); }
  | BasicType BracketsList { yy_waiting(&$$); }
  ;
