// The check of a restored database, before anything follows its pointers.
//
// A project file is memory as it was, so a damaged or crafted file could hand
// the repository wild pointers, cyclic chains or strings without an end. After
// relocation this pass looks at every word the repository will follow and
// asks whether it names what it must:
//
//   - a record word: 0, or a 112-byte record boundary (counted from the top
//     of a restored entity block, in its used part) whose record has magic 207;
//   - a name or string value: 0 (never for a name: every record has one), or
//     the start of a string-heap chunk's data (the chunks of a string block
//     tile it from its used part to its end) with a NUL inside the chunk;
//   - a list cell: an 8-aligned cell wholly inside the used part of a restored
//     list block, read as one kind only (a two-word entity cell, a three-word
//     relationship or attribute cell, or a list's header cell) and overlapping
//     no other cell; a list header may also be a record's instances, contains
//     or contained-in word;
//   - an entity cell names a record; an attribute cell's key is an attribute
//     or a relationship type;
//   - a hash chain holds only records of names that hash to its bucket,
//     with their names' guards;
//   - a chain (hash chains, alias chains, list cells): no cell or record
//     twice, so none is longer than its heap has cells or records.
//
// Values are read by what their attribute says: relationship lists under a
// relationship type, and under an attribute by its AttributeType (floats may
// be any word below 2^32, which lies far below every block). Words A and B
// are read by the heap they point into, their lists' cells as the
// relationship type with code 9 or 10 says; the full name is a string. The types are
// counted as the type tables will count them.
//
// Nested lists (relationship attributes, list values) are queued rather than
// followed recursively, so a deep structure cannot exhaust the stack. Each
// list word and record slot carries two bits per kind of walk, so every cell
// and record is walked once however many lists share it.
#include <algorithm>
#include <cstring>
#include <string>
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
  size_t markBase;  // first of its marks: one per word (list) or record slot (entity)
};

// How the cells of a chain are read.
enum class Cells : uintptr_t {
  Plain = 1,      // {next, entity}
  Relship = 2,    // {next, target, relationship-attribute list}
  Attribute = 3,  // {next, attribute or relationship type, value}
  Header = 4,     // a list's header {first cell, 0}, claimed and never walked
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
  // Two bits per walk kind: 0 not met, 1 on the chain being walked, 2 done.
  // List words carry one pair per kind of cell; record slots one pair per
  // record chain (hash, alias).
  std::vector<uint8_t> marks_;
  // Per list word: the kind of cell that starts there, or kInsideCell.
  std::vector<uint8_t> owner_;
  static constexpr uint8_t kInsideCell = 0x10;
  std::vector<uint8_t*> path_;
  std::vector<Pending> pending_;
  std::string problem_;
  EntityRecord* entityTypeMeta_ = nullptr;
  EntityRecord* attributeMeta_ = nullptr;
  EntityRecord* relshipTypeMeta_ = nullptr;
  EntityRecord* contains_ = nullptr;

  bool fail(const std::string& why) {
    if (problem_.empty()) problem_ = why;
    return false;
  }
  void addSpans(const HeapDescriptor& h, Heap heap);
  uint8_t* markOf(const Span* s, uintptr_t w) {
    return &marks_[s->markBase + (s->heap == Heap::List ? (w - s->start) / kWord : (s->end - w) / kRecordBytes)];
  }
  // Walks one chain: `next` gives the following element or 0; `check` checks
  // an element. An element met on this walk is a cycle; one done on an
  // earlier walk ends it.
  template <typename Next, typename Check>
  bool walkChain(uintptr_t first, int shift, Next next, Check check);
  const Span* spanOf(uintptr_t w) const;
  bool isRecord(uintptr_t w) const;
  bool recordWord(uintptr_t w, const char* what) { return isRecord(w) || fail(std::string("bad record in ") + what); }
  bool isString(uintptr_t w) const;
  bool claim(uintptr_t w, Cells cells);
  void findStringStarts(const HeapDescriptor& h);
  std::vector<uintptr_t> stringStarts_;  // sorted data addresses of string chunks
  std::vector<uintptr_t> stringEnds_;    // the end of each of those chunks
  bool isCell(uintptr_t w, uint64_t words) const;
  bool listHeader(uintptr_t w, Cells cells);
  bool chain(uintptr_t first, Cells cells);
  bool value(uintptr_t w, EntityRecord* key);
  bool anyValue(uintptr_t w, Cells listCells = Cells::Plain);
  bool noCycles(size_t field, const char* what);
  bool holdsInstances(const EntityRecord* r) const {
    return r->type && (r->type == r || r->type == entityTypeMeta_);
  }
  Cells relshipCells(const EntityRecord* R) const { return R && R->wordB ? Cells::Relship : Cells::Plain; }
  bool checkRecord(EntityRecord* r);
  bool checkWordsAB(EntityRecord* r);
  Cells wordACells_ = Cells::Plain;
  Cells wordBCells_ = Cells::Plain;
  bool findMetaRecords();
  bool hashedByName();
  bool countTypes();
};

