// The type queries of the token layer: following typedef names and
// references to the type a name stands for, and finding the tag or typedef
// that names a type. Identifier classification asks them whether a name
// denotes an aggregate, an enumeration or nothing known; the declaration
// routines build on them.
//
// Every query accepts null and answers null. A rename record's referred
// "type" is the typedef or tag definition it names, whose own type is the
// named type; chains are followed at most 99 steps and stop where they
// would come back to a record already passed.
#pragma once

struct defn;
struct typedecl;
struct symrec;

// Renames and references followed to the named type. A rename of a tag that
// has no body yet goes on through the complete tag of that name when there
// is one (trace bit 2).
typedecl* skip_renames(typedecl* type);
// For a tag whose type has no member scope yet (and is not a template
// type): another tag of that name with a body, in the tag's own scope, else
// the one the current scope sees, else any; null when there is none, and
// for a tag that is complete already.
defn* sem_find_complete_tag(defn* tag);
// The type a definition or type refers to, renames skipped before and after:
// a definition's type, a function's result type, the element type of a
// pointer, array or reference; a type that refers to nothing answers itself.
typedecl* sem_typeof(symrec* x);
// The tag that names the type of `x` (a definition of kinds function to tag,
// or a type), through renames and references: the first complete tag met,
// else the last typedef or tag definition passed.
defn* sem_tag_of_type(symrec* x);
// The same through renames only: the tag when the type at the end is an
// aggregate or unknown, null when it is no aggregate or the last definition
// passed is no tag.
defn* sem_aggr_tag_of_type(symrec* x);
// The definition that names the type of `def`: the last typedef or tag of the
// rename chain when the type is an aggregate, else the first; a complete tag
// met on the way wins.
defn* sem_naming_defn_of_type(defn* def);
// A name of `kind` (0 any) declared beside one of the base classes of the
// class being parsed (or of the class whose member function is parsed): the
// scopes that declare the bases are searched, in the order of the base list.
defn* sem_derived_lookup(const char* name, int kind);
