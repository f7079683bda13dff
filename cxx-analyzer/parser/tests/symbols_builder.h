// Definitions for the token layer's tests, entered through the symbol
// table's own functions as the declaration routines enter them: a tag with
// its aggregate and member scope, a typedef naming a type through a rename,
// a base class.
#pragma once

#include "symtab.h"

namespace symbols {

// A tag of `kind` in the current scope; with `body` its aggregate gets a
// member scope (a child of the current scope, left closed).
inline defn* tag(const char* name, DefKind kind, bool body = true) {
  defn* d = st_add_defn(DK_TAG, name);
  typedecl* t = st_add_typedecl(kind);
  st_add_typeof(d, t);
  if (body && kind >= DK_STRUCT) {
    scope* members = st_add_scope(name);
    st_close_scope();
    st_add_defof(d, t, members);
  }
  return d;
}

// A rename record naming the typedef or tag `named`.
inline typedecl* rename(defn* named) {
  typedecl* r = st_add_typedecl(DK_RENAME);
  st_add_typeof(r, named);
  return r;
}

// A typedef of `type` in the current scope.
inline defn* typedef_of(const char* name, typedecl* type) {
  defn* d = st_add_defn(DK_TYPEDEF, name);
  st_add_typeof(d, type);
  return d;
}

inline typedecl* basic(DefKind kind) { return st_add_typedecl(kind); }

inline typedecl* derived(DefKind kind, symrec* of) {
  typedecl* t = st_add_typedecl(kind);
  st_add_typeof(t, of);
  return t;
}

inline scope* members(const defn* tag) { return st_get_defof(tag->typeof); }

}  // namespace symbols
