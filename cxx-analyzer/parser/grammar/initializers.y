/* Initializers, initializer lists and linkage specifications. */
initializer: '=' assignment_expr { yy_fresh(&$$); }
  | '=' braced_init_list { yy_fresh(&$$); }
  | braced_init_list2
  | INITPAREN argument_expr_list ')' { yy_fresh(&$$); }
  | '=' DEFAULT { yy_fresh(&$$); }
  | '=' TKN_DELETE { yy_fresh(&$$); }
  ;
initializer_list: initializer_list_elem { yy_fresh(&$$); }
  | initializer_list_elem ELIPSIS { yy_fresh(&$$); }
  | initializer_list ',' initializer_list_elem
  | initializer_list ',' initializer_list_elem ELIPSIS
  | initializer_list ','
  | %empty { yy_fresh(&$$); }
  ;
initializer_list_elem: assignment_expr
  | DEFAULT '=' assignment_expr { yy_fresh(&$$); }
  | '{' '}' { yy_fresh(&$$); }
  | init_list_start initializer_list '}' { yy_fresh(&$$); }
  | init_list_start initializer_list ',' '}' { yy_fresh(&$$); }
  | exists_clause '{' initializer_list '}' { yy_fresh(&$$); }
  | exists_clause '{' initializer_list ',' '}' {
      yy_fresh(&$$);
      lx_InsertToken(',', $4.tok.pos.file, $4.tok.pos.line, $4.tok.pos.column);
    }
  | init_designator initializer_list_elem { yy_fresh(&$$); }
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
init_list_start: '{' ;
init_list_start2: INITBRACE ;
braced_init_list: init_list_start initializer_list '}' { yy_fresh(&$$); } ;
braced_init_list2: init_list_start2 initializer_list '}' { yy_fresh(&$$); } ;
linkage_spec_header: EXTERNLANG STRING_LITERAL { yy_fresh(&$$); lx_lookup_typename = 1; } ;
linkage_specification: linkage_spec_header '{' external_definition_list '}' { yy_fresh(&$$); }
  | linkage_spec_header '{' '}' { yy_fresh(&$$); }
  | linkage_spec_header external_definition { yy_fresh(&$$); }
  | ms_modifier linkage_spec_header external_definition { yy_fresh(&$$); }
  | linkage_spec_header error { yy_fresh(&$$); }
  ;
