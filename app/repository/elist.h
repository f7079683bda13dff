// Entity lists, pair lists and membership marks.
//
// An entity list is a chain of two-word list-heap cells {next, entity}. It is
// addressed by the word that holds its first cell (an Elist): the `next` word
// of a header cell made by vdsNewList, or a record field such as an entity's
// contains field or a type's instance field, which therefore serve as lists
// directly. NULL is accepted as an empty list wherever that makes sense.
// Members are not unique unless an operation says so.
//
// Set operations are linear thanks to mark slots: eight slots each hold one
// list, and while list L holds slot i every member of L carries mark bit i.
// Slots 0-6 are handed out in rotation by vdsMarkList, slot 7 belongs to
// vdsAddUnique. The all-entities list never takes a slot: its members are
// exactly the records whose type is not a meta-type.
#pragma once

#include <cstddef>
#include <cstdint>

#include "entity.h"

struct ElistNode {
  ElistNode* next;
  EntityRecord* entity;
};

// A three-word cell {next, key, value}: the cells of attribute lists (key =
// the attribute record) and of relationship lists whose type has attributes
// (key = the target, value = the relationship's own attribute list). The
// latter are walked as entity lists too, so the first two words are an
// ElistNode.
struct PairNode : ElistNode {
  AttrValue value;
};
static_assert(sizeof(ElistNode) == 16 && sizeof(PairNode) == 24, "list cells are two and three words");

inline PairNode* pairNext(const PairNode* p) { return static_cast<PairNode*>(p->next); }
inline PairNode* pairListFirst(uintptr_t word) { return reinterpret_cast<PairNode*>(word); }

using Elist = ElistNode**;

inline ElistNode* vdsFirstCell(Elist list) { return list ? *list : nullptr; }

constexpr int kMarkSlots = 8;
constexpr int kRotatingSlots = 7;
constexpr int kAddUniqueSlot = 7;

struct MarkSlots {
  Elist slot[kMarkSlots];
  int rotation;        // next of slots 0-6 to hand out
  Elist lastUnmarked;  // the list vdsInsert last found in no slot
};

// The traversal's borrowed slot and the entities it marked.
struct MarkSlotSave {
  uint32_t growth;
  uint32_t capacity;
  uint32_t count;
  int32_t slot;
  EntityRecord** marked;  // MemAlloc
};

Elist vdsAllList();
Elist vdsNewList();
size_t vdsListLength(Elist list);
// Puts e first in the list (no duplicate test); returns the list.
Elist vdsInsert(EntityRecord* e, Elist list);
// Links a ready cell first in the list, keeping the mark bits of its slots.
void vdsLinkFirst(Elist list, ElistNode* cell);
// Puts e first unless it is already a member (slot 7).
Elist vdsAddUnique(EntityRecord* e, Elist list);
// Links b's cells behind a's last member; b's header is abandoned.
void vdsAppendList(Elist a, Elist b);
// Unlinks the cell that the link word points at and frees it.
void vdsRemoveNext(ElistNode** link);
// Removes the first cell holding e.
void vdsRemove(EntityRecord* e, Elist list);
Elist vdsCopyList(Elist list);
Elist vdsUnion(Elist a, Elist b);
Elist vdsDUnion(Elist a, Elist b, bool keep);
Elist vdsIntersect(Elist a, Elist b);
Elist vdsSubtract(Elist a, Elist b);
Elist vdsDiff(Elist a, Elist b);
Elist vdsRestrict(Elist list, Elist types);
// Unmarks the list and returns its header and cells to the list heap.
void vdsFreeList(Elist list);
// Unmarks the list and returns its member cells; the header word is emptied.
void vdsFreeCells(Elist list);
// Keeps one list across ReleaseListHeap; returns the new list.
Elist vdsKeepList(Elist list);
int vdsIsIn(const EntityRecord* e, Elist list);
int vdsMarkList(Elist list);
void vdsClearMarks();
// Empties the slots without touching their lists (for when the heaps are gone).
void vdsForgetMarks();

void vdsMarkSlotSaveInit(MarkSlotSave* s);
void vdsSaveMarkSlot(MarkSlotSave* s);
void vdsRestoreMarkSlot(MarkSlotSave* s);
// Sets the borrowed slot's bit on e and records e.
void vdsMarkSlotVisit(MarkSlotSave* s, EntityRecord* e);

// A new PairNode {old *word, key, value} becomes the first cell at *word.
uintptr_t* vdsPairInsert(EntityRecord* key, AttrValue value, uintptr_t* word);
