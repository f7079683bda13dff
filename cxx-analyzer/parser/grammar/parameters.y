/* Parameters, template parameters, type names and abstract declarators. */
parameter_identifier_list: identifier_list
  | identifier_list ',' ELIPSIS { yy_ellipsis_parameter($3.tok.pos); }
  | identifier_list ELIPSIS { yy_ellipsis_parameter($2.tok.pos); }
  | ELIPSIS { yy_ellipsis_parameter($1.tok.pos); yy_fresh(&$$); }
  ;
identifier_list: identifier { yy_identifier_parameter($1); yy_fresh(&$$); }
  | identifier_list ',' identifier { yy_identifier_parameter($3); }
  ;
parameter_type_list: parameter_list
  | parameter_list ','
  | ELIPSIS { yy_ellipsis_parameter($1.tok.pos); yy_fresh(&$$); }
  | parameter_list ',' ELIPSIS { yy_ellipsis_parameter($3.tok.pos); }
  | parameter_list ELIPSIS { yy_ellipsis_parameter($2.tok.pos); }
  | ELIPSIS parameter_declaration { yy_ellipsis_parameter($1.tok.pos); sem_count_statement(); yy_fresh(&$$); }
  ;
parameter_list: parameter_declaration { sem_count_statement(); yy_fresh(&$$); }
  | parameter_list ',' parameter_declaration { sem_count_statement(); }
  ;
parameter_declaration: declaration_specifiers declarator { yy_parameter(&$1.ds, &$2, nullptr, 0); yy_fresh(&$$); }
  | declaration_specifiers declarator start_expr expr_top { yy_parameter(&$1.ds, &$2, &$4, 0); yy_fresh(&$$); }
  | declaration_specifiers { yy_parameter_no_declarator(&$1.ds, nullptr, nullptr, 0); yy_fresh(&$$); }
  | declaration_specifiers start_expr expr_top { yy_parameter_no_declarator(&$1.ds, &$2, &$3, 0); yy_fresh(&$$); }
  | declaration_specifiers abstract_declarator { yy_parameter(&$1.ds, &$2, nullptr, 0); yy_fresh(&$$); }
  | declaration_specifiers abstract_declarator start_expr expr_top { yy_parameter(&$1.ds, &$2, &$4, 0); yy_fresh(&$$); }
  ;
template_parameter_declaration: declaration_specifiers declarator { yy_parameter(&$1.ds, &$2, nullptr, 1); yy_fresh(&$$); }
  | declaration_specifiers declarator start_expr fuzzy_expr { yy_parameter(&$1.ds, &$2, &$4, 1); yy_fresh(&$$); }
  | declaration_specifiers { yy_parameter_no_declarator(&$1.ds, nullptr, nullptr, 1); yy_fresh(&$$); }
  | declaration_specifiers start_expr fuzzy_expr { yy_parameter_no_declarator(&$1.ds, &$2, &$3, 1); yy_fresh(&$$); }
  | declaration_specifiers abstract_declarator { yy_parameter(&$1.ds, &$2, nullptr, 2); yy_fresh(&$$); }
  | declaration_specifiers abstract_declarator start_expr fuzzy_expr { yy_parameter(&$1.ds, &$2, &$4, 2); yy_fresh(&$$); }
  ;
start_expr: '=' { lx_lookup_typename = 4; } ;
type_name: declaration_specifiers { yy_type_name(&$$, $1, nullptr); }
  | declaration_specifiers abstract_declarator { yy_type_name(&$$, $1, &$2); }
  ;
abstract_declarator: pointer { yy_abstract_empty(&$$, $1.tok.type, lx_pos); }
  | abstract_declarator2
  | pointer abstract_declarator { yy_abstract_attach(&$$, $2, $1.tok.type); }
  ;
abstract_declarator2: ELIPSIS { yy_abstract_empty(&$$, nullptr, $1.tok.pos); }
  | '(' abstract_declarator ')' { $$ = $2; lx_lookup_typename = 1; }
  | dimension { yy_abstract_empty(&$$, st_add_typedecl(DK_ARRAY), lx_pos); }
  | abstract_declarator2 dimension { yy_abstract_attach(&$$, $1, st_add_typedecl(DK_ARRAY)); }
  | '(' ')' type_qualifier_list { yy_abstract_empty(&$$, yy_abstract_function(0), lx_pos); }
  | '(' { yy_fresh(&$$); st_add_scope("- abstr1 -"); lx_lookup_typename = 1; }
      parameter_type_list ')' type_qualifier_list { yy_abstract_empty(&$$, yy_abstract_function(1), lx_pos); }
  | abstract_declarator2 '(' ')' type_qualifier_list {
      yy_abstract_attach(&$$, $1, yy_abstract_function(0));
      $$.decl.pos = lx_pos;
    }
  | abstract_declarator2 '(' { yy_fresh(&$$); st_add_scope("- abstr2 -"); lx_lookup_typename = 1; }
      parameter_type_list ')' type_qualifier_list {
      yy_abstract_attach(&$$, $1, yy_abstract_function(1));
      $$.decl.pos = lx_pos;
    }
  ;
