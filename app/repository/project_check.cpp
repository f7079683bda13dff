// The check of a restored database, before anything follows its pointers.
//
// A project file is memory as it was, so a damaged or crafted file could hand
// the repository wild pointers, cyclic chains or strings without an end. After
// relocation this pass looks at every word the repository will follow and
// asks whether it names what it must:
//
//   - a record word: 0, or a 112-byte record boundary (counted from the top
//     of a restored entity block, in its used part) whose record has magic 207;
//   - a name or string value: 0, or inside a restored string block with a NUL
//     before the block's end;
//   - a list cell: an 8-aligned cell wholly inside the used part of a restored
//     list block; a list header may also be a record's instances, contains or
//     contained-in word;
//   - a chain (hash chains, alias chains, list cells): no cell or record
//     twice, so none is longer than its heap has cells or records.
//
// Values are read by what their attribute says: relationship lists under a
// relationship type, and under an attribute by its AttributeType (floats may
// be any word below 2^32, which lies far below every block). Words A and B
// and the full name are read by the heap they point into. The types are
// counted as the type tables will count them.
//
// Nested lists (relationship attributes, list values) are queued rather than
// followed recursively, so a deep structure cannot exhaust the stack.
#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "elist.h"
#include "globals.h"
#include "heaps.h"
#include "project.h"
#include "schema.h"

namespace {

constexpr uint64_t kWord = 8;
constexpr uint64_t kRecordBytes = sizeof(EntityRecord);

enum class Heap { List, String, Entity };

struct Span {
  uintptr_t start, end, usedFrom;
  Heap heap;
};

// How the cells of a chain are read.
enum class Cells : uintptr_t {
  Plain = 1,      // {next, entity}
  Relship = 2,    // {next, target, relationship-attribute list}
  Attribute = 3,  // {next, attribute or relationship type, value}
};

struct Pending {
  uintptr_t first;
  Cells cells;
};

class Checker {
 public:
  std::string run();

 private:
  std::vector<Span> spans_;
  std::vector<EntityRecord*> records_;
  std::unordered_map<uintptr_t, uint32_t> seenCells_;  // cell | mode -> walk number
  uint32_t walk_ = 0;
  std::vector<Pending> pending_;
  std::string problem_;
  EntityRecord* entityTypeMeta_ = nullptr;
  EntityRecord* relshipTypeMeta_ = nullptr;
  EntityRecord* contains_ = nullptr;

