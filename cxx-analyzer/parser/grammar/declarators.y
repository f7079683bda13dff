/* Declarators, pointers and Microsoft modifiers. */
declarator: declarator2 { lx_lookup_typename = 1; yy_init_path_reset(); }
  | pointer declarator { yy_pointer_declarator(&$$, $1, $2); }
  ;
declarator2: Name { yy_name_declarator(&$$, $1.tok); }
  | ELIPSIS Name { yy_pack_declarator(&$$, $1.tok); }
  | '(' declarator ')' {
      $$ = $2;
      $$.decl.expansion = $1.tok.expansion;
    }
  | declarator2 dimension { yy_array_declarator(&$$, $2); }
  | declarator3 ')' func_modifiers { yy_function_declarator(&$$, &$3); }
  | declarator3 parameter_type_list ')' func_modifiers { yy_function_declarator(&$$, &$4); }
  | declarator3 parameter_identifier_list ')' { yy_function_declarator(&$$, nullptr); }
  ;
declarator3: declarator2 '(' { yy_open_parameter_scope(&$$); }
  | declarator2 '<' template_arg_list '>' '(' { yy_open_parameter_scope(&$$); }
  ;
dimension: start_index ']' { yy_dimension(&$$, $1, nullptr); }
  | start_index constant_expr ']' { yy_dimension(&$$, $1, &$2); }
  | start_index simple_type_name identifier ']' { yy_dimension(&$$, $1, nullptr); }
  | start_index TKN_CONST simple_type_name identifier ']' { yy_dimension(&$$, $1, nullptr); }
  | start_index simple_type_name '*' identifier ']' { yy_dimension(&$$, $1, nullptr); }
  ;
start_index: '[' {
      yy_fresh(&$$);
      $$.dim.prev_code = static_cast<int16_t>(lx_lookup_typename);
      lx_lookup_typename = 1;
    }
  ;
pointer: '*' type_qualifier_list { yy_pointer(&$$, DK_POINTER, $2, 0); }
  | '&' type_qualifier_list { yy_pointer(&$$, DK_REFERENCE, $2, 0); }
  | AND_OP type_qualifier_list { yy_pointer(&$$, DK_REFERENCE, $2, 0); }
  | SCOPE_OP_PTR type_qualifier_list { yy_pointer(&$$, DK_POINTER, $2, 1); }
  | '^' type_qualifier_list { yy_pointer(&$$, DK_POINTER, $2, 0); }
  | '%' type_qualifier_list { yy_pointer(&$$, DK_POINTER, $2, 0); }
  ;
func_modifiers: type_qualifier_list
  | type_qualifier_list throw_or_noexcept
  | type_qualifier_list trailing_return_type
  | type_qualifier_list throw_or_noexcept trailing_return_type
  ;
/* A function's throw(...) or noexcept clause: read, and its value dropped. */
throw_or_noexcept: THROW '(' ')' | THROW '(' template_arg_list ')' | THROW '(' ELIPSIS ')' | NOEXCEPT
  | NOEXCEPT '(' constant_expr ')' ;
trailing_return_type: PTR_OP declaration_specifiers | PTR_OP declaration_specifiers abstract_declarator ;
ms_modifier: BASED '(' expression ')' { yy_fresh(&$$); }
  | BASED '(' TKN_VOID ')' { yy_fresh(&$$); }
  | TKN_CDECL { yy_fresh(&$$); }
  | ms_declspec
  | TKN_EXPORT { yy_fresh(&$$); }
  | TKN_FAR { yy_fresh(&$$); }
  | FAST_CALL { yy_fresh(&$$); }
  | FORTRAN { yy_fresh(&$$); }
  | TKN_HUGE { yy_fresh(&$$); }
  | INTERRUPT1 { yy_fresh(&$$); }
  | LOADDS { yy_fresh(&$$); }
  | TKN_NEAR { yy_fresh(&$$); }
  | TKN_PASCAL { yy_fresh(&$$); }
  | SAVEREGS { yy_fresh(&$$); }
  | INTERRUPT1 '[' constant_expr ']' { yy_fresh(&$$); }
  | CCR_MASK '[' constant_expr ']' { yy_fresh(&$$); }
  ;
ms_declspec: DECLSPEC '(' ms_declspec_items ')' { $$ = $3; $$.ds.expansion = $4.tok.expansion; } ;
ms_declspec_seq_opt: %empty { yy_fresh(&$$); } | ms_declspec_seq ;
ms_declspec_seq: ms_declspec | ms_declspec_seq ms_declspec { yy_declspec_seq_add(&$$, $2); } ;
ms_declspec_items: %empty { yy_fresh(&$$); } | ms_declspec_items ms_declspec_item { yy_declspec_items_add(&$$, $2); } ;
ms_declspec_item: any_identifier { yy_declspec_item(&$$, $1, nullptr, nullptr, nullptr, nullptr); }
  | any_identifier '(' identifier '=' any_identifier ')' { yy_declspec_item(&$$, $1, &$3, &$5, nullptr, nullptr); }
  | any_identifier '(' identifier '=' any_identifier ',' identifier '=' any_identifier ')' {
      yy_declspec_item(&$$, $1, &$3, &$5, &$7, &$9);
    }
  | any_identifier '(' ')' { yy_fresh(&$$); }
  | any_identifier '(' conditional_expr ')' { yy_fresh(&$$); }
  ;
type_qualifier_list: %empty { yy_fresh(&$$); }
  | type_qualifier_list type_qualifier { $$.tok.cv = static_cast<uint8_t>(sem_merge_mode($1.tok.cv, $2.tok.cv)); }
  | type_qualifier_list ms_modifier
  ;
