// The repository's one record and its tagged values.
//
// Every entity, entity type, attribute, relationship type and alias name is an
// EntityRecord of 14 words carved from the entity heap, so a new record is all
// zeros. The layout is stored by project files and must not change:
//
//   word  field          holds a pointer?
//   0     hashNext       yes: next record in the same name-hash bucket
//   1     name           yes: interned name (string heap)
//   2     type           yes: the record's type; in an alias record, the entity it names
//   3     header         NO:  magic 207 in bits 0-7 (the word is odd), mark bits 8-23,
//                             flags 32-63
//   4     stampGrid      NO:  index or stamp in bits 0-31, GridCoord in bits 32-63
//   5     smallValues    NO:  four 4-bit integers and four 4-bit enumerations in
//                             bits 0-31; in type records the meta flag; bits
//                             48-63 the name guard (never an address's bits)
//   6     attributes     yes: first attribute cell, or the number 3 that marks an
//                             alias record
//   7     aliases /      yes: first alias (entities; alias records chain on here)
//         instances           or first cell of the instance list (type records)
//   8     contains       yes: first cell of the Contains list
//   9     containedIn    yes: first cell of the inverse Contains list
//   10    section        yes: the section entity that loaded this record
//   11    wordA          tagged AttrValue (built-in codes 9, 19, 22)
//   12    wordB          tagged AttrValue (built-in codes 10, 20)
//   13    fullName       tagged AttrValue (built-in code 21)
//
// Words 3, 4 and 5 never hold a pointer; words 11 to 13 hold either a tagged
// integer (odd) or a pointer. A word is taken for a record only when it is not
// null, lies on a record boundary and the record's low header byte is 207.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

struct ElistNode;

// An attribute value: an odd word holds the integer n as 2n+1; any other
// non-zero word points to a record, a list header or a string-heap string; a
// float sits as an IEEE single in the low half; 0 means no value.
using AttrValue = uint64_t;
static_assert(std::is_same_v<AttrValue, uintptr_t>, "attribute words and pointer words must be one type");

constexpr uint8_t kEntityMagic = 207;
// The attributes word of an alias record. It lies below every address, so no
// walk of an attribute list ever follows it.
constexpr uintptr_t kAliasWord = 3;

struct EntityRecord {
  EntityRecord* hashNext;
  char* name;
  EntityRecord* type;
  uint64_t header;
  uint64_t stampGrid;
  uint64_t smallValues;
  uintptr_t attributes;
  union {
    EntityRecord* aliases;
    ElistNode* instances;
  };
  ElistNode* contains;
  ElistNode* containedIn;
  EntityRecord* section;
  AttrValue wordA;
  AttrValue wordB;
  AttrValue fullName;
};
static_assert(sizeof(EntityRecord) == 112, "the record is 14 words");
static_assert(offsetof(EntityRecord, header) == 24 && offsetof(EntityRecord, attributes) == 48 &&
                  offsetof(EntityRecord, fullName) == 104,
              "the record's word order is fixed");

// Asks for the cache lines of words 0-6 (hash link, name, type, header,
// stamp, small values, attributes): what a lookup by name, the validity test
// and an attribute walk read. A 112-byte record can span three cache lines;
// those seven words span at most two, the first word's and the attributes
// word's.
inline void entPrefetch(const EntityRecord* e) {
  __builtin_prefetch(e);
  __builtin_prefetch(&e->attributes);
}

// Words of the record that never hold a pointer (for relocation of saved images).
constexpr int kRecordWordHeader = 3;
constexpr int kRecordWordStampGrid = 4;
constexpr int kRecordWordSmallValues = 5;

// ---- the validity test ----

// Records are 8-byte aligned on this platform; a word that is a multiple of 4
// but not of 8 cannot be a record and is refused before anything is read.
inline bool vdsIsRecordWord(uintptr_t w) {
  return w != 0 && w % alignof(EntityRecord) == 0 &&
         (reinterpret_cast<const EntityRecord*>(w)->header & 0xff) == kEntityMagic;
}
inline bool vdsIsRecord(const EntityRecord* e) { return vdsIsRecordWord(reinterpret_cast<uintptr_t>(e)); }
inline bool entIsAlias(const EntityRecord* e) { return e->attributes == kAliasWord; }

// ---- header word: magic, mark bits, flags ----

inline bool entHasMark(const EntityRecord* e, int slot) { return (e->header >> (8 + slot)) & 1; }
inline void entSetMark(EntityRecord* e, int slot) { e->header |= uint64_t(1) << (8 + slot); }
inline void entClearMark(EntityRecord* e, int slot) { e->header &= ~(uint64_t(1) << (8 + slot)); }
inline void entClearAllMarks(EntityRecord* e) { e->header &= ~(uint64_t(0xffff) << 8); }
inline uint32_t entFlags(const EntityRecord* e) { return uint32_t(e->header >> 32); }
inline void entSetFlags(EntityRecord* e, uint32_t flags) {
  e->header = (e->header & 0xffffffffu) | (uint64_t(flags) << 32);
}

