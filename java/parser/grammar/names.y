/* Qualified names and type arguments. */
QualifiedIdentifier: IDENTIFIER { yy_qual_first(&$$, &$1); }
  | QualifiedIdentifier '.' IDENTIFIER { yy_qual_next(&$$, &$1, &$3); }
  | QualifiedIdentifier TypeArguments
  ;
TypeArguments: GENERIC_OPEN TypeArgumentsList '>' { yy_type_arguments_closed(); }
  ;
TypeArgumentsList: TypeArgument
  | TypeArgumentsList ',' TypeArgument
  ;
TypeArgument: Type
  | '?'
  | '?' EXTENDS Type
  | '?' SUPER Type
  ;
