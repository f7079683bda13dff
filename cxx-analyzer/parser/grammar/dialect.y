/* Dialect extensions. */
exists_clause: IFEXISTS '(' AnyName ')' | IFNOTEXISTS '(' AnyName ')' ;
costate_statement: TKN_COSTATE statement { yy_fresh(&$$); } ;
subfunc_statement: TKN_SUBFUNC IDENTIFIER ':' statement { yy_fresh(&$$); } ;
segchain_statement: TKN_SEGCHAIN IDENTIFIER statement { yy_fresh(&$$); } ;
task_definition: task_header '{' statement_list '}' { yy_fresh(&$$); lx_lookup_typename = 1; } ;
task_header: when_clause_list { yy_fresh(&$$); } | INTERRUPT2 { yy_skip_interrupt_head(); yy_fresh(&$$); } ;
when_clause_list: when_clause | when_clause_list when_clause ;
when_clause: WHEN { yy_read_when_clause(&$$); } ;
properties: PROPERTY '{' property_instantiation_list '}' { yy_fresh(&$$); } ;
property_instantiation_list: property_instantiation_list ',' complete_property_instantiation
  | complete_property_instantiation { yy_fresh(&$$); } ;
complete_property_instantiation: property_qualifier_opt identifier_or_index { yy_fresh(&$$); }
  | property_qualifier_opt identifier_or_index initializer { yy_fresh(&$$); }
  | property_qualifier_opt identifier_or_index initializer RANGE_MOD_STRING '(' STRING_LITERAL ')' { yy_fresh(&$$); }
  | property_qualifier_opt identifier_or_index RANGE_MOD_STRING '(' STRING_LITERAL ')' { yy_fresh(&$$); }
  | property_qualifier_opt identifier_or_index RANGE_MOD_STRING '(' STRING_LITERAL ')' initializer { yy_fresh(&$$); }
  ;
identifier_or_index: identifier { yy_fresh(&$$); } | identifier '[' expr_top ']' { yy_fresh(&$$); } ;
property_qualifier_opt: %empty { yy_fresh(&$$); } | GLOBAL { yy_fresh(&$$); } | TKN_STATIC { yy_fresh(&$$); } ;
functional_block_declaration: fblock_main fblock_name_section properties ';' { yy_fresh(&$$); }
  | fblock_main fblock_name_section ';' { yy_fresh(&$$); } ;
fblock_main: FBLOCK identifier AnyBrace fblock_member_list '}' { yy_fresh(&$$); } ;
fblock_member_list: %empty { yy_fresh(&$$); } | fblock_member_list fblock_member ';' ;
fblock_member: identifier_or_index IMPLEMENTS identifier { yy_fresh(&$$); }
  | identifier_or_index IMPLEMENTS '(' expr_top ')' identifier { yy_fresh(&$$); }
  | DIRECTOR identifier { yy_fresh(&$$); }
  ;
fblock_name_section: identifier_or_index | identifier_or_index EXTERNAL_NAME '(' STRING_LITERAL ')'
  | identifier_or_index EXTERNAL_NAME '(' expr_top ':' expr_top ')' ;
