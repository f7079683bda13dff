/* Class specifiers, class heads and base classes. */
aggr_head_identifier: Aggregate any_identifier { lx_lookup_typename = 1; } ;
aggregate_specifier: aggregate_head member_list '}' { yy_fresh(&$$); }
  | Aggregate any_identifier { yy_fresh(&$$); }
  | Aggregate template_name { yy_fresh(&$$); }
  ;
AnyBrace: '{' | INITBRACE ;
aggregate_head: aggr_head_identifier FinalOpt AnyBrace { lx_lookup_typename = 5; }
  | aggr_head_identifier FinalOpt base_spec_start base_spec AnyBrace { lx_lookup_typename = 5; in_base_clause = 0; }
  | Aggregate ':' base_spec AnyBrace { lx_lookup_typename = 5; in_base_clause = 0; }
  | Aggregate AnyBrace { lx_lookup_typename = 5; }
  ;
FinalOpt: FINAL | %empty { yy_fresh(&$$); } ;
base_spec_start: ':' { in_base_clause = 1; } ;
base_spec: base_specifier { yy_fresh(&$$); }
  | base_specifier ELIPSIS { yy_fresh(&$$); }
  | base_spec ',' base_specifier
  | base_spec ',' base_specifier ELIPSIS
  ;
base_specifier: base_spec_name { yy_fresh(&$$); }
  | access_specifier base_spec_name { yy_fresh(&$$); }
  | VIRTUAL access_specifier base_spec_name { yy_fresh(&$$); }
  | access_specifier VIRTUAL base_spec_name { yy_fresh(&$$); }
  | VIRTUAL base_spec_name { yy_fresh(&$$); }
  ;
base_spec_name: complete_class_name
  | typedef_name { lx_lookup_typename = 1; }
  | identifier
  | identifier '<' { ScanTemplateArgs(21, 2, nullptr); }
  | identifier '.' any_identifier
  ;
access_specifier: PUBLIC | PRIVATE | PROTECTED | PROTECTED PRIVATE ;
Aggregate: TKN_CLASS { yy_fresh(&$$); }
  | STRUCT { yy_fresh(&$$); }
  | UNION { yy_fresh(&$$); }
  | TKN_CLASS ms_declspec_seq { yy_fresh(&$$); }
  | STRUCT ms_declspec_seq { yy_fresh(&$$); }
  | UNION ms_declspec_seq { yy_fresh(&$$); }
  | VARIANT_STRUCT { yy_fresh(&$$); lx_lookup_typename = 1; }
  | VARIANT_UNION { yy_fresh(&$$); lx_lookup_typename = 1; }
  ;
member_list: %empty { yy_fresh(&$$); }
  | member_list access_specifier ':'
  | member_list member_declaration
  ;
