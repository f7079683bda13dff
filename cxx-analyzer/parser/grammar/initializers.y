/* Initializers, initializer lists and extern "C" { ... } blocks, which set the linkage of what they enclose. */
initializer: '=' assignment_expr { yy_initializer_expr(&$$, $2, 1); }
  | '=' braced_init_list { $$ = $2; }
  | braced_init_list2
  | INITPAREN argument_expr_list ')' { yy_initializer_paren(&$$, $2); }
  | '=' DEFAULT { yy_initializer_special(&$$); }
  | '=' TKN_DELETE { yy_initializer_special(&$$); }
  ;
initializer_list: initializer_list_elem { yy_init_path_element($1); yy_init_list_first(&$$, $1, 0); }
  | initializer_list_elem ELIPSIS { yy_init_path_element($1); yy_init_list_first(&$$, $1, 1); }
  | initializer_list ',' initializer_list_elem { yy_init_path_element($3); yy_init_list_add(&$$, $1, $3); }
  | initializer_list ',' initializer_list_elem ELIPSIS { yy_init_path_element($3); yy_init_list_add(&$$, $1, $3); }
  | initializer_list ','
  | %empty { yy_fresh(&$$); }
  ;
initializer_list_elem: assignment_expr
  | DEFAULT '=' assignment_expr { $$ = $3; }
  | '{' '}' { yy_fresh(&$$); }
  | init_list_start initializer_list '}' { yy_init_elem_list(&$$, $2); yy_init_path_close_nested(); }
  | init_list_start initializer_list ',' '}' {
      yy_init_elem_list(&$$, $2);
      $$.expr.flow = $2.init.flow;
      yy_init_path_close_nested();
    }
  | exists_clause '{' initializer_list '}' { yy_init_elem_list(&$$, $3); }
  | exists_clause '{' initializer_list ',' '}' {
      yy_init_elem_list(&$$, $3);
      lx_InsertToken(',', $4.tok.pos.file, $4.tok.pos.line, $4.tok.pos.column);
    }
  | init_designator initializer_list_elem { $$ = $2; }
  ;
init_designator: init_designator_seq '='
  | identifier ':'
  | '[' constant_expr ']'
  | '[' constant_expr ELIPSIS constant_expr ']'
  | DESIGNATORBRACKET constant_expr ']'
  ;
init_designator_seq: '.' any_identifier
  | '.' any_identifier init_designator_seq
  | '[' constant_expr ']'
  | '[' constant_expr ']' init_designator_seq
  | '[' constant_expr ELIPSIS constant_expr ']'
  | '[' constant_expr ELIPSIS constant_expr ']' init_designator_seq
  | DESIGNATORBRACKET constant_expr ']'
  ;
init_list_start: '{' { yy_init_path_open(); } ;
init_list_start2: INITBRACE { yy_init_path_open(); } ;
braced_init_list: init_list_start initializer_list '}' { yy_braced_list(&$$, $2, 0); $$.init.expansion = $3.tok.expansion; } ;
braced_init_list2: init_list_start2 initializer_list '}' { yy_braced_list(&$$, $2, 1); $$.init.expansion = $3.tok.expansion; } ;
linkage_spec_header: EXTERNLANG STRING_LITERAL { yy_linkage_header(); yy_fresh(&$$); } ;
linkage_block: linkage_spec_header '{' external_definition_list '}' { yy_linkage_end(); yy_fresh(&$$); }
  | linkage_spec_header '{' '}' { yy_linkage_end(); yy_fresh(&$$); }
  | linkage_spec_header external_definition { yy_linkage_end(); yy_fresh(&$$); }
  | ms_modifier linkage_spec_header external_definition { yy_linkage_end(); yy_fresh(&$$); }
  | linkage_spec_header error { yy_linkage_end(); yy_fresh(&$$); }
  ;
