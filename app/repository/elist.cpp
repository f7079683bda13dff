// Entity lists, mark slots and set operations (see elist.h).
//
// The invariant that makes membership tests constant time: while a list holds
// slot i, every member carries mark bit i. Every operation that adds members
// to a list sets the bits of the slots it holds, and every operation that takes
// a list out of a slot clears them; removing the last occurrence of a member
// clears its bits too, so a bit never outlives membership and cannot leak into
// the next list to take the slot. Lists that hold no slot are scanned.
//
// vdsInsert remembers the last list it found in no slot, so that building a
// fresh list does not search the slots on every insertion.
#include "elist.h"

#include <cstring>

#include "globals.h"
#include "heaps.h"

namespace {

void setSlotBits(Elist list, int slot) {
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next)
    if (c->entity) entSetMark(c->entity, slot);
}

void clearSlotBits(Elist list, int slot) {
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next)
    if (c->entity) entClearMark(c->entity, slot);
}

bool holdsSlot(Elist list) {
  for (Elist s : vdsMarks.slot)
    if (s == list) return true;
  return false;
}

// Takes the list out of every slot it holds, clearing its members' bits.
void unslot(Elist list) {
  for (int i = 0; i < kMarkSlots; ++i) {
    if (vdsMarks.slot[i] != list) continue;
    clearSlotBits(list, i);
    vdsMarks.slot[i] = nullptr;
    if (i < kRotatingSlots) vdsMarks.rotation = i;  // reuse it first
  }
  if (vdsMarks.lastUnmarked == list) vdsMarks.lastUnmarked = nullptr;
}

ElistNode* headerCell(Elist list) { return reinterpret_cast<ElistNode*>(list); }

// Appends a new cell for e at *tail and returns the new tail link.
ElistNode** appendCell(ElistNode** tail, EntityRecord* e) {
  ElistNode* c = MkList();
  c->next = nullptr;
  c->entity = e;
  *tail = c;
  return &c->next;
}

}  // namespace

Elist vdsAllList() { return vdsAllEntities; }

Elist vdsNewList() {
  ElistNode* h = MkList();
  h->next = nullptr;
  h->entity = nullptr;
  return &h->next;
}

size_t vdsListLength(Elist list) {
  size_t n = 0;
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next) ++n;
  return n;
}

void vdsLinkFirst(Elist list, ElistNode* cell) {
  ListHeapNoteLink(list, reinterpret_cast<uintptr_t>(cell));
  cell->next = *list;
  *list = cell;
  if (list == vdsMarks.lastUnmarked) return;
  vdsMarks.lastUnmarked = list;
  for (int i = 0; i < kMarkSlots; ++i) {
    if (vdsMarks.slot[i] != list) continue;
    vdsMarks.lastUnmarked = nullptr;
    if (cell->entity) entSetMark(cell->entity, i);
  }
}

Elist vdsInsert(EntityRecord* e, Elist list) {
  if (!list) return list;
  ElistNode* c = MkList();
  c->entity = e;
  vdsLinkFirst(list, c);
  return list;
}

Elist vdsAddUnique(EntityRecord* e, Elist list) {
  if (!list) return list;
  Elist& slot = vdsMarks.slot[kAddUniqueSlot];
  if (slot != list) {
    if (slot) clearSlotBits(slot, kAddUniqueSlot);
    slot = list;
    setSlotBits(list, kAddUniqueSlot);
    if (vdsMarks.lastUnmarked == list) vdsMarks.lastUnmarked = nullptr;
  }
  if (e && !entHasMark(e, kAddUniqueSlot)) vdsInsert(e, list);
  return list;
}

void vdsAppendList(Elist a, Elist b) {
  if (!a || !b || !*b || a == b) return;
  ElistNode** tail = a;
  ElistNode* last = nullptr;
  while (*tail) {
    last = *tail;
    tail = &last->next;
  }
  // Linking would close a cycle when b's cells already lead into a's.
  if (last)
    for (ElistNode* c = *b; c; c = c->next)
      if (c == last) return;
  ListHeapNoteLink(tail, reinterpret_cast<uintptr_t>(*b));
  *tail = *b;
  for (int i = 0; i < kMarkSlots; ++i)
    if (vdsMarks.slot[i] == a) setSlotBits(b, i);
}

