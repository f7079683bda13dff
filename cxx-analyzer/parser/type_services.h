// Small routines over the symbol table's type records that the semantic
// routines, the grammar actions and the database writer share: stepping
// through typedef names to the real type, combining type specifiers, naming
// and making tags, building derived types, function-pointer and aggregate
// tests, and the sizes and member offsets that sizeof and offsetof give.
//
// Every routine accepts null and answers null or 0 for it.
#pragma once

#include <cstdint>

#include "symtab.h"

// A constant that sizeof or offsetof gives: the `is_const` and `value` of an
// expression value.
struct ConstValue {
  int32_t is_const;
  int32_t value;
};

// The type with typedef names skipped, stopping at a reference.
typedecl* sem_skip_renames_no_ref(typedecl* type);
// The referred type of a definition or type (a variable's type, a
// function's result, a pointer's target), typedef names skipped on both
// sides, references kept.
typedecl* sem_typeof_no_ref(symrec* x);
// The first typedef or tag definition met along the type chain.
defn* sem_first_named_type(typedecl* type);
// The cv mode (0 none, 1 const, 2 volatile, 3 both) of two modes together.
int sem_merge_mode(int a, int b);
// The type of two combined type specifiers: `t1` the first, `t2` what the
// specifiers after it combined to.
typedecl* sem_merge_type(typedecl* t1, typedecl* t2);
// `base` put at the innermost end of a declarator's chain of derived records.
typedecl* sem_attach_base_type(typedecl* chain, typedecl* base);
// The stored name of a tag: "#" + name in C (or when forced), the name in
// C++; an unnamed one gets "#" + file base name + "@" + line.
char* sem_tag_name(const char* name, int force);
// A new tag in the current scope with a new type record of `kind`.
defn* sem_make_tag(const char* name, DefKind kind);
// `name` in the member scope of an aggregate type.
defn* sem_lookup_aggr(const char* name, typedecl* type);
// The function type at the end of a chain of pointers, arrays and references.
typedecl* sem_fptr_functype(typedecl* type);
int sem_is_fptr_type(typedecl* type);
int sem_is_fptr_defn(defn* def);
// The definition when it can be called: a function, a function declaration
// or a function pointer.
defn* sem_callable_defn(defn* def);
int sem_is_aggr_type(typedecl* type);

// Sizes as the analyzer counts them: members aligned to 4 or 8, no padding
// at the end of an aggregate. `outer` is the aggregate being sized.
int ComputeSizeof(typedecl* type, int depth, typedecl* outer);
int sem_member_align(typedecl* type);
ConstValue sem_sizeof_value(typedecl* type);
ConstValue sem_compute_offsetof(typedecl* type, const char* member);
