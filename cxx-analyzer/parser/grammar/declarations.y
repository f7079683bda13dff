/* Declarations and declaration specifiers. */
declaration: declaration_specifiers ';' { yy_declaration_without_declarators(&$$, &$1.ds); }
  | declaration_specifiers init_declarator_list ';' { yy_declaration(&$$, &$1.ds, $2); }
  | linkage_block { yy_fresh(&$$); $$.stmt.pos = lx_pos; sem_count_statement(); lx_lookup_typename = 1; }
  | namespace_item { yy_fresh(&$$); $$.stmt.pos = lx_pos; sem_count_statement(); lx_lookup_typename = 1; }
  | alias_declaration {
      defn* alias = $1.tok.def;
      const PoolNode* expansion = $1.tok.expansion;
      yy_fresh(&$$);
      $$.stmt.pos = lx_pos;
      $$.stmt.last_def = alias;
      $$.stmt.expansion = expansion;
      sem_count_statement();
      lx_lookup_typename = 1;
    }
  | opaque_enum_declaration { yy_fresh(&$$); $$.stmt.pos = lx_pos; sem_count_statement(); lx_lookup_typename = 1; }
  | STATIC_ASSERT '(' constant_expr ',' constant_expr ')' ';' { yy_static_assert($3); yy_fresh(&$$); $$.stmt.pos = lx_pos; }
  | error ';' {
      yy_skipped_token();
      yy_fresh(&$$);
      $$.stmt.pos = lx_pos;
      in_base_clause = 0;
      lx_lookup_typename = 1;
    }
  ;
declaration_specifiers: declaration_specifier
  | declaration_specifier declaration_specifiers { yy_merge_specifiers(&$$, $1, $2); }
  ;
declaration_specifier: storage_class_specifier { yy_spec_from_storage(&$$); }
  | type_specifier { yy_spec_from_type(&$$); }
  | type_qualifier { yy_spec_from_qualifier(&$$); }
  | ms_modifier { yy_spec_from_modifier(&$$); }
  | alignment_specifier { yy_spec_empty(&$$, $1.tok.expansion); }
  ;
init_declarator_list: init_declarator { yy_decl_list_start(&$$, &$1); }
  | init_declarator_list ',' init_declarator { yy_decl_list_add(&$$, &$3); }
  ;
init_declarator: declarator { $$.decl.init_kind = 0; $$.decl.init_flow = nullptr; lx_lookup_typename = 0; }
  | declarator initializer { yy_declarator_initializer(&$$, $2); }
  | declarator asm_statement { $$.decl.init_kind = 0; lx_lookup_typename = 0; }
  | declarator asm_statement initializer { yy_declarator_initializer(&$$, $3); }
  | declarator properties { $$.decl.init_kind = 0; $$.decl.init_flow = nullptr; lx_lookup_typename = 0; }
  | declarator initializer properties { yy_declarator_initializer(&$$, $2); }
  ;
storage_class_specifier: TYPEDEF { yy_storage_class(&$$, 0, 1); }
  | FRIEND { yy_storage_class(&$$, 9, 0); }
  | TKN_INLINE { yy_storage_class(&$$, 0, 0); }
  | OVERLOAD { yy_storage_class(&$$, 0, 0); }
  | MUTABLE { yy_storage_class(&$$, 0, 0); }
  | THREAD_LOCAL { yy_storage_class(&$$, 0, 0); }
  | EXPLICIT { yy_storage_class(&$$, 0, 0); }
  | GLOBALREF { yy_storage_class(&$$, 0, 0); }
  | GLOBALDEF vms_globaldef_sect { yy_storage_class(&$$, 0, 0); }
  | ALIGN '(' identifier ')' { yy_storage_class(&$$, 0, 0); }
  | VIRTUAL { yy_storage_class(&$$, 8, 0); }
  | TKN_EXTERN { yy_storage_class(&$$, 1, 0); }
  | GLOBALVAL { yy_storage_class(&$$, 1, 0); }
  | TKN_STATIC { yy_storage_class(&$$, 2, 0); }
  | AUTO { yy_storage_class(&$$, 3, 0); }
  | REGISTER { yy_storage_class(&$$, 4, 0); }
  | CONSTEXPR { yy_storage_class(&$$, 10, 0); }
  ;