  bool fail(const std::string& why) {
    if (problem_.empty()) problem_ = why;
    return false;
  }
  void addSpans(const HeapDescriptor& h, Heap heap);
  const Span* spanOf(uintptr_t w) const;
  bool isRecord(uintptr_t w) const;
  bool recordWord(uintptr_t w, const char* what) { return isRecord(w) || fail(std::string("bad record in ") + what); }
  bool isString(uintptr_t w) const;
  bool isCell(uintptr_t w, uint64_t words) const;
  bool listHeader(uintptr_t w, Cells cells);
  bool chain(uintptr_t first, Cells cells);
  bool value(uintptr_t w, EntityRecord* key);
  bool anyValue(uintptr_t w);
  bool noCycles(size_t field, const char* what);
  bool holdsInstances(const EntityRecord* r) const {
    return r->type && (r->type == r || r->type == entityTypeMeta_);
  }
  Cells relshipCells(const EntityRecord* R) const { return R && R->wordB ? Cells::Relship : Cells::Plain; }
  bool checkRecord(EntityRecord* r);
  bool findMetaRecords();
  bool countTypes();
};

void Checker::addSpans(const HeapDescriptor& h, Heap heap) {
  for (uint64_t* b = h.firstBlock; b; b = HeapBlockNext(b)) {
    auto start = reinterpret_cast<uintptr_t>(b);
    uint64_t used = b == h.currentBlock ? std::max<uint64_t>(h.wordsLeft, 1) : 1;
    spans_.push_back({start, start + h.blockSize, start + used * kWord, heap});
  }
}

const Span* Checker::spanOf(uintptr_t w) const {
  auto it = std::upper_bound(spans_.begin(), spans_.end(), w, [](uintptr_t a, const Span& s) { return a < s.start; });
  if (it == spans_.begin()) return nullptr;
  --it;
  return w < it->end ? &*it : nullptr;
}

bool Checker::isRecord(uintptr_t w) const {
  if (w == 0) return true;
  const Span* s = spanOf(w);
  return s && s->heap == Heap::Entity && w >= s->usedFrom && (s->end - w) % kRecordBytes == 0 &&
         (reinterpret_cast<const EntityRecord*>(w)->header & 0xff) == kEntityMagic;
}

bool Checker::isString(uintptr_t w) const {
  if (w == 0) return true;
  const Span* s = spanOf(w);
  return s && s->heap == Heap::String && w >= s->usedFrom &&
         std::memchr(reinterpret_cast<const void*>(w), 0, s->end - w) != nullptr;
}

bool Checker::isCell(uintptr_t w, uint64_t words) const {
  const Span* s = spanOf(w);
  return s && s->heap == Heap::List && w % kWord == 0 && w >= s->usedFrom && w + words * kWord <= s->end;
}

// A list header: a list-heap word, or a record's instances, contains or
// contained-in word. Its chain is queued.
bool Checker::listHeader(uintptr_t w, Cells cells) {
  if (w == 0) return true;
  bool ok = isCell(w, 1);
  if (!ok) {
    const Span* s = spanOf(w);
    if (s && s->heap == Heap::Entity)
      for (size_t field : {offsetof(EntityRecord, instances), offsetof(EntityRecord, contains),
                           offsetof(EntityRecord, containedIn)})
        if (w - field >= s->start && isRecord(w - field)) ok = true;
  }
  if (!ok) return fail("bad list header");
  pending_.push_back({*reinterpret_cast<const uintptr_t*>(w), cells});
  return true;
}

// One chain of cells. A cell met in an earlier walk ends the walk (its rest
// was walked then); a cell met twice in this walk is a cycle.
bool Checker::chain(uintptr_t first, Cells cells) {
  ++walk_;
  uint64_t words = cells == Cells::Plain ? 2 : 3;
  for (uintptr_t c = first; c; c = reinterpret_cast<uintptr_t>(reinterpret_cast<const ElistNode*>(c)->next)) {
    if (!isCell(c, words)) return fail("bad list cell");
    uint32_t& seen = seenCells_[c | uintptr_t(cells)];
    if (seen == walk_) return fail("cyclic list");
    if (seen != 0) return true;
    seen = walk_;
    const auto* cell = reinterpret_cast<const PairNode*>(c);
    auto target = reinterpret_cast<uintptr_t>(cell->entity);
    switch (cells) {
      case Cells::Plain:
        if (!recordWord(target, "a list cell")) return false;
        break;
      case Cells::Relship:
        if (!recordWord(target, "a relationship cell")) return false;
        if (cell->value != 0) {
          if (!isCell(cell->value, 3)) return fail("bad relationship attribute list");
          pending_.push_back({cell->value, Cells::Attribute});
        }
        break;
      case Cells::Attribute:
        if (target == 0 || !recordWord(target, "an attribute cell")) return fail("bad attribute cell");
        if (!value(cell->value, cell->entity)) return false;
        break;
    }
  }
  return true;
}

// A value under an attribute or relationship type.
bool Checker::value(uintptr_t w, EntityRecord* key) {
  if (key->type == relshipTypeMeta_ && relshipTypeMeta_) return listHeader(w, relshipCells(key));
  if (w == 0 || (w & 1)) return true;
  int kind = avIsInt(key->wordA) ? int(avToInt(key->wordA)) : -1;
  if (kind == 1 && w < (uint64_t(1) << 32)) return true;
  const Span* s = spanOf(w);
  if (kind == 3 && !(s && s->heap == Heap::String)) return fail("string attribute without a string");
  return anyValue(w);
}

// A word that is a tagged integer, a float, or a pointer read by its heap.
bool Checker::anyValue(uintptr_t w) {
  if (w == 0 || (w & 1) || w < (uint64_t(1) << 32)) return true;
  const Span* s = spanOf(w);
  if (!s) return fail("value points outside every block");
  switch (s->heap) {
    case Heap::Entity:
      return recordWord(w, "a value");
    case Heap::String:
      return isString(w) || fail("string without an end");
    case Heap::List:
      return listHeader(w, Cells::Plain);
  }
  return false;
}

// The chains through one record field (hash chains, alias chains): no record
// on its own chain.
bool Checker::noCycles(size_t field, const char* what) {
  std::unordered_map<const EntityRecord*, uint8_t> state;  // 1 on the current path, 2 done
  std::vector<const EntityRecord*> path;
  for (const EntityRecord* start : records_) {
    if (field == offsetof(EntityRecord, aliases) && holdsInstances(start)) continue;
    path.clear();
    for (const EntityRecord* r = start; r;) {
      uint8_t& s = state[r];
      if (s == 2) break;
      if (s == 1) return fail(std::string("cyclic ") + what);
      s = 1;
      path.push_back(r);
      uintptr_t next;
      std::memcpy(&next, reinterpret_cast<const char*>(r) + field, sizeof next);
      r = reinterpret_cast<const EntityRecord*>(next);
      if (r && field == offsetof(EntityRecord, aliases) && holdsInstances(r)) break;
    }
    for (const EntityRecord* r : path) state[r] = 2;
  }
  return true;
}

bool Checker::checkRecord(EntityRecord* r) {
  if (!recordWord(reinterpret_cast<uintptr_t>(r->hashNext), "a hash chain") ||
      !recordWord(reinterpret_cast<uintptr_t>(r->type), "a type word") ||
      !recordWord(reinterpret_cast<uintptr_t>(r->section), "a section word"))
    return false;
  if (!isString(reinterpret_cast<uintptr_t>(r->name))) return fail("name without a string");
  if (!anyValue(r->wordA) || !anyValue(r->wordB)) return false;
  if (!(r->fullName == 0 || (r->fullName & 1) || isString(r->fullName))) return fail("full name without a string");
  return true;
}

// The meta-types are found by name when the schema is found again: each name
// must name exactly one record, whose type is itself.
bool Checker::findMetaRecords() {
  EntityRecord* attributeMeta = nullptr;
  struct Meta {
    const char* name;
    EntityRecord** record;
  } metas[] = {{"$EntityType", &entityTypeMeta_}, {"$Attribute", &attributeMeta}, {"$RelshipType", &relshipTypeMeta_}};
  for (EntityRecord* r : records_) {
    if (!r->name) continue;
    for (const Meta& m : metas) {
      if (std::strcmp(r->name, m.name) != 0) continue;
      if (r->type != r || *m.record) return fail(std::string("a second or mistyped ") + m.name);
      *m.record = r;
    }
  }
  for (EntityRecord* r : records_)
    if (relshipTypeMeta_ && r->type == relshipTypeMeta_ && r->name && std::strcmp(r->name, "Contains") == 0)
      contains_ = r;
  return true;
}

// The type tables hold 100 entity types and 360 relationship types; their
// instance lists were checked above.
bool Checker::countTypes() {
  struct Limit {
    EntityRecord* meta;
    size_t most;
  } limits[] = {{entityTypeMeta_, kMaxEntityTypes}, {relshipTypeMeta_, kMaxRelshipTypes}};
  for (const Limit& l : limits) {
    if (!l.meta) continue;
    size_t n = 0;
    for (ElistNode* c = l.meta->instances; c; c = c->next) {
      if (!c->entity) return fail("empty cell in a type list");
      if (++n > l.most) return fail("more types than the type tables hold");
    }
  }
  return true;
}

std::string Checker::run() {
  addSpans(vdsListHeap, Heap::List);
  addSpans(vdsStringHeap, Heap::String);
  addSpans(vdsEntityHeap, Heap::Entity);
  std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
  for (const Span& s : spans_) {
    if (s.heap != Heap::Entity) continue;
    for (uintptr_t r = s.end - kRecordBytes; r >= s.usedFrom && r >= s.start + kWord; r -= kRecordBytes)
      if ((reinterpret_cast<const EntityRecord*>(r)->header & 0xff) == kEntityMagic)
        records_.push_back(reinterpret_cast<EntityRecord*>(r));
  }
  for (EntityRecord* r : records_)
    if (!checkRecord(r)) return problem_;
  for (EntityRecord* bucket : NameHash)
    if (!recordWord(reinterpret_cast<uintptr_t>(bucket), "a bucket head")) return problem_;
  if (!findMetaRecords()) return problem_;
  if (!noCycles(offsetof(EntityRecord, hashNext), "hash chain")) return problem_;
  for (EntityRecord* r : records_) {
    auto word7 = reinterpret_cast<uintptr_t>(r->aliases);
    if (holdsInstances(r)) {
      if (word7 && !isCell(word7, 2)) return fail("bad instance list"), problem_;
      pending_.push_back({word7, Cells::Plain});
    } else if (!recordWord(word7, "an alias chain")) {
      return problem_;
    }
    if (r->attributes != kAliasWord && r->attributes != 0) pending_.push_back({r->attributes, Cells::Attribute});
    Cells containsCells = relshipCells(contains_);
    Cells inverseCells = contains_ && isRecord(contains_->wordA) ? relshipCells(avEntity(contains_->wordA))
                                                                   : Cells::Plain;
    pending_.push_back({reinterpret_cast<uintptr_t>(r->contains), containsCells});
    pending_.push_back({reinterpret_cast<uintptr_t>(r->containedIn), inverseCells});
  }
  if (!noCycles(offsetof(EntityRecord, aliases), "alias chain")) return problem_;
  if (!vdsAllEntities) return fail("no all-entities list"), problem_;
  if (!listHeader(reinterpret_cast<uintptr_t>(vdsAllEntities), Cells::Plain)) return problem_;
  while (!pending_.empty()) {
    Pending p = pending_.back();
    pending_.pop_back();
    if (!chain(p.first, p.cells)) return problem_;
  }
  countTypes();
  return problem_;
}

}  // namespace

std::string vdsCheckRestored() {
  Checker checker;
  return checker.run();
}
