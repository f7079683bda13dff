// Relationships, relationship attributes, sections and entity deletion (see core.h).
//
// R(a, b) puts b in a's list under R and a in b's list under R's inverse, each
// list wherever its type's code keeps it (attribute list, contains fields,
// words A and B). A cell is a PairNode when its own type's HasAttr is set, so
// that the forward cell can carry the relationship's attributes.
//
// vdsTryDelEntity strips an entity's outgoing relationships (every list it
// holds under a relationship type whose shown name does not begin "inv-") from
// both ends, then deletes the entity when no incoming one is left.
#include <cstring>

#include "core.h"
#include "globals.h"
#include "heaps.h"
#include "list_layout.h"
#include "namehash.h"

namespace {

bool isEntityRecord(const EntityRecord* e) { return vdsIsRecord(e) && !entIsAlias(e); }

bool isRelshipType(const EntityRecord* r) { return vdsIsRecord(r) && r->type == vdsSchema.RelshipType; }

// Schema records keep type links, not relationship lists, in words A and B.
bool isSchemaRecord(const EntityRecord* e) { return entIsMetaType(e->type); }

Elist listOf(EntityRecord* e, EntityRecord* R) { return R ? avList(vdsGetAttr(e, R)) : nullptr; }

ElistNode* findTarget(Elist list, const EntityRecord* target) {
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next)
    if (c->entity == target) return c;
  return nullptr;
}

bool hasAttributes(const EntityRecord* R) {
  const RelshipInfoRow* row = vdsRelshipRow(R);
  return row && row->hasAttr != 0;
}

// Puts a new cell for target first in owner's list under R, making the list
// when owner has none yet.
ElistNode* addRelCell(EntityRecord* owner, EntityRecord* R, EntityRecord* target) {
  ElistNode* cell;
  if (hasAttributes(R)) {
    PairNode* p = MkPair();
    p->value = 0;
    cell = p;
  } else {
    cell = MkList();
  }
  cell->entity = target;
  vdsListsNeedLayout = true;
  Elist list = listOf(owner, R);
  if (list) {
    vdsLinkFirst(list, cell);
  } else {
    list = vdsNewList();
    vdsLinkFirst(list, cell);
    vdsSetAttr(owner, R, avFromList(list));
  }
  return cell;
}

bool startsWith(const char* s, const char* prefix) {
  return s && std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

EntityRecord** bucketOf(const EntityRecord* r) { return &NameHash[vdsHashName(r->name ? r->name : "")]; }

}  // namespace

ElistNode* vdsMkRelship(EntityRecord* R, EntityRecord* a, EntityRecord* b) {
  const RelshipInfoRow* row = vdsRelshipRow(R);
  if (!row || !isEntityRecord(a) || !isEntityRecord(b)) return nullptr;
  EntityRecord* inverse = row->inverse;
  Elist la = listOf(a, R);
  Elist lb = listOf(b, inverse);
  if (vdsFirstCell(la) && (vdsFirstCell(lb) || !inverse)) {
    // A container's list is long and a containee's short: Contains is looked
    // up from b's side.
    ElistNode* found = R == vdsSchema.Contains && inverse ? findTarget(lb, a) : findTarget(la, b);
    if (found) return found;
  }
  ElistNode* cell = addRelCell(a, R, b);
  if (inverse) addRelCell(b, inverse, a);
  return cell;
}

void vdsDelRelship(EntityRecord* R, EntityRecord* a, EntityRecord* b) {
  const RelshipInfoRow* row = vdsRelshipRow(R);
  if (!row || !isEntityRecord(a) || !isEntityRecord(b)) return;
  vdsRemove(b, listOf(a, R));
  if (row->inverse) vdsRemove(a, listOf(b, row->inverse));
}

