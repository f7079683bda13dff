/* Namespaces, using declarations and enumerations. */
namespace_item: namespace_definition | namespace_alias_definition | using_declaration | using_directive ;
namespace_definition: namespace_head AnyBrace namespace_definition_list '}' { yy_fresh(&$$); }
  | TKN_INLINE namespace_head AnyBrace namespace_definition_list '}' { yy_fresh(&$$); }
  ;
namespace_head: NAMESPACE any_identifier { yy_fresh(&$$); lx_lookup_typename = 1; }
  | NAMESPACE { yy_fresh(&$$); lx_lookup_typename = 1; }
  ;
namespace_alias_definition: NAMESPACE any_identifier '=' any_identifier ';' { yy_fresh(&$$); } ;
using_declaration: TKN_USING any_identifier ';' { yy_fresh(&$$); }
  | TKN_USING TKN_TYPENAME SCOPE_OP any_identifier ';' { yy_fresh(&$$); }
  | TKN_USING SCOPE_OP any_identifier ';' { yy_fresh(&$$); }
  | TKN_USING TKN_TYPENAME any_identifier ';' { yy_fresh(&$$); }
  | TKN_USING operator_function_name ';' { yy_fresh(&$$); }
  | TKN_USING conversion_function_name ';' { yy_fresh(&$$); }
  ;
using_directive: TKN_USING NAMESPACE any_identifier ';' { yy_fresh(&$$); }
  | TKN_USING NAMESPACE SCOPE_OP any_identifier ';'
  ;
enum_specifier: ENUM ms_declspec_seq_opt AnyBrace { yy_fresh(&$$); } enumerator_list '}'
  | ENUM ms_declspec_seq_opt any_identifier AnyBrace { yy_fresh(&$$); } enumerator_list '}'
  | ENUM ms_declspec_seq_opt any_identifier
  | ENUM ms_declspec_seq_opt ':' declaration_specifiers AnyBrace { yy_fresh(&$$); } enumerator_list '}'
  | ENUM ms_declspec_seq_opt any_identifier ':' declaration_specifiers AnyBrace { yy_fresh(&$$); } enumerator_list '}'
  | ENUM Aggregate any_identifier AnyBrace { yy_fresh(&$$); } enumerator_list '}'
  | ENUM Aggregate any_identifier ':' declaration_specifiers AnyBrace { yy_fresh(&$$); } enumerator_list '}'
  ;
opaque_enum_declaration: ENUM ms_declspec_seq_opt any_identifier ':' declaration_specifiers ';' { yy_fresh(&$$); }
  | ENUM Aggregate any_identifier ':' declaration_specifiers ';' { yy_fresh(&$$); }
  ;
enumerator_list: %empty { yy_fresh(&$$); } | enumerator | enumerator_list ',' enumerator | enumerator_list ',' ;
enumerator: identifier { yy_fresh(&$$); }
  | identifier start_expr constant_expr { yy_fresh(&$$); lx_lookup_typename = 0; }
  ;
