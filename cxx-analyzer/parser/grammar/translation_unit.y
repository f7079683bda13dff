/* Translation unit and function definitions. */
file: external_definition_list | %empty { yy_fresh(&$$); } ;
external_definition_list: external_definition { cpath = ""; yy_end_external_definition(); }
  | external_definition_list external_definition { cpath = ""; yy_end_external_definition(); }
  ;
namespace_definition_list: %empty { yy_fresh(&$$); }
  | namespace_definition_list external_definition { yy_end_external_definition(); }
  ;
external_definition: declaration_specifiers ';' { yy_file_specifiers_only(&$1.ds); yy_fresh(&$$); }
  | opaque_enum_declaration { yy_fresh(&$$); lx_lookup_typename = 1; }
  | declaration_specifiers init_declarator_list ';' { yy_file_declaration(&$1.ds, &$2); yy_fresh(&$$); }
  | init_declarator_list ';' { yy_file_declaration(nullptr, &$1); yy_fresh(&$$); }
  | function_definition
  | function_definition_asm
  | namespace_item { yy_fresh(&$$); sem_count_statement(); lx_lookup_typename = 1; }
  | linkage_block { yy_fresh(&$$); sem_count_statement(); lx_lookup_typename = 1; }
  | template_declaration
  | template_function_definition
  | alias_declaration { yy_fresh(&$$); sem_count_statement(); lx_lookup_typename = 1; }
  | delayed_member_function
  | STATIC_ASSERT '(' constant_expr ',' constant_expr ')' ';' { yy_static_assert($3); yy_fresh(&$$); }
  | exists_clause '{' external_definition_list '}'
  | '[' { yy_fresh(&$$); lx_scan_asmbody('[', ']'); }
  | TKN_ASM '(' expression ')'
  | task_definition
  | properties
  | functional_block_declaration
  | ';'
  | error ';' { yy_fresh(&$$); yy_file_level_recovery(); }
  | error '}' { yy_fresh(&$$); yy_file_level_recovery(); }
  ;
function_definition: declarator_part declaration_list complete_params '{' statement_list '}' {
      yy_function_body_end(&$$, $1, &$2, nullptr, nullptr, $4, $5, $6, 1);
    }
  | declarator_part complete_params ':' member_initializer_list '{' statement_list '}' {
      yy_function_body_end(&$$, $1, nullptr, &$3, &$4, $5, $6, $7, 1);
    }
  | declarator_part complete_params function_try_block { yy_function_try_end(&$$, $1, $3); }
  | declarator_part complete_params RETURN expression semicolon_opt '{' statement_list '}' {
      yy_function_body_end(&$$, $1, nullptr, nullptr, nullptr, $6, $7, $8, 0);
    }
  | declarator_part error { yy_function_end(&$$, $1, nullptr, lx_pos, 0); }
  ;
function_definition_asm: TKN_ASM declarator_part declaration_list complete_params '{' {
      yy_reopen($2.head.outer_scope);
      lx_scan_asmbody('{', '}');
      yy_function_end(&$$, $2, &$3, $5.tok.pos, 1);
    }
  | storage_class_specifier TKN_ASM declarator_part declaration_list complete_params '{' {
      yy_reopen($3.head.outer_scope);
      lx_scan_asmbody('{', '}');
      yy_function_end(&$$, $3, &$4, $6.tok.pos, 1);
    }
  | TKN_ASM declarator_part declaration_list complete_params ';' { yy_function_end(&$$, $2, nullptr, lx_pos, 1); }
  | storage_class_specifier TKN_ASM declarator_part declaration_list complete_params ';' {
      yy_function_end(&$$, $3, nullptr, lx_pos, 1);
    }
  ;
complete_params: %empty { yy_fresh(&$$); yy_complete_params(); yy_skip_assembler_body(); } ;
declaration_list: %empty { yy_fresh(&$$); in_param_list = 1; }
  | declaration_list declaration { yy_kr_list_add(&$$, $2); }
  | declaration_list ELIPSIS
  ;
declarator_part: declarator { yy_function_head(&$$, nullptr, &$1); }
  | declarator virt_specifier { yy_function_head(&$$, nullptr, &$1); }
  | declaration_specifiers declarator { yy_function_head(&$$, &$1.ds, &$2); }
  | declaration_specifiers declarator virt_specifier { yy_function_head(&$$, &$1.ds, &$2); }
  ;
semicolon_opt: %empty { yy_fresh(&$$); } | ';' ;