AttrValue vdsGetRelAttr(EntityRecord* R, EntityRecord* a, EntityRecord* b, EntityRecord* attr) {
  if (!hasAttributes(R)) return 0;
  ElistNode* cell = findTarget(listOf(a, R), b);
  return cell ? vdsPairGet(static_cast<PairNode*>(cell), attr) : 0;
}

void vdsPutRelAttr(EntityRecord* R, EntityRecord* a, EntityRecord* b, EntityRecord* attr, AttrValue value) {
  if (!hasAttributes(R)) return;
  ElistNode* cell = findTarget(listOf(a, R), b);
  if (cell) vdsPairPut(static_cast<PairNode*>(cell), attr, value);
}

int vdsAttrIsIn(EntityRecord* attr, EntityRecord* e, EntityRecord* candidate) {
  Elist list = listOf(e, attr);
  return list ? vdsIsIn(candidate, list) : 0;
}

void vdsPutInSection(EntityRecord* section, EntityRecord* e) {
  if (!isEntityRecord(section) || !isEntityRecord(e)) return;
  Elist list = listOf(section, vdsSchema.InSection);
  if (!list) {
    list = vdsNewList();
    vdsSetAttr(section, vdsSchema.InSection, avFromList(list));
  }
  vdsInsert(e, list);
  e->section = section;
}

int vdsTryDelEntity(EntityRecord* e, bool keep) {
  if (!isEntityRecord(e)) return 0;
  bool schema = isSchemaRecord(e);

  // Out of every container's contains list.
  for (ElistNode* c = e->containedIn; c; c = c->next)
    if (c->entity) vdsRemove(e, &c->entity->contains);
  vdsFreeCells(&e->containedIn);

  // Words A and B hold the code-9 relationship and its code-10 inverse.
  if (!schema) {
    Elist wordList = avList(e->wordA);
    for (ElistNode* c = vdsFirstCell(wordList); c; c = c->next)
      if (isEntityRecord(c->entity)) vdsRemove(e, avList(c->entity->wordB));
    if (wordList) {
      vdsFreeList(wordList);
      e->wordA = 0;
    }
  }

  // Outgoing relationships in the attribute list, from both ends.
  PairNode* prev = nullptr;
  for (uintptr_t w = e->attributes; w && w >= 4096 && w % alignof(PairNode) == 0;) {
    PairNode* p = pairListFirst(w);
    PairNode* next = pairNext(p);
    EntityRecord* R = p->entity;
    if (isRelshipType(R) && !startsWith(vdsShownName(R), "inv-")) {
      const RelshipInfoRow* row = vdsRelshipRow(R);
      EntityRecord* inverse = row ? row->inverse : nullptr;
      Elist list = avList(p->value);
      for (ElistNode* c = vdsFirstCell(list); c; c = c->next)
        if (inverse && isEntityRecord(c->entity)) vdsRemove(e, listOf(c->entity, inverse));
      vdsFreeList(list);
      if (prev)
        prev->next = next;
      else
        e->attributes = reinterpret_cast<uintptr_t>(next);
      FreeList(p);
    } else {
      prev = p;
    }
    w = reinterpret_cast<uintptr_t>(next);
  }

  if (keep) return 0;

  // Still referred to?
  if (e->contains) return 0;
  if (!schema && vdsFirstCell(avList(e->wordB))) return 0;
  for (uintptr_t w = e->attributes; w && w >= 4096 && w % alignof(PairNode) == 0;) {
    PairNode* p = pairListFirst(w);
    if (isRelshipType(p->entity) && vdsFirstCell(avList(p->value))) return 0;
    w = reinterpret_cast<uintptr_t>(p->next);
  }

  vdsRemove(e, vdsAllEntities);
  if (vdsHoldsInstances(e->type)) vdsRemove(e, &e->type->instances);
  for (EntityRecord* a = vdsFirstAlias(e); vdsIsRecord(a); a = a->aliases) vdsUnhashEntity(a, bucketOf(a));
  vdsUnhashEntity(e, bucketOf(e));
  return 1;
}
