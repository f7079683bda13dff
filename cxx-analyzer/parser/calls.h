// The calls and constructions that C++ source does not write: a variable of
// class type calls a constructor, a class without a constructor of its own
// constructs its members and bases, `new` constructs the allocated object,
// `delete` destroys it. The calls are recorded as calls of the current
// function through the writer, and the descriptors built here are the ones
// the control-flow and data-flow writer walks.
//
// Every construction routine takes a depth: callers start with 10, each
// nested level passes one less, and a depth of 0 or less builds nothing, so
// classes whose members are classes again cannot recurse without end.
#pragma once

#include <cstdint>

#include "parser_value.h"
#include "symtab.h"

struct PoolList;

// The depth callers start the construction routines with.
constexpr int kConstructionDepth = 10;

// The class whose constructor or destructor `fn` is: its owning scope's
// owner, or for a function that belongs to no scope the definition that its
// name without the leading "@" or "~" finds. Null when that is no class tag.
defn* sem_class_of_special(const defn* fn);
// The member scope of a class tag's own type; null for anything else.
scope* sem_tag_members(const defn* tag);

// The constructor call that builds an object of class `tag` with the
// argument types `types` and arguments `args`, on `object`; when the class
// declares no constructor and `report` is 0, the implicit constructions of
// its members and bases. Null when nothing is built. `report` 1 makes a
// failed resolution write "FncMatch".
expdesc* sem_build_call_expr(defn* tag, PoolList* types, expdesc* args, expdesc* object, SourcePos pos,
                             int report, int depth);
// The implicit constructions of a class's members (those `list` does not
// name) and bases, in that order; `fn` is the constructor being defined
// when `cls` is not given. Writes "ClConstr" for a member-initializer list
// out of the members' declaration order.
expdesc* sem_build_ctor_expr(defn* fn, defn* cls, expdesc* object, PoolList* list, SourcePos start,
                             SourcePos end, int depth);
// The construction in a new-expression: the constructor call on the
// placement when there is one, else the placement and the initializer.
expdesc* sem_build_member_call(typedecl* type, PoolList* types, SourcePos pos, expdesc* placement,
                               expdesc* init);
// Marks the arguments that bind to reference parameters of `fn`. A marked
// argument that had to be wrapped in a new descriptor replaces the old one
// in the chain; the answer is the chain's head (`args` itself unless a
// single argument was wrapped).
expdesc* sem_bind_ref_args(expdesc* args, defn* fn);
// What sizeof keeps of its operand: a plain name (or a name with a constant
// index) is recorded as referenced and gives null; anything else passes
// through the reference modifier.
expdesc* sem_assign_target(expdesc* e);
// Records the call of the destructor of class `tag`, when it declares one.
void sem_call_destructor(defn* tag);
// The destructor call of `delete` on an operand of type `type`.
void sem_delete_expr(typedecl* type);
// The construction step and the conversion checks of a declaration's
// initializer: 1 when the definition was constructed (its `init` is the
// constructor call; nothing is left to check), else 0 after writing the
// conversion records the initializer calls for.
int sem_initializer_construction(int context, DeclValue* d, defn* def, int storage, int is_typedef,
                                 typedecl* type);
