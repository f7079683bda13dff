// Scopes of the symbol table: the scope tree, the current scope, base-class
// lists and moving a definition from one scope to another.
//
// A scope keeps its children and its definitions in creation order. The
// base-class list of a scope holds every direct and indirect base, so that
// member lookup walks one flat list instead of a graph.
#include <cstring>

#include "diag.h"
#include "pool.h"
#include "symtab.h"
#include "symtab_internal.h"

scope* st_add_scope(const char* name) {
  auto* sc = static_cast<scope*>(pool_alloc(sizeof(scope)));
  sc->name = name;
  sc->parent = st_table.current;
  if (scope* p = st_table.current) {
    if (p->lastchild)
      p->lastchild->nextsibling = sc;
    else
      p->firstchild = sc;
    p->lastchild = sc;
  }
  st_table.current = sc;
  return sc;
}

void st_close_scope() {
  if (st_table.current && st_table.current->parent) st_table.current = st_table.current->parent;
}

void st_reopen_scope(scope* sc) {
  if (sc) st_table.current = sc;
}

static bool is_ancestor(const scope* candidate, const scope* of) {
  for (const scope* s = of; s; s = s->parent)
    if (s == candidate) return true;
  return false;
}

// The current scope adopts a scope made elsewhere (a pending template-
// parameter scope): it becomes the scope's parent, and the scope becomes
// current. The child lists are left as they were. An ancestor of the current
// scope only becomes current: re-parenting it would close the parent chain
// into a loop that every enclosing-scope lookup would then walk forever.
void st_adopt_scope(scope* sc) {
  if (!sc || sc == st_table.current) return;
  if (!is_ancestor(sc, st_table.current)) sc->parent = st_table.current;
  st_table.current = sc;
}

PoolList* st_get_derived(scope* sc) { return sc ? sc->derived : nullptr; }

static bool derived_contains(scope* derived, scope* s) {
  for (PoolNode* n = derived->derived ? derived->derived->first : nullptr; n; n = n->next)
    if (n->value.as<scope>() == s) return true;
  return false;
}

void st_add_derivedfrom(scope* derived, scope* base) {
  if (!derived || !base || base == derived || base == st_table.global) return;
  if (!derived_contains(derived, base))
    derived->derived = lst_append(derived->derived, ListValue(base));
  if (!base->derived) return;
  for (PoolNode* n = base->derived->first; n; n = n->next) {
    scope* b = n->value.as<scope>();
    if (b && b != st_table.global && b != derived && !derived_contains(derived, b))
      derived->derived = lst_append(derived->derived, ListValue(b));
  }
}

void st_set_defin(defn* d, scope* sc) {
  if (st_tracing(ST_TRACE_DETAIL))
    trace_line("st_set_defin def=%lx scope=%lx oldscope=%lx", st_addr(d), st_addr(sc),
               st_addr(d ? d->defin : nullptr));
  if (!d) return;
  if (scope* old = d->defin) {
    defn* prev = nullptr;
    defn* cur = old->firstdefn;
    while (cur && cur != d) {
      prev = cur;
      cur = cur->scopenext;
    }
    if (!cur) {
      msg_syntax("warning", "internal error (st_set_defin)", nullptr);
      return;
    }
    if (prev)
      prev->scopenext = d->scopenext;
    else
      old->firstdefn = d->scopenext;
    if (old->lastdefn == d) old->lastdefn = prev;
    old->ndefn--;
    st_scope_index_remove(old, d);
  }
  if (sc) {
    st_append_to_scope(d, sc);
  } else {
    d->defin = nullptr;
    d->scopenext = nullptr;
  }
}

defn* st_get_first_defn(scope* sc) { return sc ? sc->firstdefn : nullptr; }