void vdsRemoveNext(ElistNode** link) {
  if (!link || !*link) return;
  ElistNode* c = *link;
  *link = c->next;
  FreeList(c);
}

void vdsRemove(EntityRecord* e, Elist list) {
  if (!list) return;
  for (ElistNode** link = list; *link; link = &(*link)->next) {
    if ((*link)->entity != e) continue;
    vdsRemoveNext(link);
    if (!e || !holdsSlot(list)) return;
    for (ElistNode* c = *link; c; c = c->next)
      if (c->entity == e) return;  // still a member
    for (int i = 0; i < kMarkSlots; ++i)
      if (vdsMarks.slot[i] == list) entClearMark(e, i);
    return;
  }
}

Elist vdsCopyList(Elist list) {
  Elist copy = vdsNewList();
  ElistNode** tail = copy;
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next) tail = appendCell(tail, c->entity);
  return copy;
}

Elist vdsUnion(Elist a, Elist b) {
  Elist result = vdsCopyList(a);
  int k = vdsMarkList(result);
  for (ElistNode* c = vdsFirstCell(b); c; c = c->next)
    if (c->entity && !entHasMark(c->entity, k)) vdsInsert(c->entity, result);
  return result;
}

Elist vdsDUnion(Elist a, Elist b, bool keep) {
  if (!a && !keep) return b;
  if (!b) return a;
  if (*b) {
    int k = vdsMarkList(a);
    if (k != -1)
      for (ElistNode* c = *b; c; c = c->next)
        if (c->entity && !entHasMark(c->entity, k)) vdsInsert(c->entity, a);
  }
  if (!keep && b != a) vdsFreeList(b);
  return a;
}

Elist vdsIntersect(Elist a, Elist b) {
  Elist result = vdsNewList();
  if (!vdsFirstCell(a) || !vdsFirstCell(b)) return result;
  vdsMarkList(b);
  for (ElistNode* c = *a; c; c = c->next)
    if (vdsIsIn(c->entity, b)) vdsInsert(c->entity, result);
  return result;
}

Elist vdsSubtract(Elist a, Elist b) {
  if (!vdsFirstCell(b)) return a;
  Elist result = vdsNewList();
  if (!vdsFirstCell(a)) return result;
  vdsMarkList(b);
  for (ElistNode* c = *a; c; c = c->next)
    if (!vdsIsIn(c->entity, b)) vdsInsert(c->entity, result);
  return result;
}

Elist vdsDiff(Elist a, Elist b) { return vdsSubtract(vdsUnion(a, b), vdsIntersect(a, b)); }

Elist vdsRestrict(Elist list, Elist types) {
  if (!vdsFirstCell(list)) return list;
  Elist result = vdsNewList();
  bool all = !vdsFirstCell(types);
  if (!all) vdsMarkList(types);
  for (ElistNode* c = *list; c; c = c->next) {
    if (all)
      vdsInsert(c->entity, result);
    else if (c->entity && vdsIsIn(c->entity->type, types))
      vdsInsert(c->entity, result);
  }
  return result;
}

void vdsFreeCells(Elist list) {
  if (!list || list == vdsAllEntities) return;
  unslot(list);
  for (ElistNode* c = *list; c;) {
    ElistNode* next = c->next;
    FreeList(c);
    c = next;
  }
  *list = nullptr;
}

void vdsFreeList(Elist list) {
  // Only a header cell of the list heap can be given back. A record field
  // used as a list (contains, instances) and the all-entities list belong to
  // their owners and are left alone.
  if (!list || list == vdsAllEntities || !HeapOwns(vdsListHeap, list)) return;
  vdsFreeCells(list);
  FreeList(headerCell(list));
}

