/* Member declarations and delayed member-function bodies. */
member_declaration: declaration_specifiers member_declarator_list ';' { yy_fresh(&$$); lx_lookup_typename = 5; }
  | member_declarator_list ';' { yy_fresh(&$$); lx_lookup_typename = 5; }
  | declaration_specifiers ';' { yy_fresh(&$$); lx_lookup_typename = 5; }
  | function_definition_starter { yy_fresh(&$$); lx_lookup_typename = 5; }
  | namespace_item { yy_fresh(&$$); lx_lookup_typename = 5; }
  | template_declaration { yy_fresh(&$$); lx_lookup_typename = 5; }
  | template_function_definition_starter { yy_fresh(&$$); lx_lookup_typename = 5; }
  | alias_declaration { yy_fresh(&$$); lx_lookup_typename = 5; }
  | opaque_enum_declaration { yy_fresh(&$$); lx_lookup_typename = 5; }
  | STATIC_ASSERT '(' constant_expr ',' constant_expr ')' ';' { yy_fresh(&$$); lx_lookup_typename = 5; }
  | declaration_specifiers declarator initializer AnyBrace { yy_fresh(&$$); lx_scan_fctbody('{', cur_function); }
  | exists_clause '{' member_list '}'
  | attribute_specifier
  | ';' { yy_fresh(&$$); lx_lookup_typename = 5; }
  | error ';' {
      yy_skipped_token();
      yy_fresh(&$$);
      in_base_clause = 0;
      lx_lookup_typename = 5;
    }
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
member_declarator_list: member_declarator { yy_fresh(&$$); }
  | member_declarator_list ',' member_declarator
  ;
member_declarator: declarator { lx_lookup_typename = 0; }
  | declarator virt_specifier { lx_lookup_typename = 0; }
  | declarator initializer { lx_lookup_typename = 0; }
  | declarator virt_specifier initializer { lx_lookup_typename = 0; }
  | ':' constant_expr { yy_fresh(&$$); lx_lookup_typename = 0; }
  | identifier_mbr ':' constant_expr { yy_fresh(&$$); lx_lookup_typename = 0; }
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
delayed_member_function: dmf_head '{' statement_list '}' { yy_fresh(&$$); lx_lookup_typename = 1; }
  | dmf_head ':' member_initializer_list '{' statement_list '}' { yy_fresh(&$$); lx_lookup_typename = 1; }
  | dmf_head function_try_block { yy_fresh(&$$); lx_lookup_typename = 1; }
  | dmf_head RETURN expression semicolon_opt '{' statement_list '}' { yy_fresh(&$$); lx_lookup_typename = 1; }
  | dmf_head error { yy_fresh(&$$); lx_lookup_typename = 1; }
  ;
dmf_head: SPECIAL_TOKEN ;
