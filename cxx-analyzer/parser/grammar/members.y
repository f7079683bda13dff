/* Member declarations and delayed member-function bodies. */
member_declaration: declaration_specifiers member_declarator_list ';' { yy_member_declaration(&$1.ds, $2); yy_fresh(&$$); }
  | member_declarator_list ';' { yy_member_declaration(nullptr, $1); yy_fresh(&$$); }
  | declaration_specifiers ';' { yy_member_specifiers_only(&$1.ds); yy_fresh(&$$); }
  | function_definition_starter {
      gen_complete_frefs(cur_function, 1, nullptr);
      cur_function = prev_function;
      prev_function = nullptr;
      sem_count_statement();
      yy_fresh(&$$);
      lx_lookup_typename = 5;
    }
  | namespace_item { yy_fresh(&$$); sem_count_statement(); lx_lookup_typename = 5; }
  | template_declaration { yy_fresh(&$$); lx_lookup_typename = 5; }
  | template_function_definition_starter { yy_fresh(&$$); sem_count_statement(); lx_lookup_typename = 5; }
  | alias_declaration { yy_fresh(&$$); sem_count_statement(); lx_lookup_typename = 5; }
  | opaque_enum_declaration { yy_fresh(&$$); sem_count_statement(); lx_lookup_typename = 5; }
  | STATIC_ASSERT '(' constant_expr ',' constant_expr ')' ';' { yy_static_assert($3); yy_fresh(&$$); lx_lookup_typename = 5; }
  | declaration_specifiers declarator initializer AnyBrace { yy_member_head_with_body(&$$, &$1.ds, &$2, $4); }
  | exists_clause '{' member_list '}'
  | attribute_specifier
  | ';' { yy_fresh(&$$); lx_lookup_typename = 5; }
  | error ';' { yy_member_error(); yy_fresh(&$$); }
  ;
attribute_specifier_seq: %empty { yy_fresh(&$$); }
  | attribute_specifier_seq attribute_specifier
  | attribute_specifier_seq alignment_specifier
  ;
attribute_specifier: '[' { lx_scan_asmbody('[', ']'); } ;
alignment_specifier: ALIGNAS '(' type_name ')'
  | ALIGNAS '(' type_name ELIPSIS ')'
  | ALIGNAS '(' expr_top ')'
  | ALIGNAS '(' expr_top ELIPSIS ')'
  ;
member_declarator_list: member_declarator { yy_decl_list_start(&$$, &$1); }
  | member_declarator_list ',' member_declarator { yy_decl_list_add(&$$, &$3); }
  ;
member_declarator: declarator { $$.decl.bit_width = 0; $$.decl.init_kind = 0; lx_lookup_typename = 0; }
  | declarator virt_specifier { $$.decl.bit_width = 0; $$.decl.init_kind = 0; lx_lookup_typename = 0; }
  | declarator initializer { $$.decl.bit_width = 0; yy_declarator_initializer(&$$, $2); }
  | declarator virt_specifier initializer { $$.decl.bit_width = 0; yy_declarator_initializer(&$$, $3); }
  | ':' constant_expr { yy_bitfield_declarator(&$$, nullptr, $1, $2); }
  | identifier_mbr ':' constant_expr { yy_bitfield_declarator(&$$, &$1, $2, $3); }
  ;
virt_specifier: FINAL | OVERRIDE | FINAL OVERRIDE | OVERRIDE FINAL | TKN_NEW ;
function_definition_starter: declarator_part complete_params '{' {
      yy_reopen($1.head.outer_scope);
      lx_scan_fctbody('{', cur_function);
      yy_fresh(&$$);
      lx_lookup_typename = 1;
    }
  | declarator_part complete_params ':' {
      yy_reopen($1.head.outer_scope);
      lx_scan_fctbody(':', cur_function);
      yy_fresh(&$$);
      lx_lookup_typename = 1;
    }
  | declarator_part complete_params TRY {
      yy_reopen($1.head.outer_scope);
      lx_scan_fctbody(tok::TRY, cur_function);
      yy_fresh(&$$);
      lx_lookup_typename = 1;
    }
  ;
delayed_member_function: dmf_head '{' statement_list '}' { yy_delayed_body_end(&$$, $1, nullptr, nullptr, $2, $3, $4, 1); }
  | dmf_head ':' member_initializer_list '{' statement_list '}' {
      yy_delayed_body_end(&$$, $1, &$2, &$3, $4, $5, $6, 1);
    }
  | dmf_head function_try_block { yy_delayed_try_end(&$$, $1, $2); }
  | dmf_head RETURN expression semicolon_opt '{' statement_list '}' {
      yy_delayed_body_end(&$$, $1, nullptr, nullptr, $5, $6, $7, 0);
    }
  | dmf_head error { yy_reopen($1.head.outer_scope); yy_fresh(&$$); lx_lookup_typename = 1; }
  ;
dmf_head: SPECIAL_TOKEN { yy_delayed_function_head(&$$, $1); } ;
