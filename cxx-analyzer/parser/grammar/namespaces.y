/* Namespaces, using declarations and enumerations. */
namespace_item: namespace_definition | namespace_alias_definition | using_declaration | using_directive ;
namespace_definition: namespace_head AnyBrace namespace_definition_list '}' {
      yy_namespace_definition($1, 0);
      yy_fresh(&$$);
    }
  | TKN_INLINE namespace_head AnyBrace namespace_definition_list '}' {
      yy_namespace_definition($2, 1);
      yy_fresh(&$$);
    }
  ;
namespace_head: NAMESPACE any_identifier { yy_namespace_head(&$$, &$2); }
  | NAMESPACE { yy_namespace_head_unnamed(&$$); }
  ;
namespace_alias_definition: NAMESPACE any_identifier '=' any_identifier ';' {
      yy_namespace_alias($2, $4);
      yy_fresh(&$$);
    }
  ;
using_declaration: TKN_USING any_identifier ';' { yy_using_declaration($2); yy_fresh(&$$); }
  | TKN_USING TKN_TYPENAME SCOPE_OP any_identifier ';' { yy_using_typedef($4, 0); yy_fresh(&$$); }
  | TKN_USING SCOPE_OP any_identifier ';' { yy_using_typedef($3, 2); yy_fresh(&$$); }
  | TKN_USING TKN_TYPENAME any_identifier ';' { yy_using_typedef($3, 0); yy_fresh(&$$); }
  | TKN_USING operator_function_name ';' { yy_using_declaration($2); yy_fresh(&$$); }
  | TKN_USING conversion_function_name ';' { yy_using_declaration($2); yy_fresh(&$$); }
  ;
using_directive: TKN_USING NAMESPACE any_identifier ';' { yy_using_directive($3); yy_fresh(&$$); }
  | TKN_USING NAMESPACE SCOPE_OP any_identifier ';'
  ;
enum_specifier: ENUM ms_declspec_seq_opt AnyBrace { yy_fresh(&$$); yy_enum_start(0, nullptr, nullptr, 1, $1.tok.pos); }
      enumerator_list '}' { yy_enum_end(&$$, $1, nullptr, 1, nullptr, nullptr); }
  | ENUM ms_declspec_seq_opt any_identifier AnyBrace { yy_fresh(&$$); yy_enum_start(0, nullptr, &$3, 0, $1.tok.pos); }
      enumerator_list '}' { yy_enum_end(&$$, $1, &$3, 2, nullptr, nullptr); }
  | ENUM ms_declspec_seq_opt any_identifier { yy_enum_reference(&$$, $1, $3); }
  | ENUM ms_declspec_seq_opt ':' declaration_specifiers AnyBrace {
      yy_fresh(&$$);
      yy_enum_start(0, nullptr, nullptr, 1, $1.tok.pos);
    }
      enumerator_list '}' { yy_enum_end(&$$, $1, nullptr, 4, &$4, &$3); }
  | ENUM ms_declspec_seq_opt any_identifier ':' declaration_specifiers AnyBrace {
      yy_fresh(&$$);
      yy_enum_start(0, nullptr, &$3, 0, $1.tok.pos);
    }
      enumerator_list '}' { yy_enum_end(&$$, $1, &$3, 5, &$5, &$4); }
  | ENUM Aggregate any_identifier AnyBrace { yy_fresh(&$$); yy_enum_start(1, &$2, &$3, 0, $1.tok.pos); }
      enumerator_list '}' { yy_enum_end(&$$, $1, &$3, 6, nullptr, nullptr); }
  | ENUM Aggregate any_identifier ':' declaration_specifiers AnyBrace {
      yy_fresh(&$$);
      yy_enum_start(1, &$2, &$3, 0, $1.tok.pos);
    }
      enumerator_list '}' { yy_enum_end(&$$, $1, &$3, 7, &$5, &$4); }
  ;
opaque_enum_declaration: ENUM ms_declspec_seq_opt any_identifier ':' declaration_specifiers ';' {
      yy_opaque_enum(&$$, $1, $3, $5, $4);
    }
  | ENUM Aggregate any_identifier ':' declaration_specifiers ';' { yy_opaque_enum(&$$, $1, $3, $5, $4); }
  ;
enumerator_list: %empty { yy_fresh(&$$); } | enumerator | enumerator_list ',' enumerator | enumerator_list ',' ;
enumerator: identifier { yy_enumerator($1); yy_fresh(&$$); }
  | identifier start_expr constant_expr { yy_enumerator($1); yy_fresh(&$$); lx_lookup_typename = 0; }
  ;