void Checker::addSpans(const HeapDescriptor& h, Heap heap) {
  for (uint64_t* b = h.firstBlock; b; b = HeapBlockNext(b)) {
    auto start = reinterpret_cast<uintptr_t>(b);
    uint64_t used = b == h.currentBlock ? std::max<uint64_t>(h.wordsLeft, 1) : 1;
    spans_.push_back({start, start + h.blockSize, start + used * kWord, heap, 0});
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

// Strings are handed out only as the data of a chunk, so a string word must
// name a chunk's first data byte, and the string must end inside the chunk.
bool Checker::isString(uintptr_t w) const {
  if (w == 0) return true;
  auto it = std::lower_bound(stringStarts_.begin(), stringStarts_.end(), w);
  if (it == stringStarts_.end() || *it != w) return false;
  uintptr_t end = stringEnds_[size_t(it - stringStarts_.begin())];
  return std::memchr(reinterpret_cast<const void*>(w), 0, end - w) != nullptr;
}

// The chunks of a string block lie end to end from its lowest chunk to the
// block's end: in the current block from the words-left count, in an earlier
// block from word 1 (its abandoned rest became a free chunk there, or left
// one zero word when it was too small for one). A size word that breaks the
// tiling ends the block's chunks: strings past it are not found.
void Checker::findStringStarts(const HeapDescriptor& h) {
  const uint64_t blockWords = h.blockSize / kWord;
  std::vector<std::pair<uintptr_t, uintptr_t>> chunks;
  for (uint64_t* b = h.firstBlock; b; b = HeapBlockNext(b)) {
    uint64_t p = b == h.currentBlock ? std::max<uint64_t>(h.wordsLeft, 1) : 1;
    if (b != h.currentBlock && b[1] == 0) p = 2;
    while (p < blockWords) {
      uint64_t words = b[p];
      if (words < 2 || words > blockWords - p) break;
      chunks.push_back({reinterpret_cast<uintptr_t>(b + p + 1), reinterpret_cast<uintptr_t>(b + p + words)});
      p += words;
    }
  }
  std::sort(chunks.begin(), chunks.end());
  for (const auto& c : chunks) {
    stringStarts_.push_back(c.first);
    stringEnds_.push_back(c.second);
  }
}

bool Checker::isCell(uintptr_t w, uint64_t words) const {
  const Span* s = spanOf(w);
  return s && s->heap == Heap::List && w % kWord == 0 && w >= s->usedFrom && w + words * kWord <= s->end;
}

// Claims a list cell for one kind: a cell read as two kinds, or one that
// overlaps another cell, is a list word that names the wrong cell.
bool Checker::claim(uintptr_t w, Cells cells) {
  uint64_t words = cells == Cells::Plain || cells == Cells::Header ? 2 : 3;
  size_t at = size_t(markOf(spanOf(w), w) - marks_.data());
  if (owner_[at] == uint8_t(cells)) return true;
  if (owner_[at] != 0) return fail("a list cell read as two kinds of cell");
  for (uint64_t k = 1; k < words; ++k)
    if (owner_[at + k] != 0) return fail("list cells that overlap");
  owner_[at] = uint8_t(cells);
  for (uint64_t k = 1; k < words; ++k) owner_[at + k] = kInsideCell;
  return true;
}

// A list header: a list-heap header cell {first, 0}, or a record's
// instances, contains or contained-in word. Its chain is queued.
bool Checker::listHeader(uintptr_t w, Cells cells) {
  if (w == 0) return true;
  bool ok = false;
  if (isCell(w, 2)) {
    if (reinterpret_cast<const ElistNode*>(w)->entity != nullptr) return fail("list word names no list header");
    if (!claim(w, Cells::Header)) return false;
    ok = true;
  } else {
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

template <typename Next, typename Check>
bool Checker::walkChain(uintptr_t first, int shift, Next next, Check check) {
  path_.clear();
  bool ok = true;
  for (uintptr_t w = first; w; w = next(w)) {
    if (!check(w)) {
      ok = false;
      break;
    }
    uint8_t* mark = markOf(spanOf(w), w);
    int state = (*mark >> shift) & 3;
    if (state == 2) break;
    if (state == 1) {
      ok = fail("cyclic chain");
      break;
    }
    *mark = uint8_t(*mark | (1 << shift));
    path_.push_back(mark);
  }
  for (uint8_t* mark : path_) *mark = uint8_t((*mark & ~(3 << shift)) | (2 << shift));
  return ok;
}

// One chain of cells.
bool Checker::chain(uintptr_t first, Cells cells) {
  uint64_t words = cells == Cells::Plain ? 2 : 3;
  int shift = 2 * (int(cells) - 1);
  auto next = [](uintptr_t c) { return reinterpret_cast<uintptr_t>(reinterpret_cast<const ElistNode*>(c)->next); };
  auto check = [&](uintptr_t c) {
    if (!isCell(c, words)) return fail("bad list cell");
    if (!claim(c, cells)) return false;
    const auto* cell = reinterpret_cast<const PairNode*>(c);
    auto target = reinterpret_cast<uintptr_t>(cell->entity);
    switch (cells) {
      case Cells::Plain:
        return (target != 0 && isRecord(target)) || fail("bad record in a list cell");
      case Cells::Relship:
        if (target == 0 || !isRecord(target)) return fail("bad record in a relationship cell");
        if (cell->value != 0) {
          if (!isCell(cell->value, 3)) return fail("bad relationship attribute list");
          pending_.push_back({cell->value, Cells::Attribute});
        }
        return true;
      case Cells::Attribute:
        if (target == 0 || !isRecord(target) ||
            !(cell->entity->type == attributeMeta_ || cell->entity->type == relshipTypeMeta_))
          return fail("bad attribute cell");
        return value(cell->value, cell->entity);
      case Cells::Header:
        break;
    }
    return false;
  };
  return walkChain(first, shift, next, check);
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
bool Checker::anyValue(uintptr_t w, Cells listCells) {
  if (w == 0 || (w & 1) || w < (uint64_t(1) << 32)) return true;
  const Span* s = spanOf(w);
  if (!s) return fail("value points outside every block");
  switch (s->heap) {
    case Heap::Entity:
      return recordWord(w, "a value");
    case Heap::String:
      return isString(w) || fail("string without an end");
    case Heap::List:
      return listHeader(w, listCells);
  }
  return false;
}

// The chains through one record field (hash chains, alias chains): no record
// on its own chain. An alias chain ends at a record whose word 7 is a list.
bool Checker::noCycles(size_t field, const char* what) {
  bool aliases = field == offsetof(EntityRecord, aliases);
  int shift = aliases ? 2 : 0;
  auto next = [&](uintptr_t w) -> uintptr_t {
    uintptr_t n;
    std::memcpy(&n, reinterpret_cast<const char*>(w) + field, sizeof n);
    if (n && aliases && holdsInstances(reinterpret_cast<const EntityRecord*>(n))) return 0;
    return n;
  };
  auto check = [](uintptr_t) { return true; };  // every word was checked as a record already
  for (const EntityRecord* start : records_) {
    if (aliases && holdsInstances(start)) continue;
    if (!walkChain(reinterpret_cast<uintptr_t>(start), shift, next, check))
      return fail(std::string("cyclic ") + what);
  }
  return true;
}

bool Checker::checkRecord(EntityRecord* r) {
  if (!recordWord(reinterpret_cast<uintptr_t>(r->hashNext), "a hash chain") ||
      !recordWord(reinterpret_cast<uintptr_t>(r->type), "a type word") ||
      !recordWord(reinterpret_cast<uintptr_t>(r->section), "a section word"))
    return false;
  if (!r->name || !isString(reinterpret_cast<uintptr_t>(r->name))) return fail("record without a name string");
  if (!(r->fullName == 0 || (r->fullName & 1) || isString(r->fullName))) return fail("full name without a string");
  return true;
}

// Words A and B: a relationship type whose code puts its lists there (9 or
// 10) decides how their cells are read.
bool Checker::checkWordsAB(EntityRecord* r) {
  return anyValue(r->wordA, wordACells_) && anyValue(r->wordB, wordBCells_);
}

// The meta-types are found by name when the schema is found again: each name
// must name exactly one record, whose type is itself.
bool Checker::findMetaRecords() {
  struct Meta {
    const char* name;
    EntityRecord** record;
  } metas[] = {{"$EntityType", &entityTypeMeta_}, {"$Attribute", &attributeMeta_}, {"$RelshipType", &relshipTypeMeta_}};
  for (EntityRecord* r : records_) {
    if (!r->name) continue;
    for (const Meta& m : metas) {
      if (std::strcmp(r->name, m.name) != 0) continue;
      if (r->type != r || *m.record) return fail(std::string("a second or mistyped ") + m.name);
      *m.record = r;
    }
  }
  for (EntityRecord* r : records_) {
    if (!relshipTypeMeta_ || r->type != relshipTypeMeta_) continue;
    if (r->name && std::strcmp(r->name, "Contains") == 0) contains_ = r;
    if (entCodeBits(r) == 9 && isRecord(r->wordB)) wordACells_ = relshipCells(r);
    if (entCodeBits(r) == 10 && isRecord(r->wordB)) wordBCells_ = relshipCells(r);
  }
  return true;
}

// A record is found by name only in its name's bucket, and there only when
// its guard is its name's or 0 (records saved before guards were kept).
bool Checker::hashedByName() {
  for (int b = 0; b < kHashBuckets; ++b)
    for (const EntityRecord* r = NameHash[b]; r; r = r->hashNext) {
      if (vdsHashName(r->name) != b) return fail("a record in another name's hash bucket");
      uint16_t guard = entNameGuard(r);
      if (guard != 0 && guard != vdsNameGuard(r->name)) return fail("a record whose name guard is not its name's");
    }
  return true;
}

// True when the record stands in the hash chain of its name's bucket.
bool inItsBucket(const EntityRecord* record) {
  for (const EntityRecord* r = NameHash[vdsHashName(record->name)]; r; r = r->hashNext)
    if (r == record) return true;
  return false;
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
      // Scripts and the loader find every type by its name: a chain cut
      // short (a bucket head or link word lost) hides it.
      if (!inItsBucket(c->entity)) return fail("a type that its name does not find");
    }
  }
  return true;
}

std::string Checker::run() {
  addSpans(vdsListHeap, Heap::List);
  addSpans(vdsStringHeap, Heap::String);
  addSpans(vdsEntityHeap, Heap::Entity);
  std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
  size_t markCount = 0;
  for (Span& s : spans_) {
    s.markBase = markCount;
    if (s.heap == Heap::List) markCount += (s.end - s.start) / kWord;
    if (s.heap == Heap::Entity) markCount += (s.end - s.start) / kRecordBytes + 1;
  }
  marks_.assign(markCount, 0);
  owner_.assign(markCount, 0);
  findStringStarts(vdsStringHeap);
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
  for (EntityRecord* r : records_)
    if (!checkWordsAB(r)) return problem_;
  if (!noCycles(offsetof(EntityRecord, hashNext), "hash chain")) return problem_;
  if (!hashedByName()) return problem_;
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