// Flag bit 0: global mark set by the loader; bit 1: IsActiveContainer;
// bits 2-7: IsCollapsed in entities, the built-in attribute code in attribute
// and relationship-type records (a signed 6-bit number).
constexpr uint32_t kFlagGlobalMark = 0x1;
constexpr uint32_t kFlagActiveContainer = 0x2;
constexpr uint32_t kFlagCodeMask = 0xfc;

inline int entCodeBits(const EntityRecord* e) {
  int c = int((entFlags(e) & kFlagCodeMask) >> 2);
  return c & 0x20 ? c - 64 : c;
}
inline void entSetCodeBits(EntityRecord* e, int code) {
  entSetFlags(e, (entFlags(e) & ~kFlagCodeMask) | ((uint32_t(code) & 0x3f) << 2));
}

// ---- stamp, grid and small values ----

inline uint32_t entStamp(const EntityRecord* e) { return uint32_t(e->stampGrid); }
inline void entSetStamp(EntityRecord* e, uint32_t s) { e->stampGrid = (e->stampGrid & ~uint64_t(0xffffffffu)) | s; }
inline uint32_t entGrid(const EntityRecord* e) { return uint32_t(e->stampGrid >> 32); }
inline void entSetGrid(EntityRecord* e, uint32_t g) {
  e->stampGrid = (e->stampGrid & 0xffffffffu) | (uint64_t(g) << 32);
}
inline uint32_t entSmall(const EntityRecord* e) { return uint32_t(e->smallValues); }
inline void entSetSmall(EntityRecord* e, uint32_t v) { e->smallValues = (e->smallValues & ~uint64_t(0xffffffffu)) | v; }

// The name guard: 16 bits of the name's hash (namehash.h), 0 when unknown.
inline uint16_t entNameGuard(const EntityRecord* e) { return uint16_t(e->smallValues >> 48); }
inline void entSetNameGuard(EntityRecord* e, uint16_t g) {
  e->smallValues = (e->smallValues & ~(uint64_t(0xffff) << 48)) | (uint64_t(g) << 48);
}

// A type record's meta flag: set only in $EntityType, $Attribute and $RelshipType.
inline bool entIsMetaType(const EntityRecord* t) { return t != nullptr && entSmall(t) != 0; }

inline EntityRecord* entAliasTarget(EntityRecord* r) { return entIsAlias(r) ? r->type : r; }

// ---- tagged attribute values ----

constexpr AttrValue avInt(int64_t n) { return (uint64_t(n) << 1) | 1; }
constexpr bool avIsInt(AttrValue v) { return (v & 1) != 0; }
constexpr int64_t avToInt(AttrValue v) { return int64_t(v) >> 1; }
inline AttrValue avFromPtr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
inline AttrValue avFromList(ElistNode** list) { return reinterpret_cast<uintptr_t>(list); }
inline EntityRecord* avEntity(AttrValue v) { return avIsInt(v) ? nullptr : reinterpret_cast<EntityRecord*>(v); }
inline const char* avString(AttrValue v) { return avIsInt(v) ? nullptr : reinterpret_cast<const char*>(v); }
inline ElistNode** avList(AttrValue v) { return avIsInt(v) ? nullptr : reinterpret_cast<ElistNode**>(v); }
inline AttrValue avFloat(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}
inline float avToFloat(AttrValue v) {
  uint32_t bits = uint32_t(v);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// ---- record creation and type membership (entity.cpp) ----

// A new record: name interned (created when new), type set, magic 207, pushed
// at the head of its bucket. With `alias` the record's attributes word is 3 and
// the record joins the alias chain of `type`, the entity it names.
EntityRecord* vdsMkEntityRecord(bool alias, EntityRecord* type, const char* name);
// A record of `type` that joins its type's instance list and, unless the type
// is a meta-type, the all-entities list.
EntityRecord* vdsMkEntity(EntityRecord* type, const char* name);
void vdsChangeType(EntityRecord* e, EntityRecord* newType);
// 1 when e is NULL or its type is not a meta-type.
int vdsInAllList(const EntityRecord* e);
// Unlinks a record from the chain at `bucket` and counts it freed.
void vdsUnhashEntity(EntityRecord* rec, EntityRecord** bucket);

// Word 7 is an instance list in the records that others are instances of (the
// meta-types and every entity type); everywhere else it is the alias chain.
bool vdsHoldsInstances(const EntityRecord* e);
// The first alias record, or NULL (also for records whose word 7 holds instances).
EntityRecord* vdsFirstAlias(const EntityRecord* e);
// The name a record is shown under: its own, or for a "#" name its first alias's.
const char* vdsShownName(const EntityRecord* e);
