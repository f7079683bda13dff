// Finding entities by name (see core.h).
//
// A name is interned without creating it; no interned string means no record
// bears the name. Then only its bucket is walked, comparing name pointers.
// Alias records stand for the entity in their type field. Buckets are newest
// first, so the newest record of a name is found first.
#include <cstring>

#include "core.h"
#include "globals.h"
#include "heaps.h"
#include "namehash.h"
#include "schema.h"

namespace {

// NonMeta also refuses an entity that has no type, while AnyType lets it through.
bool accepts(const EntityRecord* e, TypeSelector selector) {
  switch (selector.mode) {
    case TypeSelector::Mode::AnyType: return true;
    case TypeSelector::Mode::NonMeta: return e->type && !entIsMetaType(e->type);
    case TypeSelector::Mode::InList: return vdsIsIn(e->type, selector.types) != 0;
  }
  return false;
}

bool hasContainer(const EntityRecord* e, const EntityRecord* container) {
  for (ElistNode* c = e->containedIn; c; c = c->next)
    if (c->entity == container) return true;
  return false;
}

// Compares pointers, so name must be an interned string. Besides a container's own name only its
// first alias is tried.
bool hasContainerNamed(const EntityRecord* e, const char* name) {
  for (ElistNode* c = e->containedIn; c; c = c->next) {
    if (!vdsIsRecord(c->entity)) continue;
    if (c->entity->name == name) return true;
    EntityRecord* a = vdsFirstAlias(c->entity);
    if (vdsIsRecord(a) && a->name == name) return true;
  }
  return false;
}

bool classLike(const EntityRecord* e) {
  return vdsIsKindOf(e, vdsSchema.Class) && !vdsIsKindOf(e, vdsSchema.Namespace);
}

}  // namespace

// What the selector tests and the caller gets is the entity an alias stands for, not the alias
// record. A refused match does not end the search; older records of the name are still tried.
EntityRecord* vdsFindByName(const char* name, TypeSelector selector) {
  int bucket;
  const char* interned = vdsInternName(name, false, &bucket);
  if (!interned) return nullptr;
  for (EntityRecord* r = NameHash[bucket]; r; r = r->hashNext) {
    if (r->name != interned) continue;
    EntityRecord* e = entAliasTarget(r);
    if (e && accepts(e, selector)) return e;
  }
  return nullptr;
}

// Goes on from previous, which must be a result of an earlier search for the same name. If it
// bears the name itself, its own place in the chain is where to resume.
EntityRecord* vdsNextNamesake(const char* name, TypeSelector selector, EntityRecord* previous) {
  int bucket;
  const char* interned = vdsInternName(name, false, &bucket);
  if (!interned || !previous) return nullptr;
  EntityRecord* r;
  if (previous->name == interned) {
    r = previous->hashNext;
  } else {
    // previous was reached through an alias: pass every match up to it.
    for (r = NameHash[bucket]; r; r = r->hashNext)
      if (r->name == interned && entAliasTarget(r) == previous) break;
    if (!r) return nullptr;
    r = r->hashNext;
  }
  for (; r; r = r->hashNext) {
    if (r->name != interned) continue;
    EntityRecord* e = entAliasTarget(r);
    if (e && accepts(e, selector)) return e;
  }
  return nullptr;
}

// The result may be NULL, when no record bears a name or none is accepted, or a list that is
// empty, when "*" is asked for with types that have no instances; callers must test for both. "*"
// without types hands out vdsAllEntities itself, not a new list. With "*" the container arguments
// are not looked at.
Elist vdsGet(const char* name, Elist types, EntityRecord* container, bool loose, const char* containerName) {
  if (!name || std::strcmp(name, "*") == 0) {
    if (!types) return vdsAllEntities;
    Elist result = vdsNewList();
    ElistNode** tail = result;
    for (ElistNode* t = *types; t; t = t->next) {
      if (!vdsHoldsInstances(t->entity)) continue;
      for (ElistNode* c = t->entity->instances; c; c = c->next) {
        ElistNode* cell = MkList();
        cell->next = nullptr;
        cell->entity = c->entity;
        *tail = cell;
        tail = &cell->next;
      }
    }
    return result;
  }

  int bucket;
  const char* interned = vdsInternName(name, false, &bucket);
  if (!interned) return nullptr;
  const char* containerInterned = nullptr;
  if (!container && containerName) {
    containerInterned = vdsInternName(containerName, false, nullptr);
    // No record bears the container's name, so no entity can lie in such a container.
    if (!containerInterned) return nullptr;
  }

  Elist result = nullptr;
  for (EntityRecord* r = NameHash[bucket]; r; r = r->hashNext) {
    if (r->name != interned) continue;
    EntityRecord* e = entAliasTarget(r);
    if (!e) continue;
    bool typeOk = types ? vdsIsIn(e->type, types) != 0 : true;
    bool accepted;
    if (container) {
      // loose admits only entities without a container: one that lies solely in another container
      // is refused even then.
      accepted = typeOk && (e->containedIn ? hasContainer(e, container) : loose && !entIsMetaType(e->type));
    } else if (containerInterned) {
      accepted = typeOk && hasContainerNamed(e, containerInterned);
    } else {
      // With neither container nor types given, entities of meta types are left out; they must be
      // asked for through types.
      accepted = types ? typeOk : !entIsMetaType(e->type);
    }
    if (!accepted) continue;
    if (!result) result = vdsNewList();
    vdsInsert(e, result);
  }
  return result;
}

// Containers are tried before declarers, and a namespace does not count as an owner in either.
EntityRecord* vdsScopeOwner(EntityRecord* e) {
  for (ElistNode* c = e->containedIn; c; c = c->next)
    if (classLike(c->entity)) return c->entity;
  // A class that lies in no other class has no owner, even if one declares it; only other entities
  // go on to their declarers.
  if (vdsIsKindOf(e, vdsSchema.Class)) return nullptr;
  Elist declaredBy = avList(vdsGetAttr(e, vdsSchema.DeclaresInverse));
  for (ElistNode* c = vdsFirstCell(declaredBy); c; c = c->next)
    if (classLike(c->entity)) return c->entity;
  return nullptr;
}
