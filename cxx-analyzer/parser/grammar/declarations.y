/* Declarations and declaration specifiers. */
declaration: declaration_specifiers ';' { yy_fresh(&$$); lx_lookup_typename = 1; }
  | declaration_specifiers init_declarator_list ';' { yy_fresh(&$$); lx_lookup_typename = 1; }
  | linkage_specification { yy_fresh(&$$); lx_lookup_typename = 1; }
  | namespace_item { yy_fresh(&$$); lx_lookup_typename = 1; }
  | alias_declaration { yy_fresh(&$$); lx_lookup_typename = 1; }
  | opaque_enum_declaration { yy_fresh(&$$); lx_lookup_typename = 1; }
  | STATIC_ASSERT '(' constant_expr ',' constant_expr ')' ';' { yy_fresh(&$$); lx_lookup_typename = 1; }
  | error ';' {
      yy_skipped_token();
      yy_fresh(&$$);
      in_base_clause = 0;
      lx_lookup_typename = 1;
    }
  ;
declaration_specifiers: declaration_specifier | declaration_specifier declaration_specifiers ;
declaration_specifier: storage_class_specifier { yy_fresh(&$$); }
  | type_specifier { yy_fresh(&$$); }
  | type_qualifier { yy_fresh(&$$); }
  | ms_modifier { yy_fresh(&$$); }
  | alignment_specifier { yy_fresh(&$$); }
  ;
init_declarator_list: init_declarator { yy_fresh(&$$); }
  | init_declarator_list ',' init_declarator
  ;
init_declarator: declarator { lx_lookup_typename = 0; }
  | declarator initializer { lx_lookup_typename = 0; }
  | declarator asm_statement { lx_lookup_typename = 0; }
  | declarator asm_statement initializer { lx_lookup_typename = 0; }
  | declarator properties { lx_lookup_typename = 0; }
  | declarator initializer properties { lx_lookup_typename = 0; }
  ;
storage_class_specifier: TYPEDEF { yy_fresh(&$$); }
  | FRIEND { yy_fresh(&$$); }
  | TKN_INLINE { yy_fresh(&$$); }
  | OVERLOAD { yy_fresh(&$$); }
  | MUTABLE { yy_fresh(&$$); }
  | THREAD_LOCAL { yy_fresh(&$$); }
  | EXPLICIT { yy_fresh(&$$); }
  | GLOBALREF { yy_fresh(&$$); }
  | GLOBALDEF vms_globaldef_sect { yy_fresh(&$$); }
  | ALIGN '(' identifier ')' { yy_fresh(&$$); }
  | VIRTUAL { yy_fresh(&$$); }
  | TKN_EXTERN { yy_fresh(&$$); }
  | GLOBALVAL { yy_fresh(&$$); }
  | TKN_STATIC { yy_fresh(&$$); }
  | AUTO { yy_fresh(&$$); }
  | REGISTER { yy_fresh(&$$); }
  | CONSTEXPR { yy_fresh(&$$); }
  ;
vms_globaldef_sect: %empty { yy_fresh(&$$); } | '{' STRING_LITERAL '}' ;
template_argument_list: template_argument | template_argument_list ',' template_argument | %empty { yy_fresh(&$$); } ;
template_argument: TKN_CLASS any_identifier_opt { yy_fresh(&$$); }
  | TKN_CLASS ELIPSIS any_identifier_opt { yy_fresh(&$$); }
  | TKN_CLASS any_identifier_opt '=' type_name { yy_fresh(&$$); }
  | TKN_CLASS any_identifier_opt '=' identifier { yy_fresh(&$$); }
  | TKN_TYPENAME any_identifier_opt { yy_fresh(&$$); }
  | TKN_TYPENAME ELIPSIS any_identifier_opt { yy_fresh(&$$); }
  | TKN_TYPENAME any_identifier_opt '=' type_name { yy_fresh(&$$); }
  | TKN_TYPENAME any_identifier_opt '=' identifier { yy_fresh(&$$); }
  | TEMPLATE '<' template_argument_list '>' TKN_CLASS any_identifier_opt { yy_fresh(&$$); }
  | TEMPLATE '<' template_argument_list '>' TKN_CLASS ELIPSIS any_identifier_opt { yy_fresh(&$$); }
  | TEMPLATE '<' template_argument_list '>' TKN_CLASS any_identifier_opt '=' any_identifier { yy_fresh(&$$); }
  | identifier { yy_fresh(&$$); }
  | template_parameter_declaration { yy_fresh(&$$); }
  | error
  ;
any_identifier_opt: any_identifier | %empty { yy_fresh(&$$); } ;
type_specifier: simple_type_name { lx_lookup_typename = 0; }
  | aggregate_specifier { lx_lookup_typename = 0; }
  | enum_specifier { lx_lookup_typename = 0; }
  | elaborated_type_specifier { lx_lookup_typename = 0; }
  ;
simple_type_name: TKN_CHAR { lx_lookup_typename = -1; }
  | TKN_SHORT { lx_lookup_typename = -1; }
  | TKN_INT { lx_lookup_typename = -1; }
  | TKN_SIGNED { lx_lookup_typename = -1; }
  | TKN_BOOL { lx_lookup_typename = -1; }
  | CHAR16_T { lx_lookup_typename = -1; }
  | CHAR32_T { lx_lookup_typename = -1; }
  | WCHAR_T { lx_lookup_typename = -1; }
  | TKN_LONG { lx_lookup_typename = -1; }
  | TKN_UNSIGNED { lx_lookup_typename = -1; }
  | TKN_FLOAT { lx_lookup_typename = -1; }
  | TKN_DOUBLE { lx_lookup_typename = -1; }
  | TKN_VOID { lx_lookup_typename = -1; }
  | SEGMENT { lx_lookup_typename = -1; }
  | typedef_name { lx_lookup_typename = -1; }
  | complete_class_name { lx_lookup_typename = -1; }
  | DECLTYPE '(' nested_expr ')' { lx_lookup_typename = -1; }
  | DECLTYPE '(' type_name ')' { lx_lookup_typename = -1; }
  | AUTO_C11 { lx_lookup_typename = -1; }
  ;
type_qualifier: TKN_CONST | TKN_VOLATILE | NOSHARE | TKN_READONLY ;
elaborated_type_specifier: TKN_TYPENAME any_identifier { lx_lookup_typename = -1; }
  | TKN_TYPENAME any_identifier '<' template_arg_list '>' { lx_lookup_typename = -1; }
  | TKN_TYPENAME DECLTYPE '(' expression ')' { lx_lookup_typename = -1; }
  | TKN_TYPENAME DECLTYPE '(' expression ')' any_identifier { lx_lookup_typename = -1; }
  ;
