/* Primaries, class instance creation and explicit type arguments. */
Primary: '(' Expression ')' { yy_waiting(&$$); }
  | THIS { yy_waiting(&$$); }
  | THIS Arguments { yy_waiting(&$$); }
  | SUPER Arguments { yy_waiting(&$$); }
  | SUPER '.' IDENTIFIER { yy_waiting(&$$); }
  | SUPER '.' IDENTIFIER Arguments { yy_waiting(&$$); }
  | SUPER '.' NonWildTypeArguments IDENTIFIER Arguments { yy_waiting(&$$); }
  | Literal
  | NewIdentifier Arguments { yy_waiting(&$$); }
  | NewIdentifier Arguments AnonymousClass '{' ClassBodyDeclarations '}' { yy_waiting(&$$); }
  | NEW QualifiedIdentifier ArrayCreatorRest { yy_waiting(&$$); }
  | NEW BasicType ArrayCreatorRest { yy_waiting(&$$); }
  | QualifiedIdentifier { yy_waiting(&$$); }
  | QualifiedIdentifier '.' CLASS { yy_waiting(&$$); }
  | QualifiedIdentifier BracketsList '.' CLASS { yy_waiting(&$$); }
  | QualifiedIdentifier Arguments { yy_waiting(&$$); }
  | QualifiedIdentifier '.' NonWildTypeArguments IDENTIFIER Arguments { yy_waiting(&$$); }
  | QualifiedIdentifier '.' THIS { yy_waiting(&$$); }
  | QualifiedIdentifier '.' SUPER Arguments { yy_waiting(&$$); }
  | QualifiedIdentifier '.' SUPER '.' IDENTIFIER { yy_waiting(&$$); }
  | QualifiedIdentifier '.' SUPER '.' IDENTIFIER Arguments { yy_waiting(&$$); }
  | QualifiedIdentifier '.' SUPER '.' NonWildTypeArguments IDENTIFIER Arguments { yy_waiting(&$$); }
  | BasicType '.' CLASS { yy_waiting(&$$); }
  | BasicType BracketsList '.' CLASS { yy_waiting(&$$); }
  | VOID '.' CLASS { yy_waiting(&$$); }
  | Primary '.' IDENTIFIER { yy_waiting(&$$); }
  | Primary '.' IDENTIFIER Arguments { yy_waiting(&$$); }
  | Primary '.' NonWildTypeArguments IDENTIFIER Arguments { yy_waiting(&$$); }
  | Primary '.' THIS
  | Primary '.' SUPER Arguments { yy_waiting(&$$); }
  | Primary '.' SUPER '.' IDENTIFIER { yy_waiting(&$$); }
  | Primary '.' SUPER '.' IDENTIFIER Arguments { yy_waiting(&$$); }
  | Primary '.' SUPER '.' NonWildTypeArguments IDENTIFIER Arguments { yy_waiting(&$$); }
  | Primary '[' Expression ']' { yy_waiting(&$$); }
  ;
NewIdentifier: NEW QualifiedIdentifier { yy_waiting(&$$); }
  | NEW NonWildTypeArguments QualifiedIdentifier { yy_waiting(&$$); }
  | QualifiedIdentifier '.' NEW IDENTIFIER { yy_waiting(&$$); }
  | QualifiedIdentifier '.' NEW NonWildTypeArguments IDENTIFIER { yy_waiting(&$$); }
  | Primary '.' NEW IDENTIFIER NonWildTypeArgumentsOpt { yy_waiting(&$$); }
  | Primary '.' NEW NonWildTypeArguments IDENTIFIER NonWildTypeArgumentsOpt { yy_waiting(&$$); }
  ;
AnonymousClass: %empty { yy_waiting(&$$); }
  ;
NonWildTypeArguments: '<' TypeList '>'
  | GENERIC_OPEN TypeList '>' { yy_type_arguments_closed(); }
  ;
TypeList: Type
  | TypeList ',' Type
  ;
NonWildTypeArgumentsOpt: %empty { yy_zero(&$$); }
  | NonWildTypeArguments
  ;
