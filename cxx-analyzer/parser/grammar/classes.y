/* Class specifiers, class heads and base classes. */
aggr_head_identifier: Aggregate any_identifier { yy_class_head_named(&$$, &$2); } ;
aggregate_specifier: aggregate_head member_list '}' { yy_class_body_end(&$$, $1, $3); }
  | Aggregate any_identifier { yy_class_reference(&$$, $1, $2); }
  | Aggregate template_name {
      yy_fresh(&$$);
      $$.tok.type = st_add_typedecl(DK_RENAME);
      st_add_typeof($$.tok.type, $2.tok.def);
      $$.tok.type->pos = $2.tok.pos;
      $$.tok.expansion = yy_merge_expansion($1.aggr.expansion, $2.tok.expansion);
    }
  ;
AnyBrace: '{' | INITBRACE ;
aggregate_head: aggr_head_identifier FinalOpt AnyBrace { yy_class_head_complete(&$$, $3, 0); }
  | aggr_head_identifier FinalOpt base_spec_start base_spec AnyBrace {
      yy_inject_base_names($4);
      yy_class_head_complete(&$$, $5, 1);
    }
  | Aggregate ':' base_spec AnyBrace { yy_class_head_unnamed(&$$, $1, $2, 1); in_base_clause = 0; }
  | Aggregate AnyBrace { yy_class_head_unnamed(&$$, $1, $2, 0); }
  ;
FinalOpt: FINAL | %empty { yy_fresh(&$$); } ;
base_spec_start: ':' { in_base_clause = 1; } ;
base_spec: base_specifier { yy_base_list(&$$, nullptr, $1); }
  | base_specifier ELIPSIS { yy_base_list(&$$, nullptr, $1); }
  | base_spec ',' base_specifier { yy_base_list(&$$, &$1, $3); }
  | base_spec ',' base_specifier ELIPSIS { yy_base_list(&$$, &$1, $3); }
  ;
base_specifier: base_spec_name { yy_base_specifier(&$$, $1); }
  | access_specifier base_spec_name { yy_base_specifier(&$$, $2); }
  | VIRTUAL access_specifier base_spec_name { yy_base_specifier(&$$, $3); }
  | access_specifier VIRTUAL base_spec_name { yy_base_specifier(&$$, $3); }
  | VIRTUAL base_spec_name { yy_base_specifier(&$$, $2); }
  ;
base_spec_name: complete_class_name
  | typedef_name { lx_lookup_typename = 1; }
  | identifier { yy_base_name_identifier($1); }
  | identifier '<' { yy_base_name_template($1); ScanTemplateArgs(21, 2, nullptr); }
  | identifier '.' any_identifier { yy_base_name_unknown($1); }
  ;
access_specifier: PUBLIC { $$.tok.cv = 6; }
  | PRIVATE { $$.tok.cv = 5; }
  | PROTECTED { $$.tok.cv = 7; }
  | PROTECTED PRIVATE { $$.tok.cv = 5; }
  ;
Aggregate: TKN_CLASS { yy_class_key(&$$, $1, DK_CLASS, nullptr); }
  | STRUCT { yy_class_key(&$$, $1, DK_STRUCT, nullptr); }
  | UNION { yy_class_key(&$$, $1, DK_UNION, nullptr); }
  | TKN_CLASS ms_declspec_seq { yy_class_key(&$$, $1, DK_CLASS, &$2); }
  | STRUCT ms_declspec_seq { yy_class_key(&$$, $1, DK_STRUCT, &$2); }
  | UNION ms_declspec_seq { yy_class_key(&$$, $1, DK_UNION, &$2); }
  | VARIANT_STRUCT { yy_class_key(&$$, $1, DK_STRUCT, nullptr); lx_lookup_typename = 1; }
  | VARIANT_UNION { yy_class_key(&$$, $1, DK_UNION, nullptr); lx_lookup_typename = 1; }
  ;
member_list: %empty { yy_fresh(&$$); }
  | member_list access_specifier ':' { sem_cur_access = $2.tok.cv; }
  | member_list member_declaration { gen_complete_frefs(nullptr, 1, nullptr); }
  ;
