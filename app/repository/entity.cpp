// Creating records, type membership and alias chains (see entity.h).
//
// A record joins its name's bucket when made. An entity also joins its type's
// instance list and, unless its type is a meta-type, the all-entities list
// (newest first in both). Alias records carry the entity they name in their
// type field and chain on from the entity's word 7.
#include "entity.h"

#include <new>

#include "elist.h"
#include "globals.h"
#include "heaps.h"
#include "namehash.h"

bool vdsHoldsInstances(const EntityRecord* e) {
  return e && e->type && (e->type == e || e->type == vdsSchema.EntityType);
}

EntityRecord* vdsFirstAlias(const EntityRecord* e) {
  if (!e || vdsHoldsInstances(e)) return nullptr;
  return e->aliases;
}

const char* vdsShownName(const EntityRecord* e) {
  if (e->name && e->name[0] == '#') {
    EntityRecord* a = vdsFirstAlias(e);
    if (vdsIsRecord(a) && a->name) return a->name;
  }
  return e->name;
}

EntityRecord* vdsMkEntityRecord(bool alias, EntityRecord* type, const char* name) {
  auto* r = new (MkEntity(sizeof(EntityRecord))) EntityRecord{};
  int bucket = 0;
  uint16_t guard = 0;
  r->name = vdsInternName(name ? name : "", true, &bucket, &guard);
  entSetNameGuard(r, guard);
  r->type = type;
  r->header = kEntityMagic;
  r->hashNext = NameHash[bucket];
  NameHash[bucket] = r;
  if (alias) {
    r->attributes = kAliasWord;
    // A type record's word 7 holds its instances; such a record is found by
    // the alias name but gets no alias chain.
    if (type && !vdsHoldsInstances(type)) {
      r->aliases = type->aliases;
      type->aliases = r;
    }
  }
  return r;
}

EntityRecord* vdsMkEntity(EntityRecord* type, const char* name) {
  EntityRecord* e = vdsMkEntityRecord(false, type, name);
  if (vdsHoldsInstances(type)) vdsInsert(e, &type->instances);
  if (type && !entIsMetaType(type)) vdsInsert(e, vdsAllEntities);
  return e;
}

void vdsChangeType(EntityRecord* e, EntityRecord* newType) {
  if (vdsHoldsInstances(e->type)) vdsRemove(e, &e->type->instances);
  if (vdsHoldsInstances(newType)) vdsInsert(e, &newType->instances);
  e->type = newType;
}

int vdsInAllList(const EntityRecord* e) {
  if (!e) return 1;
  return e->type && !entIsMetaType(e->type) ? 1 : 0;
}

void vdsUnhashEntity(EntityRecord* rec, EntityRecord** bucket) {
  for (EntityRecord** link = bucket; *link; link = &(*link)->hashNext) {
    if (*link != rec) continue;
    *link = rec->hashNext;
    FreeEntity();
    return;
  }
}
