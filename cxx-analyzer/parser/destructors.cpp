// The destructor calls that the source never writes: at the end of a block
// (its class-typed variables) and of a destructor's body (the class's
// class-typed members and its bases).
#include "calls.h"
#include "grammar_support.h"
#include "pool.h"
#include "type_queries.h"

void sem_scope_destructors(scope* s) {
  if (!s) return;
  for (defn* d = s->firstdefn; d; d = d->scopenext) {
    if (d->kind != DK_VARIABLE) continue;
    // Pointers and references name no object of the block: no call.
    if (defn* tag = sem_aggr_tag_of_type(d)) sem_call_destructor(tag);
  }
}

void sem_member_destructors(defn* fn) {
  scope* members = sem_tag_members(sem_class_of_special(fn));
  if (!members) return;
  for (defn* m = members->firstdefn; m; m = m->scopenext) {
    if (m->kind != DK_STRUCTMEMB) continue;
    typedecl* t = sem_typeof(m);
    if (t && t->kind >= DK_STRUCT) sem_call_destructor(sem_tag_of_type(m->typeof));
  }
  for (PoolNode* n = members->derived ? members->derived->first : nullptr; n; n = n->next) {
    scope* base = n->value.as<scope>();
    if (!base) break;
    sem_call_destructor(base->container);
  }
}
