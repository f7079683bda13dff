/* Translation unit and function definitions. */
file: external_definition_list | %empty { yy_fresh(&$$); } ;
external_definition_list: external_definition { yy_end_external_definition(); }
  | external_definition_list external_definition { yy_end_external_definition(); }
  ;
namespace_definition_list: %empty { yy_fresh(&$$); }
  | namespace_definition_list external_definition { yy_end_external_definition(); }
  ;
external_definition: declaration_specifiers ';' { yy_fresh(&$$); lx_lookup_typename = 1; }
  | opaque_enum_declaration { yy_fresh(&$$); lx_lookup_typename = 1; }
  | declaration_specifiers init_declarator_list ';' { yy_fresh(&$$); lx_lookup_typename = 1; }
  | init_declarator_list ';' { yy_fresh(&$$); lx_lookup_typename = 1; }
  | function_definition
  | function_definition_asm
  | namespace_item { yy_fresh(&$$); lx_lookup_typename = 1; }
  | linkage_specification { yy_fresh(&$$); lx_lookup_typename = 1; }
  | template_declaration
  | template_function_definition
  | alias_declaration { yy_fresh(&$$); lx_lookup_typename = 1; }
  | delayed_member_function
  | STATIC_ASSERT '(' constant_expr ',' constant_expr ')' ';' { yy_fresh(&$$); lx_lookup_typename = 1; }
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
      yy_reopen($1.head.outer_scope);
      yy_fresh(&$$);
      lx_lookup_typename = 1;
    }
  | declarator_part complete_params ':' member_initializer_list '{' statement_list '}' {
      yy_reopen($1.head.outer_scope);
      yy_fresh(&$$);
      lx_lookup_typename = 1;
    }
  | declarator_part complete_params function_try_block {
      yy_reopen($1.head.outer_scope);
      yy_fresh(&$$);
      lx_lookup_typename = 1;
    }
  | declarator_part complete_params RETURN expression semicolon_opt '{' statement_list '}' {
      yy_reopen($1.head.outer_scope);
      yy_fresh(&$$);
      lx_lookup_typename = 1;
    }
  | declarator_part error {
      yy_reopen($1.head.outer_scope);
      yy_fresh(&$$);
      lx_lookup_typename = 1;
    }
  ;
function_definition_asm: TKN_ASM declarator_part declaration_list complete_params '{' {
      yy_reopen($2.head.outer_scope);
      yy_fresh(&$$);
    }
  | storage_class_specifier TKN_ASM declarator_part declaration_list complete_params '{' {
      yy_reopen($3.head.outer_scope);
      yy_fresh(&$$);
    }
  | TKN_ASM declarator_part declaration_list complete_params ';' {
      yy_reopen($2.head.outer_scope);
      yy_fresh(&$$);
    }
  | storage_class_specifier TKN_ASM declarator_part declaration_list complete_params ';' {
      yy_reopen($3.head.outer_scope);
      yy_fresh(&$$);
    }
  ;
complete_params: %empty { yy_fresh(&$$); in_param_list = 0; yy_skip_assembler_body(); } ;
declaration_list: %empty { yy_fresh(&$$); in_param_list = 1; }
  | declaration_list declaration
  | declaration_list ELIPSIS
  ;
declarator_part: declarator { yy_fresh(&$$); $$.head.outer_scope = st_current_scope(); }
  | declarator virt_specifier { yy_fresh(&$$); $$.head.outer_scope = st_current_scope(); }
  | declaration_specifiers declarator { yy_fresh(&$$); $$.head.outer_scope = st_current_scope(); }
  | declaration_specifiers declarator virt_specifier { yy_fresh(&$$); $$.head.outer_scope = st_current_scope(); }
  ;
semicolon_opt: %empty { yy_fresh(&$$); } | ';' ;
