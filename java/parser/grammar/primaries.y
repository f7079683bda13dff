/* Primaries, class instance creation and explicit type arguments. */
Primary: '(' Expression ')' { yy_parenthesized(&$$, $1, $2); }
  | THIS { yy_this(&$$, $1); }
  | THIS Arguments { yy_this_call(&$$, $1, $2, false); }
  | SUPER Arguments { yy_this_call(&$$, $1, $2, true); }
  | SUPER '.' IDENTIFIER { yy_super_member(&$$, $1, $3); }
  | SUPER '.' IDENTIFIER Arguments { yy_super_method_call(&$$, $3, $4); }
  | SUPER '.' NonWildTypeArguments IDENTIFIER Arguments { yy_super_method_call(&$$, $4, $5); }
  | Literal
  | NewIdentifier Arguments { yy_new_instance(&$$, $1, $2); }
  | NewIdentifier Arguments AnonymousClass '{' ClassBodyDeclarations '}' { yy_new_anonymous(&$$, $1, $2, $3, $6); }
  | NEW QualifiedIdentifier ArrayCreatorRest { yy_new_array_named(&$$, $1, $2, $3); }
  | NEW BasicType ArrayCreatorRest { yy_new_array_basic(&$$, $1, $2, $3); }
  | QualifiedIdentifier { yy_name_value(&$$, $1); }
  | QualifiedIdentifier '.' CLASS { yy_class_literal_named(&$$, $1); }
  | QualifiedIdentifier BracketsList '.' CLASS { yy_class_literal_named(&$$, $1); }
  | QualifiedIdentifier Arguments { yy_name_call(&$$, $1, $2); }
  | QualifiedIdentifier '.' NonWildTypeArguments IDENTIFIER Arguments { yy_qualified_call(&$$, $1, $4, $5); }
  | QualifiedIdentifier '.' THIS { yy_qualified_this(&$$, $1); }
  | QualifiedIdentifier '.' SUPER Arguments { yy_qualified_super_call(&$$, $1, $4); }
  | QualifiedIdentifier '.' SUPER '.' IDENTIFIER { yy_qualified_super_member(&$$, $1, $5); }
  | QualifiedIdentifier '.' SUPER '.' IDENTIFIER Arguments { yy_qualified_super_method_call(&$$, $1, $5, $6); }
  | QualifiedIdentifier '.' SUPER '.' NonWildTypeArguments IDENTIFIER Arguments { yy_qualified_super_method_call(&$$, $1, $6, $7); }
  | BasicType '.' CLASS { yy_class_literal(&$$, $3); }
  | BasicType BracketsList '.' CLASS { yy_class_literal(&$$, $4); }
  | VOID '.' CLASS { yy_class_literal(&$$, $2); }
  | Primary '.' IDENTIFIER { yy_member(&$$, $1, $3); }
  | Primary '.' IDENTIFIER Arguments { yy_member_call(&$$, $1, $3, $4); }
  | Primary '.' NonWildTypeArguments IDENTIFIER Arguments { yy_member_call(&$$, $1, $4, $5); }
  | Primary '.' THIS
  | Primary '.' SUPER Arguments { yy_object_super_call(&$$, $1, $3, $4); }
  | Primary '.' SUPER '.' IDENTIFIER { yy_object_super_member(&$$, $1, $5); }
  | Primary '.' SUPER '.' IDENTIFIER Arguments { yy_object_super_method_call(&$$, $1, $5, $6); }
  | Primary '.' SUPER '.' NonWildTypeArguments IDENTIFIER Arguments { yy_object_super_method_call(&$$, $1, $6, $7); }
  | Primary '[' Expression ']' { yy_element(&$$, $1, $3); }
  ;
NewIdentifier: NEW QualifiedIdentifier { yy_new_identifier(&$$, $2); }
  | NEW NonWildTypeArguments QualifiedIdentifier { yy_new_identifier(&$$, $3); }
  | QualifiedIdentifier '.' NEW IDENTIFIER { yy_new_inner_identifier(&$$, $1, $4); }
  | QualifiedIdentifier '.' NEW NonWildTypeArguments IDENTIFIER { yy_new_inner_identifier(&$$, $1, $5); }
  | Primary '.' NEW IDENTIFIER NonWildTypeArgumentsOpt { yy_new_object_identifier(&$$, $1, $4); }
  | Primary '.' NEW NonWildTypeArguments IDENTIFIER NonWildTypeArgumentsOpt { yy_new_object_identifier(&$$, $1, $5); }
  ;
/* Between the arguments and the body: the NewIdentifier lies two symbols down. */
AnonymousClass: %empty { yy_anonymous_class(&$$, $-1); }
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
