/* Types. */
Type: QualifiedIdentifier { yy_named_type(&$$); }
  | QualifiedIdentifier BracketsList { yy_array_type(&$$, yy_type_name($1), $2, $1.qual_names()); }
  | BasicType { glbDeclType = $$.type(); }
  | BasicType BracketsList { yy_array_type(&$$, $1.type(), $2, nullptr); }
  ;