Elist vdsKeepList(Elist list) {
  size_t n = vdsListLength(list);
  auto* members = static_cast<EntityRecord**>(MkAlloc((n + 2) * sizeof(EntityRecord*)));
  size_t i = 0;
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next) members[i++] = c->entity;
  ReleaseListHeap();
  Elist kept = vdsNewList();
  while (i > 0) vdsInsert(members[--i], kept);
  std::free(members);
  return kept;
}

int vdsIsIn(const EntityRecord* e, Elist list) {
  if (list && list == vdsAllEntities) return vdsInAllList(e);
  ElistNode* c = vdsFirstCell(list);
  if (!c) return 0;
  if (!c->next) return c->entity == e;
  if (!c->next->next) return c->entity == e || c->next->entity == e;
  if (e)
    for (int i = 0; i < kMarkSlots; ++i)
      if (vdsMarks.slot[i] == list) return entHasMark(e, i);
  for (; c; c = c->next)
    if (c->entity == e) return 1;
  return 0;
}

int vdsMarkList(Elist list) {
  if (!list || list == vdsAllEntities) return -1;
  for (int i = 0; i < kRotatingSlots; ++i) {
    if (vdsMarks.slot[i] != list) continue;
    // A list in use is not evicted next.
    if (vdsMarks.rotation == i) vdsMarks.rotation = (i + 1) % kRotatingSlots;
    return i;
  }
  int k = vdsMarks.rotation;
  if (vdsMarks.slot[k]) clearSlotBits(vdsMarks.slot[k], k);
  vdsMarks.slot[k] = list;
  setSlotBits(list, k);
  if (vdsMarks.lastUnmarked == list) vdsMarks.lastUnmarked = nullptr;
  vdsMarks.rotation = (k + 1) % kRotatingSlots;
  return k;
}

void vdsClearMarks() {
  for (Elist& slot : vdsMarks.slot) {
    for (ElistNode* c = vdsFirstCell(slot); c; c = c->next)
      if (c->entity) entClearAllMarks(c->entity);
    slot = nullptr;
  }
  vdsMarks.rotation = 0;
  vdsMarks.lastUnmarked = nullptr;
}

void vdsForgetMarks() { vdsMarks = {}; }

void vdsMarkSlotSaveInit(MarkSlotSave* s) {
  s->growth = 100;
  s->capacity = 100;
  s->count = 0;
  s->slot = 0;
  s->marked = static_cast<EntityRecord**>(MemAlloc(s->capacity * sizeof(EntityRecord*)));
}

void vdsSaveMarkSlot(MarkSlotSave* s) {
  int k = vdsMarks.rotation;
  if (vdsMarks.slot[k]) clearSlotBits(vdsMarks.slot[k], k);
  vdsMarks.slot[k] = nullptr;
  s->slot = k;
  s->count = 0;
  vdsMarks.rotation = (k + 1) % kRotatingSlots;
}

void vdsRestoreMarkSlot(MarkSlotSave* s) {
  for (uint32_t i = 0; i < s->count; ++i) entClearMark(s->marked[i], s->slot);
  s->count = 0;
  vdsMarks.rotation = s->slot;
}

void vdsMarkSlotVisit(MarkSlotSave* s, EntityRecord* e) {
  if (s->count == s->capacity) {
    s->capacity += s->growth;
    s->marked = static_cast<EntityRecord**>(MemRealloc(s->marked, s->capacity * sizeof(EntityRecord*)));
  }
  entSetMark(e, s->slot);
  s->marked[s->count++] = e;
}

uintptr_t* vdsPairInsert(EntityRecord* key, AttrValue value, uintptr_t* word) {
  PairNode* p = MkPair();
  ListHeapNoteLink(word, reinterpret_cast<uintptr_t>(p));
  p->next = pairListFirst(*word);
  p->entity = key;
  p->value = value;
  *word = reinterpret_cast<uintptr_t>(p);
  return word;
}
