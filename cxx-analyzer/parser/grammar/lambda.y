/* Lambdas and operator names. */
lambda_expression: '[' lambda_capture_list ']' compound_statement
  | '[' lambda_capture_list ELIPSIS_SQUARE compound_statement
  | '[' lambda_capture_list ']' lambda_declarator compound_statement { yy_lambda_end(); $$ = $1; }
  | '[' lambda_capture_list ELIPSIS_SQUARE lambda_declarator compound_statement { yy_lambda_end(); $$ = $1; }
  ;
lambda_capture_list: %empty { yy_fresh(&$$); lx_lookup_typename = 1; }
  | capture { lx_lookup_typename = 1; }
  | capture ',' lambda_capture_list { lx_lookup_typename = 1; }
  ;
lambda_declarator: '(' ')' mutableopt throw_or_noexcept_opt attribute_specifier_seq trailing_return_typeopt
      { lx_lookup_typename = 1; }
  | '(' parameter_type_list ')' mutableopt throw_or_noexcept_opt attribute_specifier_seq trailing_return_typeopt
      { lx_lookup_typename = 1; }
  ;
mutableopt: %empty { yy_fresh(&$$); } | MUTABLE ;
throw_or_noexcept_opt: %empty { yy_fresh(&$$); } | throw_or_noexcept ;
trailing_return_typeopt: %empty { yy_fresh(&$$); } | trailing_return_type ;
operator: '+' { yy_operator_text(&$$, "+"); }
  | '-' { yy_operator_text(&$$, "-"); }
  | '~' { yy_operator_text(&$$, "~"); }
  | '!' { yy_operator_text(&$$, "!"); }
  | INC_OP { yy_operator_text(&$$, "++"); }
  | DEC_OP { yy_operator_text(&$$, "--"); }
  | binary_operator
  | assignment_operator
  | '(' ')' { yy_operator_text(&$$, "()"); }
  | '[' ']' { yy_operator_text(&$$, "[]"); }
  | TKN_NEW { yy_operator_text(&$$, "new"); }
  | TKN_DELETE { yy_operator_text(&$$, "delete"); }
  | TKN_NEW '[' ']' { yy_operator_text(&$$, "new[]"); }
  | DELETE_SQUARE ']' { yy_operator_text(&$$, "delete[]"); }
  | ',' { yy_operator_text(&$$, ","); }
  ;
binary_operator: '*' { yy_operator_text(&$$, "*"); }
  | '&' { yy_operator_text(&$$, "&"); }
  | '/' { yy_operator_text(&$$, "/"); }
  | '%' { yy_operator_text(&$$, "%"); }
  | LEFT_OP { yy_operator_text(&$$, "<<"); }
  | RIGHT_OP { yy_operator_text(&$$, ">>"); }
  | '<' { yy_operator_text(&$$, "<"); }
  | '>' { yy_operator_text(&$$, ">"); }
  | EQ_OP { yy_operator_text(&$$, "=="); }
  | NE_OP { yy_operator_text(&$$, "!="); }
  | LE_OP { yy_operator_text(&$$, "<="); }
  | GE_OP { yy_operator_text(&$$, ">="); }
  | '^' { yy_operator_text(&$$, "^"); }
  | '|' { yy_operator_text(&$$, "|"); }
  | AND_OP { yy_operator_text(&$$, "&&"); }
  | OR_OP { yy_operator_text(&$$, "||"); }
  | PTR_OP { yy_operator_text(&$$, "->"); }
  | MEMPTR_OP { yy_operator_text(&$$, "->*"); }
  ;
