// The writer's reference side: the use table of the open function, the
// forward references, the queued type uses, and what the call, reference,
// macro and set/read writers share among themselves. The entry points the
// front end calls are in writer.h; this header adds what the flow writer and
// the tests reach directly.
#pragma once

#include <cstdint>

#include "def_records.h"
#include "writer_state.h"

// ---- the use table (UseEntry and its bound: writer_state.h) ----
void gen_addref(char kind, defn* def, SourcePos pos);
int gen_use_count();
const UseEntry* gen_use_table();
void gen_clear_uses();

// ---- forward references ----
// A reference whose link can be written only once its target is complete;
// `text` is the member path of a function pointer inside an initializer
// ("P" first: a plain reference).
struct Fref {
  defn* def;
  filedef* file;
  int32_t line;
  int32_t column;
  const char* text;
};
// Empties the use table, the queued type uses and the forward references:
// the per-compilation lists of this side of the writer.
void gen_reset_reference_lists();

// ---- type uses ----
// Writes the queued type uses as types of `owner` (the current function for
// null) and empties the queue.
void gen_flush_typeuses_owned(defn* owner);

// ---- calls and function pointers ----
void emitCallFptr(defn* pointer, defn* function, SourcePos pos);
int gen_fptr_chain(defn* variable, expdesc* expr);
void gen_macroref(defn* macro, const char* source, SourcePos pos, int mode);
// The override links of a member function; 1 when one was written.
int Overrides(defn* member);

// ---- tests on descriptors and definitions ----
int gen_IsFptrType(typedecl* type);
defn* gen_DFIexprdef(expdesc* expr, int arrays_only);
int gen_IsTwoLevelType(expdesc* expr);

// ---- set and read links ----
// Modes of a walk: 0 top level, 1 read, 2 set, 3 no access.
void exprVarSetsReads(expdesc* expr, int mode);
// One access; 1 when it wrote a link.
int gen_varaccess(expdesc* expr, int mode);
int gen_varref(defn* var, int mode, SourcePos pos);
int gen_varref_member(expdesc* expr, int mode);
int gen_varref_qual(expdesc* expr, int mode);
int gen_varref_index(expdesc* expr, int mode);

// ---- shared by the link writers ----
// The source of a link: the enclosing name of `function` (the current one
// for null).
const char* gen_link_source(defn* function);
// A link "L<letter> source target [pos]" under the position rule: with its
// position when the source function lies in the file of the use or there
// is none, else without and followed by "Lq target | pos".
void gen_link_at(char letter, const char* source, const char* target, bool quote_target, defn* source_function,
                 SourcePos pos);

// A type with its renames, typedef names and tag names looked through.
typedecl* plain_type(symrec* type);

// The semantic queries the reference side asks, with the plain answers of a
// program without the semantic routines.
defn* gen_callable_defn(defn* def);
int gen_is_constructor_call(expdesc* expr);
defn* gen_nth_param(defn* function, int n);
defn* gen_resolve_to_fptr(symrec* pointer_type, defn* function, SourcePos pos);