vms_globaldef_sect: %empty { yy_fresh(&$$); } | '{' STRING_LITERAL '}' ;
template_argument_list: template_argument | template_argument_list ',' template_argument | %empty { yy_fresh(&$$); } ;
template_argument: TKN_CLASS any_identifier_opt { yy_template_type_param(&$$, $2, nullptr); }
  | TKN_CLASS ELIPSIS any_identifier_opt { yy_template_type_param(&$$, $3, nullptr); }
  | TKN_CLASS any_identifier_opt '=' type_name { yy_template_type_param(&$$, $2, &$4); }
  | TKN_CLASS any_identifier_opt '=' identifier { yy_template_type_param(&$$, $2, nullptr); }
  | TKN_TYPENAME any_identifier_opt { yy_template_type_param(&$$, $2, nullptr); }
  | TKN_TYPENAME ELIPSIS any_identifier_opt { yy_template_type_param(&$$, $3, nullptr); }
  | TKN_TYPENAME any_identifier_opt '=' type_name { yy_template_type_param(&$$, $2, &$4); }
  | TKN_TYPENAME any_identifier_opt '=' identifier { yy_template_type_param(&$$, $2, nullptr); }
  | TEMPLATE '<' template_argument_list '>' TKN_CLASS any_identifier_opt { yy_template_type_param(&$$, $6, nullptr); }
  | TEMPLATE '<' template_argument_list '>' TKN_CLASS ELIPSIS any_identifier_opt { yy_template_type_param(&$$, $7, nullptr); }
  | TEMPLATE '<' template_argument_list '>' TKN_CLASS any_identifier_opt '=' any_identifier {
      yy_template_type_param(&$$, $6, nullptr);
      if ($8.tok.def && $8.tok.def->kind == DK_TAG) gen_typeref($8.tok.def, nullptr, $8.tok.pos);
    }
  | identifier { yy_template_type_param(&$$, $1, nullptr); }
  | template_parameter_declaration { yy_fresh(&$$); sem_count_statement(); }
  | error
  ;
any_identifier_opt: any_identifier | %empty { yy_fresh(&$$); } ;
type_specifier: simple_type_name { lx_lookup_typename = 0; }
  | aggregate_specifier { lx_lookup_typename = 0; }
  | enum_specifier { lx_lookup_typename = 0; }
  | elaborated_type_specifier { lx_lookup_typename = 0; }
  ;
simple_type_name: TKN_CHAR { yy_keyword_type(&$$, DK_CHAR); }
  | TKN_SHORT { yy_keyword_type(&$$, DK_SHORT); }
  | TKN_INT { yy_keyword_type(&$$, DK_INT); }
  | TKN_SIGNED { yy_keyword_type(&$$, DK_INT); }
  | TKN_BOOL { yy_keyword_type(&$$, DK_BOOL); }
  | CHAR16_T { yy_keyword_type(&$$, DK_WCHAR_T); }
  | CHAR32_T { yy_keyword_type(&$$, DK_WCHAR_T); }
  | WCHAR_T { yy_keyword_type(&$$, DK_WCHAR_T); }
  | TKN_LONG { yy_keyword_type(&$$, DK_LONG); }
  | TKN_UNSIGNED { yy_keyword_type(&$$, DK_UINT); }
  | TKN_FLOAT { yy_keyword_type(&$$, DK_FLOAT); }
  | TKN_DOUBLE { yy_keyword_type(&$$, DK_DOUBLE); }
  | TKN_VOID { yy_keyword_type(&$$, DK_VOID); }
  | SEGMENT { yy_keyword_type(&$$, DK_VOID); }
  | typedef_name { yy_named_type(&$$); }
  | complete_class_name { yy_named_type(&$$); }
  | DECLTYPE '(' nested_expr ')' { yy_decltype_expr(&$$, $1, $3); }
  | DECLTYPE '(' type_name ')' { yy_decltype_type(&$$, $1, $3); }
  | AUTO_C11 { yy_auto_type(&$$); }
  ;
type_qualifier: TKN_CONST { yy_qualifier(&$$, 1); }
  | TKN_VOLATILE { yy_qualifier(&$$, 2); }
  | NOSHARE { yy_qualifier(&$$, 0); }
  | TKN_READONLY { yy_qualifier(&$$, 0); }
  ;
elaborated_type_specifier: TKN_TYPENAME any_identifier { yy_typename_type(&$$, $1, &$2, 1); }
  | TKN_TYPENAME any_identifier '<' template_arg_list '>' { yy_typename_type(&$$, $1, &$2, 1); }
  | TKN_TYPENAME DECLTYPE '(' expression ')' { yy_typename_type(&$$, $1, &$4, 2); }
  | TKN_TYPENAME DECLTYPE '(' expression ')' any_identifier { yy_typename_type(&$$, $1, nullptr, 3); }
  ;
