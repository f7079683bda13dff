/* Parameters, template parameters, type names and abstract declarators. */
parameter_identifier_list: identifier_list
  | identifier_list ',' ELIPSIS
  | identifier_list ELIPSIS
  | ELIPSIS { yy_fresh(&$$); }
  ;
identifier_list: identifier { yy_fresh(&$$); } | identifier_list ',' identifier ;
parameter_type_list: parameter_list
  | parameter_list ','
  | ELIPSIS { yy_fresh(&$$); }
  | parameter_list ',' ELIPSIS
  | parameter_list ELIPSIS
  | ELIPSIS parameter_declaration { yy_fresh(&$$); }
  ;
parameter_list: parameter_declaration { yy_fresh(&$$); } | parameter_list ',' parameter_declaration ;
parameter_declaration: declaration_specifiers declarator { yy_fresh(&$$); lx_lookup_typename = 1; }
  | declaration_specifiers declarator start_expr expr_top { yy_fresh(&$$); lx_lookup_typename = 1; }
  | declaration_specifiers { yy_fresh(&$$); lx_lookup_typename = 1; }
  | declaration_specifiers start_expr expr_top { yy_fresh(&$$); lx_lookup_typename = 1; }
  | declaration_specifiers abstract_declarator { yy_fresh(&$$); lx_lookup_typename = 1; }
  | declaration_specifiers abstract_declarator start_expr expr_top { yy_fresh(&$$); lx_lookup_typename = 1; }
  ;
template_parameter_declaration: declaration_specifiers declarator { yy_fresh(&$$); lx_lookup_typename = 1; }
  | declaration_specifiers declarator start_expr fuzzy_expr { yy_fresh(&$$); lx_lookup_typename = 1; }
  | declaration_specifiers { yy_fresh(&$$); lx_lookup_typename = 1; }
  | declaration_specifiers start_expr fuzzy_expr { yy_fresh(&$$); lx_lookup_typename = 1; }
  | declaration_specifiers abstract_declarator { yy_fresh(&$$); lx_lookup_typename = 1; }
  | declaration_specifiers abstract_declarator start_expr fuzzy_expr { yy_fresh(&$$); lx_lookup_typename = 1; }
  ;
start_expr: '=' { lx_lookup_typename = 4; } ;
type_name: declaration_specifiers { lx_lookup_typename = 1; }
  | declaration_specifiers abstract_declarator { lx_lookup_typename = 1; }
  ;
abstract_declarator: pointer { yy_fresh(&$$); }
  | abstract_declarator2
  | pointer abstract_declarator { yy_fresh(&$$); }
  ;
abstract_declarator2: ELIPSIS { yy_fresh(&$$); }
  | '(' abstract_declarator ')' { yy_fresh(&$$); lx_lookup_typename = 1; }
  | dimension { yy_fresh(&$$); }
  | abstract_declarator2 dimension
  | '(' ')' type_qualifier_list { yy_fresh(&$$); }
  | '(' { yy_fresh(&$$); st_add_scope("- abstr1 -"); lx_lookup_typename = 1; }
      parameter_type_list ')' type_qualifier_list { st_close_scope(); yy_fresh(&$$); }
  | abstract_declarator2 '(' ')' type_qualifier_list
  | abstract_declarator2 '(' { yy_fresh(&$$); st_add_scope("- abstr2 -"); lx_lookup_typename = 1; }
      parameter_type_list ')' type_qualifier_list { st_close_scope(); }
  ;
