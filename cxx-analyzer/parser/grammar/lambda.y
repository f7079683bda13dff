/* Lambdas and operator names. */
lambda_expression: '[' lambda_capture_list ']' compound_statement
  | '[' lambda_capture_list ELIPSIS_SQUARE compound_statement
  | '[' lambda_capture_list ']' lambda_declarator compound_statement
  | '[' lambda_capture_list ELIPSIS_SQUARE lambda_declarator compound_statement
  ;
lambda_capture_list: %empty { yy_fresh(&$$); lx_lookup_typename = 1; }
  | capture { lx_lookup_typename = 1; }
  | capture ',' lambda_capture_list { lx_lookup_typename = 1; }
  ;
lambda_declarator: '(' ')' mutableopt exception_specificationopt attribute_specifier_seq trailing_return_typeopt
      { lx_lookup_typename = 1; }
  | '(' parameter_type_list ')' mutableopt exception_specificationopt attribute_specifier_seq trailing_return_typeopt
      { lx_lookup_typename = 1; }
  ;
mutableopt: %empty { yy_fresh(&$$); } | MUTABLE ;
exception_specificationopt: %empty { yy_fresh(&$$); } | exception_specification ;
trailing_return_typeopt: %empty { yy_fresh(&$$); } | trailing_return_type ;
operator: '+' | '-' | '~' | '!' | INC_OP | DEC_OP | binary_operator | assignment_operator | '(' ')' | '[' ']'
  | TKN_NEW | TKN_DELETE | TKN_NEW '[' ']' | DELETE_SQUARE ']' | ',' ;
binary_operator: '*' | '&' | '/' | '%' | LEFT_OP | RIGHT_OP | '<' | '>' | EQ_OP | NE_OP | LE_OP | GE_OP | '^' | '|'
  | AND_OP | OR_OP | PTR_OP | MEMPTR_OP ;
