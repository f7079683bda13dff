// The steps of the declaration rules' actions: specifiers, declarators,
// parameters, class heads and bodies, enumerations, initializers, member
// declarations, function definitions and linkage blocks. Each takes the
// values of its rule's symbols; the grammar fragments call them.
#pragma once

#include "parser_value.h"
#include "symtab.h"

// ---- values ----
// The merge of two parts' macro expansions: the same one, else none.
const PoolNode* yy_merge_expansion(const PoolNode* a, const PoolNode* b);

// ---- specifiers ----
void yy_storage_class(YYSTYPE* v, int storage, int is_typedef);
void yy_spec_from_storage(YYSTYPE* v);
void yy_spec_from_type(YYSTYPE* v);
void yy_spec_from_qualifier(YYSTYPE* v);
void yy_spec_from_modifier(YYSTYPE* v);
void yy_spec_empty(YYSTYPE* v, const PoolNode* expansion);
void yy_merge_specifiers(YYSTYPE* out, const YYSTYPE& first, const YYSTYPE& rest);
void yy_keyword_type(YYSTYPE* v, DefKind kind);
void yy_named_type(YYSTYPE* v);
void yy_auto_type(YYSTYPE* v);
void yy_decltype_expr(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE& expr);
void yy_decltype_type(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE& type_name);
void yy_qualifier(YYSTYPE* v, int cv);
void yy_typename_type(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE* name, int form);

// ---- declarations ----
void yy_declaration_without_declarators(YYSTYPE* out, DeclSpec* ds);
void yy_declaration(YYSTYPE* out, DeclSpec* ds, const YYSTYPE& list);
void yy_file_declaration(DeclSpec* ds, const YYSTYPE* list);
void yy_file_specifiers_only(DeclSpec* ds);
void yy_decl_list_start(YYSTYPE* out, YYSTYPE* declarator);
void yy_decl_list_add(YYSTYPE* out, YYSTYPE* declarator);
void yy_declarator_initializer(YYSTYPE* d, const YYSTYPE& init);
void yy_static_assert(const YYSTYPE& condition);

// ---- declarators ----
// A parameter pack's declarator: named "...", like the variable-argument
// parameter, at the ellipsis.
void yy_pack_declarator(YYSTYPE* out, const TokValue& ellipsis);
void yy_pointer_declarator(YYSTYPE* out, const YYSTYPE& pointer, const YYSTYPE& inner);
void yy_array_declarator(YYSTYPE* out, const YYSTYPE& dim);
void yy_function_declarator(YYSTYPE* out, const YYSTYPE* modifiers);
void yy_pointer(YYSTYPE* out, DefKind kind, const YYSTYPE& quals, int member);
void yy_dimension(YYSTYPE* out, const YYSTYPE& start, const YYSTYPE* expr);
void yy_declspec_item(YYSTYPE* out, const YYSTYPE& id, const YYSTYPE* k1, const YYSTYPE* v1, const YYSTYPE* k2,
                      const YYSTYPE* v2);
void yy_declspec_items_add(YYSTYPE* out, const YYSTYPE& item);
void yy_declspec_seq_add(YYSTYPE* out, const YYSTYPE& later);

// ---- parameters and type names ----
void yy_ellipsis_parameter(SourcePos pos);
void yy_identifier_parameter(const YYSTYPE& id);
void yy_parameter(DeclSpec* ds, YYSTYPE* declarator, const YYSTYPE* init_expr, int template_param);
void yy_parameter_no_declarator(DeclSpec* ds, const YYSTYPE* eq, const YYSTYPE* init_expr, int template_param);
void yy_type_name(YYSTYPE* out, const YYSTYPE& specs, const YYSTYPE* abstract);
void yy_abstract_empty(YYSTYPE* out, typedecl* dtype, SourcePos pos);
void yy_abstract_attach(YYSTYPE* out, const YYSTYPE& inner, typedecl* record);
typedecl* yy_abstract_function(int with_params);

// ---- initializers ----
void yy_initializer_expr(YYSTYPE* out, const YYSTYPE& expr, int kind);
void yy_initializer_paren(YYSTYPE* out, const YYSTYPE& args);
void yy_initializer_special(YYSTYPE* out);
void yy_init_list_first(YYSTYPE* out, const YYSTYPE& elem, int ellipsis);
void yy_init_list_add(YYSTYPE* out, const YYSTYPE& list, const YYSTYPE& elem);
void yy_init_elem_list(YYSTYPE* out, const YYSTYPE& list);
void yy_braced_list(YYSTYPE* out, const YYSTYPE& list, int always_one);

// ---- literals and names ----
void yy_identifier(YYSTYPE* v);
void yy_type_or_class_name(YYSTYPE* v);
void yy_literal(YYSTYPE* out, const YYSTYPE& token, typedecl* type, int known, int op);
// The type of the number literal, true or false that is the current token.
typedecl* yy_number_type();
// The type of a string literal: in C++ a pointer to const char, which fits
// a const char* parameter exactly; in C a pointer to char.
typedecl* yy_string_type();

// ---- classes and enumerations ----
void yy_class_key(YYSTYPE* out, const YYSTYPE& key, int kind, const YYSTYPE* declspec);
void yy_class_head_named(YYSTYPE* out, YYSTYPE* name);
void yy_class_head_complete(YYSTYPE* out, const YYSTYPE& brace, int with_bases);
void yy_class_head_unnamed(YYSTYPE* out, const YYSTYPE& key, const YYSTYPE& next, int with_bases);
void yy_class_body_end(YYSTYPE* out, const YYSTYPE& head, const YYSTYPE& brace);
void yy_class_reference(YYSTYPE* out, const YYSTYPE& key, const YYSTYPE& name);
void yy_member_declaration(DeclSpec* ds, const YYSTYPE& list);
void yy_member_specifiers_only(DeclSpec* ds);
void yy_member_error();
void yy_bitfield_declarator(YYSTYPE* out, const YYSTYPE* name, const YYSTYPE& colon, const YYSTYPE& width);
void yy_enum_start(int scoped, const YYSTYPE* key, const YYSTYPE* name, int positioned, SourcePos enum_pos);
void yy_enum_end(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE* name, int form, const YYSTYPE* underlying,
                 const YYSTYPE* colon);
void yy_enum_reference(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE& name);
void yy_opaque_enum(YYSTYPE* out, const YYSTYPE& kw, const YYSTYPE& name, const YYSTYPE& underlying,
                    const YYSTYPE& colon);
void yy_enumerator(const YYSTYPE& id);

// ---- function definitions and linkage ----
void yy_function_head(YYSTYPE* out, DeclSpec* ds, YYSTYPE* declarator);
// A member function head whose parameter list came as a parenthesised
// initializer, followed by its body: declared as any head (an improper one
// under a scope "- error -"), the body set aside for replay.
void yy_member_head_with_body(YYSTYPE* out, DeclSpec* ds, YYSTYPE* declarator, const YYSTYPE& brace);
void yy_complete_params();
void yy_function_end(YYSTYPE* out, const YYSTYPE& head, const YYSTYPE* kr, SourcePos brace, int write_end);
void yy_kr_list_add(YYSTYPE* out, const YYSTYPE& decl);
void yy_linkage_header();
void yy_linkage_end();

// ---- template parameters ----
void yy_template_type_param(YYSTYPE* out, const YYSTYPE& name, const YYSTYPE* default_type);

// ---- delayed member-function bodies ----
void yy_delayed_function_head(YYSTYPE* out, const YYSTYPE& special);
