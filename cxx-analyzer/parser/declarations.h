// Building definitions from declarations, the declaration lists and name
// insertion, the scope helpers of the class and declarator rules, and the
// initializer check that every variable, member and parameter runs.
//
// The declaration rules hand each declarator with its declaration's
// specifiers to sem_build_declaration (or, for parameters, members and
// function heads, straight to sem_build_defn); what they make is written
// through the writer at once.
#pragma once

#include <cstdint>

#include "parser_value.h"
#include "symtab.h"

struct PoolList;

// Context codes of sem_build_defn.
enum : int {
  DC_DECLARATION = 0,
  DC_KR_PARAMETER = 1,
  DC_PARAMETER = 2,
  DC_MEMBER = 3,
  DC_FUNCTION_DEFINITION = 4,
};

// Storage-class codes of a DeclSpec and of a definition's `stcl`.
enum : int {
  SC_NONE = 0,
  SC_EXTERN = 1,
  SC_STATIC = 2,
  SC_AUTO = 3,
  SC_REGISTER = 4,
  SC_VIRTUAL = 8,
  SC_FRIEND = 9,
  SC_CONSTEXPR = 10,
};

// ---- definitions from declarators ----
defn* sem_build_defn(DeclSpec* ds, DeclValue* d, int context);
// The definition of a function being defined; its parameter scope becomes
// current. `ds` may be null.
defn* sem_function_head(DeclSpec* ds, DeclValue* d);
// The same with the head's end position given (a head reduced after its '{').
defn* sem_function_head_at(DeclSpec* ds, DeclValue* d, SourcePos end);
defn* sem_find_same_signature(defn* def, scope* sc);
// 1 when the current scope is not inside `def`'s class (or no class
// answers), 2 inside it, 0 when a namespace comes first.
int sem_scope_inside_class(defn* def);

// ---- declaration lists ----
// Context 0 inside functions (initializers go to *pending), 1 K&R
// parameter declarations, 2 file level.
defn* sem_build_declaration(DeclSpec* ds, DeclaratorNode* first, int context, PoolList** pending);
// A fresh copy of a type record, for declarations that must not qualify a
// record others share.
typedecl* sem_copy_type(typedecl* model);
// Declares the tag of a declaration's aggregate or enumeration specifier
// under its first declarator (or notes the typedef it uses).
void sem_declare_specifier_tag(DeclSpec* ds, DeclaratorNode* first);
typedecl* sem_declare_tag(typedecl* type, const char* name, SourcePos pos);
void sem_hoist_anon_members(typedecl* type);
defn* sem_declare_unknown_member(const char* name, typedecl* type);
defn* sem_insert_typedef(int mode, const char* name, defn* def, SourcePos pos1, SourcePos pos2);
void sem_using_decl(defn* def, const char* name, SourcePos pos);
void sem_import_namespace_renames(defn* ns, scope* enclosing, const char* path, SourcePos pos);

// ---- lookups and scope helpers ----
defn* sem_lookup_here(defn* def);
defn* sem_lookup_in_type(const char* name, defn* qual);
void sem_adjust_scope(defn* def);
scope* sem_encl_nonstruct_scope(scope* sc);
int sem_is_scope_aggr_defn(defn* def);
scope* sem_move_defns(scope* from, scope* to);

// ---- template parameters and generated definitions ----
defn* sem_template_std_typedefs(const char* name, SourcePos pos);
void sem_reset_template_state();
void sem_declare_fn_pair(const char* get, const char* put, SourcePos get_pos, SourcePos put_pos, defn* def);
defn* sem_make_unique_function(const char* prefix, SourcePos pos);

// ---- initializers ----
void sem_check_initializer(int context, DeclValue* d, defn* def, int storage, int is_typedef, typedecl* type);
expdesc* sem_copy_ctor_expr(expdesc* target, expdesc* value);
expdesc* sem_deref_innermost(expdesc* call, expdesc* object);
int sem_is_constructor_call(expdesc* e, typedecl* type);
int sem_is_constructor_seq(expdesc* e, typedecl* type);

// 1 while sem_declare_tag has the writer write a tag.
extern int32_t inline_tag_flag;
// The scope " in template " of the standard member type names of template
// type parameters; made on first need in a compilation.
extern scope* std_typedef_scope;

// ---- parser state beyond the token layer's words ----
// Block depth: 1 per open compound statement.
extern int32_t sem_block_depth;
// Enumerator lists being parsed (the writer asks: a header included inside
// one adds enumerators to it).
extern int32_t sem_enum_depth;
// The linkage of `extern "..."` blocks: pushes the last character of the
// string ('C' for "C"), pops at the block's end; emptied per compilation
// and by file-level error recovery.
void sem_linkage_push(int value);
void sem_linkage_pop();
int sem_linkage_top();  // 0 when empty
void sem_linkage_clear();
// The member scopes that class heads opened, innermost last: a member
// declaration's error recovery returns to the innermost one.
void sem_class_body_push(scope* sc);
void sem_class_body_pop();
scope* sem_class_body_top();
void sem_class_body_clear();
// The semantic state of one compilation back to its start.
void sem_declarations_init();
// Counts a statement in the current token's file.
void sem_count_statement();
