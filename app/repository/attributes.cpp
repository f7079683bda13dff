// Getting and setting attributes (see core.h).
//
// An attribute's built-in code decides where its value lives: codes 1-24 map
// onto record fields (some computed, some read-only), everything else goes to
// the record's attribute list. Codes 13-15, 23 and 24 are read from the record
// but written to the list, where no read finds them. Attribute lists are
// walked defensively: a cell address below 4096 or off the word grid ends the
// walk, as if the list ended there.
#include <cstring>

#include "aliases.h"
#include "core.h"
#include "globals.h"

namespace {

// The texts of the four small enumerations. Aligned so that the pointers are
// never odd and cannot be taken for tagged integers.
alignas(8) const char kMid[] = "mid";
alignas(8) const char kLeft[] = "left";
alignas(8) const char kRight[] = "right";
alignas(8) const char kHidden[] = "hidden";

bool isCellAddress(uintptr_t w) { return w >= 4096 && w % alignof(PairNode) == 0; }

// A record that may carry attributes: valid and not an alias.
bool isEntityRecord(const EntityRecord* e) { return vdsIsRecord(e) && !entIsAlias(e); }

AttrValue pairListGet(uintptr_t first, const EntityRecord* attr) {
  for (uintptr_t w = first; w; w = reinterpret_cast<uintptr_t>(pairListFirst(w)->next)) {
    if (!isCellAddress(w)) return 0;
    PairNode* p = pairListFirst(w);
    if (p->entity == attr) return p->value;
  }
  return 0;
}

void pairListPut(uintptr_t* word, EntityRecord* attr, AttrValue value) {
  for (uintptr_t w = *word; w; w = reinterpret_cast<uintptr_t>(pairListFirst(w)->next)) {
    if (!isCellAddress(w)) return;
    PairNode* p = pairListFirst(w);
    if (p->entity == attr) {
      ListHeapNoteLink(&p->value, value);
      p->value = value;
      return;
    }
  }
  vdsPairInsert(attr, value, word);
}

int nibbleShift(int code) { return 4 * (code - 1); }

uint32_t nibble(const EntityRecord* e, int code) { return (entSmall(e) >> nibbleShift(code)) & 0xf; }

void setNibble(EntityRecord* e, int code, uint32_t v) {
  int s = nibbleShift(code);
  entSetSmall(e, (entSmall(e) & ~(0xfu << s)) | ((v & 0xf) << s));
}

uint32_t enumFromText(AttrValue v) {
  const char* t = avString(v);
  if (!t) return 3;
  if (std::strcmp(t, kMid) == 0) return 0;
  if (std::strcmp(t, kLeft) == 0) return 1;
  if (std::strcmp(t, kRight) == 0) return 2;
  return 3;
}

const char* enumText(uint32_t v) {
  switch (v) {
    case 0: return kMid;
    case 1: return kLeft;
    case 2: return kRight;
    default: return kHidden;
  }
}

AttrValue aliasValue(const EntityRecord* e) {
  EntityRecord* a = vdsFirstAlias(e);
  if (!vdsIsRecord(a)) return 0;
  if (e->name[0] == '#' && a->name[0] != '#') return avFromPtr(e->name);
  return avFromPtr(a->name);
}

}  // namespace

int vdsAttrCode(const EntityRecord* attr) {
  int c = entCodeBits(attr);
  return c >= 1 && c <= 24 ? c : 0;
}

AttrValue vdsGetAttr(EntityRecord* e, EntityRecord* attr) {
  if (!isEntityRecord(e) || !vdsIsRecord(attr)) return 0;
  int code = vdsAttrCode(attr);
  switch (code) {
    case 1: case 2: case 3: case 4:
      return avInt(nibble(e, code));
    case 5: case 6: case 7: case 8:
      return avFromPtr(enumText(nibble(e, code)));
    case 9: case 19: case 22:
      return e->wordA;
    case 10: case 20:
      return e->wordB;
    case 11:
      return avFromPtr(e->type);
    case 12:
      return avFromPtr(vdsShownName(e));
    case 13:
      return avFromList(&e->contains);
    case 14:
      return avFromList(&e->containedIn);
    case 15:
      return aliasValue(e);
    case 16:
      return entFlags(e) & kFlagActiveContainer ? ~AttrValue(0) : 0;  // the raw word -1
    case 17:
      return entCodeBits(e) != 0 ? 1 : 0;  // the raw word 1
    case 18:
      return entGrid(e);
    case 21:
      return e->fullName;
    case 23:
      return avFromList(vdsComposedOf(e));
    case 24:
      return avFromList(vdsComposedOfInverse(e));
    default:
      return pairListGet(e->attributes, attr);
  }
}

void vdsSetAttr(EntityRecord* e, EntityRecord* attr, AttrValue value) {
  if (!isEntityRecord(e) || !vdsIsRecord(attr) || attr == vdsSchema.Type) return;
  // A list made after a list-heap mark, kept in a record field.
  ListHeapNoteLink(e, value);
  int code = vdsAttrCode(attr);
  switch (code) {
    case 1: case 2: case 3: case 4:
      setNibble(e, code, uint32_t(avToInt(value)));
      return;
    case 5: case 6: case 7: case 8:
      setNibble(e, code, enumFromText(value));
      return;
    case 9: case 19:
      e->wordA = value;
      return;
    case 10: case 20:
      e->wordB = value;
      return;
    case 11:
      return;
    case 12:
      // A new name is an alias; the record's own name stays. Records whose
      // word 7 holds instances cannot take one, and no alias repeats a name
      // the record already bears.
      if (avString(value)) vdsAddAlias(e, avString(value));
      return;
    case 16:
      entSetFlags(e, value ? entFlags(e) | kFlagActiveContainer : entFlags(e) & ~kFlagActiveContainer);
      return;
    case 17:
      entSetCodeBits(e, value ? 1 : 0);
      return;
    case 18:
      entSetGrid(e, uint32_t(value));
      return;
    case 21:
      e->fullName = value;
      return;
    case 22:
      e->wordA = value;
      break;  // and the list as well
    default:
      break;
  }
  pairListPut(&e->attributes, attr, value);
}

AttrValue vdsPairGet(PairNode* cell, EntityRecord* attr) { return cell ? pairListGet(cell->value, attr) : 0; }

void vdsPairPut(PairNode* cell, EntityRecord* attr, AttrValue value) {
  if (cell) pairListPut(&cell->value, attr, value);
}
