// The computed ComposedOf attribute and its inverse (see core.h).
//
// ComposedOf is what a display shows inside an entity: its containment,
// corrected by declarations, so that a class shows the members it declares and
// a namespace or file does not show what a class owns. Several answers are the
// entity's own lists or share cells with them; callers must not change them.
#include "core.h"
#include "globals.h"
#include "heaps.h"
#include "schema.h"

namespace {

Elist declaresOf(EntityRecord* e) { return avList(vdsGetAttr(e, vdsSchema.Declares)); }
Elist declaredByOf(EntityRecord* e) { return avList(vdsGetAttr(e, vdsSchema.DeclaresInverse)); }

template <typename Keep>
Elist filtered(Elist list, Keep keep) {
  Elist result = vdsNewList();
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next)
    if (c->entity && keep(c->entity)) vdsInsert(c->entity, result);
  return result;
}

}  // namespace

Elist vdsComposedOf(EntityRecord* e) {
  Elist contains = &e->contains;
  if (vdsIsKindOf(e, vdsSchema.Namespace)) {
    Elist d = filtered(declaresOf(e), [](EntityRecord* m) { return vdsScopeOwner(m) == nullptr; });
    if (!*contains) return d;
    if (!*d) return contains;
    return vdsDUnion(d, contains, true);
  }
  if (vdsIsKindOf(e, vdsSchema.Class)) {
    Elist d = filtered(declaresOf(e), [](EntityRecord* m) { return !vdsIsKindOf(m, vdsSchema.Class); });
    if (!*contains) return d;
    if (!*d) return contains;
    return vdsUnion(contains, d);
  }
  if (vdsIsKindOf(e, vdsSchema.SourceFile))
    return filtered(contains, [](EntityRecord* m) { return vdsScopeOwner(m) == nullptr; });
  return contains;
}

Elist vdsComposedOfInverse(EntityRecord* e) {
  Elist in = &e->containedIn;
  if (vdsIsKindOf(e, vdsSchema.Namespace)) {
    if (!*in) return declaredByOf(e);
    for (ElistNode* c = *in; c; c = c->next)
      if (c->entity && c->entity->type != vdsSchema.Subsystem) return in;
    return vdsUnion(declaredByOf(e), in);
  }
  if (EntityRecord* owner = vdsScopeOwner(e)) {
    Elist result = vdsNewList();
    ElistNode** tail = result;
    ElistNode* first = MkList();
    first->next = nullptr;
    first->entity = owner;
    *tail = first;
    tail = &first->next;
    for (ElistNode* c = *in; c; c = c->next) {
      if (!c->entity || c->entity->type != vdsSchema.Subsystem) continue;
      ElistNode* cell = MkList();
      cell->next = nullptr;
      cell->entity = c->entity;
      *tail = cell;
      tail = &cell->next;
    }
    return result;
  }
  if (!vdsIsKindOf(e, vdsSchema.Class)) {
    EntityRecord* owner = nullptr;
    for (ElistNode* c = *in; c && !owner; c = c->next)
      if (vdsIsKindOf(c->entity, vdsSchema.Class)) owner = c->entity;
    for (ElistNode* c = vdsFirstCell(declaredByOf(e)); c && !owner; c = c->next)
      if (vdsIsKindOf(c->entity, vdsSchema.Namespace)) owner = c->entity;
    if (owner) {
      // {owner} in front of the entity's own containers, sharing their cells.
      Elist result = vdsNewList();
      ElistNode* cell = MkList();
      cell->entity = owner;
      cell->next = *in;
      *result = cell;
      return result;
    }
  }
  return in;
}
