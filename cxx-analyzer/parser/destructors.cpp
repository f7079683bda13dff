// The destructor calls that the source never writes: at the end of a block
// (its class-typed variables) and of a destructor's body (the class's
// class-typed members and its bases).
#include "calls.h"
#include "grammar_support.h"
#include "pool.h"
#include "type_queries.h"

namespace {

// The class whose constructor or destructor `fn` is: the owner of the scope
// that holds it, or, for a function in no scope, the name found from the
// current scope for its name without the leading '@' or '~'. Null when that
// is not a class tag.
defn* class_of_special(const defn* fn) {
  if (!fn) return nullptr;
  defn* owner = nullptr;
  if (fn->defin) {
    owner = fn->defin->container;
  } else if (fn->name && fn->name[0]) {
    owner = st_get_defn(fn->name + 1, 0);
  }
  return owner && owner->kind == DK_TAG ? owner : nullptr;
}

scope* members_of(defn* tag) { return st_get_defof(st_get_typeof(tag)); }

}  // namespace

void sem_scope_destructors(scope* s) {
  if (!s) return;
  for (defn* d = s->firstdefn; d; d = d->scopenext) {
    if (d->kind != DK_VARIABLE) continue;
    // Pointers and references name no object of the block: no call.
    if (defn* tag = sem_aggr_tag_of_type(d)) sem_call_destructor(tag);
  }
}

void sem_member_destructors(defn* fn) {
  defn* cls = class_of_special(fn);
  if (!cls) return;
  scope* members = members_of(cls);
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
