// The writer's definition side: the names definitions are written under,
// the definition records, the type records they link to and the aggregate
// heads and blocks. The entry points the front end calls are in writer.h;
// this header adds what the record writers share among themselves and what
// the tests reach directly.
//
// A written name lives in the definition's `text` field (pool memory); a
// definition without one is written under its plain name. Texts that are
// built afresh for each call (gen_pathof, the derived type names) are kept
// in growable strings, so that no nesting depth or parameter count can
// overrun them; a caller that keeps such a result copies it.
#pragma once

#include <string>

#include "option_words.h"
#include "symtab.h"
#include "vdb_records.h"
#include "writer.h"

// ---- written names ----
// The written type-kind name of a kind ("int", "unsigned-long", "pointer",
// "struct"; kinds 3 to 13 blank-padded to ten characters); "" outside the
// table.
const char* gen_kind_name(int kind);
// The text of a 4-bit qualifier field ("const-", "volatile-", ...).
const char* gen_qual_text(int qual);
const char* gen_aggrname(defn* tag);
// Null when the definition has no file.
char* gen_filepath(defn* def);
const char* gen_pathof(defn* function, const char* scope_text);
int set_name(defn* function, const char* alias);
void gen_signature(defn* function);
void gen_typestr(symrec* type, std::string& buffer, int depth);
void gen_typetext(symrec* type, std::string& buffer, int depth);
const char* gen_scopename(defn* def, const char* text);
int gen_defline(symrec* type, SourcePos pos);
int gen_defcol(symrec* type, SourcePos pos);
void gen_filecrc(filedef* file, defn* def, const char* middle, const char* last);
void gen_defcrc(defn* def, defn* outer);
int gen_IsGlobalScope(defn* def);
int gen_IsSysDef(defn* def);
int gen_IsGlobalVar(defn* def);
int gen_IsTrackedVar(defn* def);
// Whether a variable or parameter has an entity that a link can name: not
// when it is an untracked local or parameter, nor a static local without
// -locals (written only as a has-type link of its function).
bool gen_HasEntity(const defn* d);
int isNestedAggrOtherFile(defn* def);
int gen_IsTemplateOf(defn* typedef_def);
// The namespace condition: declared in a namespace, not inside a class or a
// body, and not on behalf of an enclosing definition.
int gen_in_namespace(defn* def, defn* enclosing);
// Whether the database writes records at this position now.
int gen_writing(SourcePos pos);
int gen_writing(defn* def);

// ---- definition records ----
void gen_member(defn* def, char kind_letter, SourcePos pos, int write);
void gen_kindrec(defn* def, char kind_letter, char record_letter, const char* prefix, SourcePos pos);
void gen_inst(defn* def, char entity_letter, char rel_letter, SourcePos pos, const char* prefix);
// `type_text`: the type's entity name as gen_type gave it.
void gen_storage(defn* def, typedecl* type, const char* type_text, int with_members);
void gen_localvar(defn* def, SourcePos pos, typedecl* type);
// gen_localvar for a caller that has written the type already (its text).
void gen_localvar_typed(defn* def, SourcePos pos, typedecl* type, const std::string& text);
// "." , "^" or the enclosing definition's written name.
const char* gen_enclosing_name(defn* enclosing);
char gen_function_letter(defn* def);
char gen_variable_letter(defn* def);
int gen_access_bits(defn* def);

// ---- type records ----
// The entity name of a type, writing the records it needs; the result is
// valid until the next call.
const char* gen_type(symrec* type, const char* parent_name, const char* parent_path, SourcePos pos);
void gen_typeuse(symrec* type, std::string& buffer, char letter, const char* suffix, const char* parent_name,
                 SourcePos pos);
// Writes, in the database of the file that ends, the instances of its
// classes' member types that the files it includes used and the classes
// never did (the instances those files' databases could not define).
void gen_write_owed_instances();
int gen_hastype(const char* source, SourcePos pos, symrec* type, const char* type_text);
void gen_paramtypes(defn* function, const char* parent_path, const char* name);
void gen_fnptrparams(symrec* type, const char* parent_path, const char* name);
// 1 for a typedef or enumeration tag declared inside a body without -locals:
// it has no record, so types name what it stands for instead.
int gen_is_unwritten_local(const symrec* def);
// A type or non-type parameter of a template that no record names (a
// function template's, or a class template's before its block opens):
// links to it would name no entity, so none is written.
int gen_is_unwritten_template_param(const symrec* type);
// The unnamed class the parser makes for a type computed from a type
// parameter's type (typedef decltype(x + y) T3;, x of type T), named through
// the typedef: its members are the parser's stand-ins and it has no record.
int gen_is_stand_in_class(const symrec* r);
// The same with the links' source given: the entity written for the
// definition, which is not always parent path + "/" + name (a typedef's
// "./#name", a local's unique name, a parameter's "@n", the function itself
// for a local that gets no record of its own).
void gen_fnptrparams_from(symrec* type, const std::string& source, const char* parent_path, const char* name);

// ---- aggregates ----
const char* AggregateDef(char kind_letter, defn* tag, const char* path, int mode);
void gen_inline_aggr(typedecl* type, const char* name, const char* parent, SourcePos pos, int restore);
void gen_anonmember(defn* first, const char* prefix, SourcePos pos, int depth);
// An unnamed aggregate type under a member: its own type, or that of an
// unnamed tag behind a rename. Only these nest the member paths above.
typedecl* gen_unnamed_aggregate(symrec* type);
// `writing` is the member whose definition asks for them: it is not written again.
void gen_class_members(defn* cls, defn* writing = nullptr);
// Forgets the class guard of gen_class_members (start of a compilation).
void gen_reset_class_guard();
// The class is defined in a file whose database is loaded after the current
// one (an includer still open, or one that completed later in an earlier
// compilation): records named under it are not written from the current
// database.
bool gen_defined_in_later_database(const defn* cls);

// ---- the semantic queries, with the plain answers of a program without
// the semantic routines ----
typedecl* gen_typeof_no_ref(symrec* rec);
defn* gen_aggr_tag_of_type(typedecl* type);
const char* gen_tag_name_of(typedecl* type);
int gen_is_fptr_type(typedecl* type);
int gen_is_fptr_defn(defn* def);
// The members scope of an aggregate type; null for other kinds.
scope* gen_members_of(typedecl* type);
// The function type of a function or declaration, through renames and
// typedefs; null for none.
typedecl* gen_functype_of(defn* function);
// The parameter scope of a function's type (through renames); null for none.
scope* gen_params_of(defn* function);

inline bool gen_is_cpp() { return (LanguageFlags & LF_ANY_CPP) != 0; }

// A name the front end met in an expression without a declaration becomes
// a declaration of no file: nothing in the database stands for it, so only
// a call (which writes its instance) can name it.
inline bool gen_unknown_name(const defn* d) { return d && !d->pos.file && !d->text; }
// The declarations the front end makes on its own for such names: a
// function for an undeclared name, and for a member a structure does not
// declare, called, a function (C++) or a function pointer (C). Variables
// and parameters are left out: a declared one always names its entity.
// The same holds for the name of a function head whose declarator declares
// no function ("j) {", "p->n = 1;" left at file level by a syntax error):
// the parser enters it, and nothing writes its record.
inline bool gen_undeclared_use(const defn* d) {
  if (d && d->kind == DK_VARDECL && (d->flags & VAR_NO_RECORD)) return true;
  return gen_unknown_name(d) && (d->kind == DK_FUNCDECL || d->kind == DK_VARDECL);
}
