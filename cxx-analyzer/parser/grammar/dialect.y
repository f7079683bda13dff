/* Dialect extensions (dialect_actions.cpp). */
/* The existence blocks are analysed whatever the name: no scope, no lookup. */
exists_clause: IFEXISTS '(' AnyName ')' | IFNOTEXISTS '(' AnyName ')' ;
/* The prefixed statements are their inner statement; keyword and name are not recorded. */
costate_statement: TKN_COSTATE statement { $$ = $2; } ;
subfunc_statement: TKN_SUBFUNC IDENTIFIER ':' statement { $$ = $4; } ;
segchain_statement: TKN_SEGCHAIN IDENTIFIER statement { $$ = $3; } ;
/* Tasks: the header makes the task's function current, the '}' ends it. */
task_definition: task_header '{' statement_list '}' { yy_task_definition(&$$, $2, $3, $4); } ;
task_header: when_clause_list { yy_task_header_when(&$$, $1); }
  | INTERRUPT2 { yy_task_header_interrupt(&$$, $1); }
  ;
when_clause_list: when_clause | when_clause_list when_clause { yy_when_clause_join(&$$, $1, $2); } ;
when_clause: WHEN { yy_read_when_clause(&$$); } ;
/* Properties and function blocks are only recognised: no rule declares or
   writes anything, and every value is its first symbol's (an empty rule's is
   zeroed, having no first symbol). */
properties: PROPERTY '{' property_instantiation_list '}' ;
property_instantiation_list: property_instantiation_list ',' complete_property_instantiation
  | complete_property_instantiation ;
complete_property_instantiation: property_qualifier_opt identifier_or_index
  | property_qualifier_opt identifier_or_index initializer
  | property_qualifier_opt identifier_or_index initializer RANGE_MOD_STRING '(' STRING_LITERAL ')'
  | property_qualifier_opt identifier_or_index RANGE_MOD_STRING '(' STRING_LITERAL ')'
  | property_qualifier_opt identifier_or_index RANGE_MOD_STRING '(' STRING_LITERAL ')' initializer
  ;
identifier_or_index: identifier | identifier '[' expr_top ']' ;
property_qualifier_opt: %empty { yy_fresh(&$$); } | GLOBAL | TKN_STATIC ;
functional_block_declaration: fblock_main fblock_name_section properties ';'
  | fblock_main fblock_name_section ';' ;
fblock_main: FBLOCK identifier AnyBrace fblock_member_list '}' ;
fblock_member_list: %empty { yy_fresh(&$$); } | fblock_member_list fblock_member ';' ;
fblock_member: identifier_or_index IMPLEMENTS identifier
  | identifier_or_index IMPLEMENTS '(' expr_top ')' identifier
  | DIRECTOR identifier
  ;
fblock_name_section: identifier_or_index | identifier_or_index EXTERNAL_NAME '(' STRING_LITERAL ')'
  | identifier_or_index EXTERNAL_NAME '(' expr_top ':' expr_top ')' ;
