// What the record writers of velmor-java share from the type, reference,
// call and import records (reference_records.cpp, type_records.cpp): the
// text of a type and its type-use records, the parameter types of a method,
// the variable tests, the forward-reference list and the context text that
// starts a record at the open definition.
//
// Like every record writer these write nothing while the writer has no
// current file, and take the reopen step (writer_state.h) before their
// first line.
#pragma once

#include <string>

#include "symtab.h"

namespace jv {

// The context text of a record made at a position of `file`: "." with no
// open definition, "^" when the open definition lies in `file`, else the
// open definition's written name.
const char* gen_context(const filedef* file);
// A context text and a name joined into one path: "/" before the context
// text unless it begins with '^' or '.' ("^/x@5", "/#p#B::#nm(#A#E)/x@5").
std::string gen_context_path(const char* context, const char* name);

// The position of a definition or type record when it has one (a line
// other than 0), else `pos`.
SourcePos gen_ownpos(const symrec* rec, SourcePos pos);

// The text of `type` (its entity name): "void" for none, a written name, a
// kind name, or a derived text ("int[]", "#java#lang#String[]"); writes the
// type-use records the type needs at `pos`. `name` names what has the type
// (the shown name of a derived type); `prefix` is handed on.
std::string gen_type(symrec* type, const char* name, const char* prefix, SourcePos pos);

// An "I" type-use record of a derived type with `letter` ('*', 'a', 'n')
// and its "Mh" link to the base `text`; appends `suffix` to `text`.
void gen_typeuse(std::string& text, char letter, const char* name, symrec* type, SourcePos pos,
                 const char* suffix);

// The members of an aggregate type written in place, once per member scope.
void gen_inline_aggr(const char* tag, const char* name, int line, typedecl* type, SourcePos pos, int set_pos);

// "Lh" links from `source` (after `prefix` + "/" when the prefix is not
// empty) to the type of each parameter of `function`'s parameter scope, or
// of `params` when given (a function type reached without a function).
void gen_paramtypes(defn* function, const char* prefix, const char* source, scope* params = nullptr);
// The parameter types of a function type reached from `type` through
// pointer, reference and array records.
void gen_fnptrparams(const char* prefix, const char* name, symrec* type);

// 1 when the definition's type is an array of arrays.
int gen_IsTwoLevelType(defn* def);
// The tests of the variable records.
int gen_IsGlobalVar(const defn* def);
int gen_IsTrackedVar(const defn* def);
int gen_IsSysDef(const defn* def);

// Queues a forward reference (functions, function declarations, macros,
// definitions with flag 8), newest first; `text` is copied.
void gen_fref(defn* def, filedef* file, int line, int column, const char* text);
// Empties the forward-reference list (gen_init).
void gen_clear_frefs();
// The number of queued forward references.
int gen_fref_count();

// The -vuid lines of a record named `name` made at a position of `file`
// inside `enclosing` (the open definition).
void gen_vuid_lines(filedef* file, defn* enclosing, const char* name);

// The walk of gen_exprsetsreads: mode 0 plain, 1 read, 2 set.
void exprVarSetsReads(expdesc* e, int mode);

}  // namespace jv
