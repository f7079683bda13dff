// Gathering a closure's reach breadth first (see query_reach.h).
//
// The records met are numbered in the order they are met, and the numbers
// are the queue: record k is expanded when the gathering comes to k, and
// records met while expanding it get the next numbers. Expanding record k
// reads what the closure's walk would read for it (the validity test, the
// pass-through and result types, the attribute list, each relationship list)
// through the same core calls, so what is gathered is what the walk would
// find. Only the look-ahead reads differently: a few numbers ahead of k it
// asks, stage by stage, for the record, then for its first attribute cells,
// then for the headers of the lists the closure follows. Those reads are
// hints: they never decide anything, and a wrong guess costs a wasted
// prefetch.
#include "query_reach.h"

#include <sys/mman.h>

#include "core.h"
#include "fatal.h"
#include "globals.h"
#include "query_state.h"
#include "query_visits.h"

namespace {

// How many numbers ahead of the record being expanded each stage of the
// look-ahead works: a cache miss must have come back before the next stage
// reads what it brought.
constexpr uint32_t kRecordAhead = 15;
constexpr uint32_t kAttributesAhead = 10;
constexpr uint32_t kFirstCellAhead = 5;
constexpr uint32_t kSecondCellAhead = 2;

bool isCellWord(uintptr_t w) { return w >= 4096 && w % alignof(PairNode) == 0; }

// The attribute list's first cell of a record the look-ahead may read, or 0.
uintptr_t firstAttributeCell(const EntityRecord* e) {
  if (!vdsIsRecord(e) || entIsAlias(e)) return 0;
  return isCellWord(e->attributes) ? e->attributes : 0;
}

// A list header and the line after it: after the layout a list's cells follow
// its header.
void prefetchList(AttrValue v) {
  if (avIsInt(v) || !v) return;
  __builtin_prefetch(reinterpret_cast<const void*>(v));
  __builtin_prefetch(reinterpret_cast<const char*>(v) + 64);
}

}  // namespace

ClosureReach::~ClosureReach() {
  if (numbers_) munmap(numbers_, numberSlots_ * sizeof(uint32_t));
  MemFree(records.items);
  MemFree(flags.items);
  MemFree(firsts.items);
  MemFree(targets.items);
  MemFree(startIds.items);
}

bool ClosureReach::reserveNumbers(size_t slots) {
  if (slots <= numberSlots_) return true;
  if (numbers_) munmap(numbers_, numberSlots_ * sizeof(uint32_t));
  numbers_ = nullptr;
  numberSlots_ = 0;
  // Untouched pages cost nothing: a closure takes the pages of the slots it meets.
  void* p = mmap(nullptr, slots * sizeof(uint32_t), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                 -1, 0);
  if (p == MAP_FAILED) return false;
  numbers_ = static_cast<uint32_t*>(p);
  // Read at random, once per target: huge pages spare most address translations.
  madvise(p, slots * sizeof(uint32_t), MADV_HUGEPAGE);
  numberSlots_ = slots;
  return true;
}

// An entry holds 1 + the number in its low 26 bits and, in its top 6, the
// record's address in words modulo 64: two addresses in one slot lie less
// than a record (14 words) apart, so those bits tell them apart.
constexpr int kNumberBits = 26;
constexpr uint32_t kNumberMask = (uint32_t(1) << kNumberBits) - 1;

// Once per target: the lookup is kept short, the first meeting out of line.
inline bool ClosureReach::number(EntityRecord* e, const VisitMap& map, uint32_t& id) {
  uint64_t slot = map.slot(e);
  if (slot >= numberSlots_) return false;
  uint32_t check = uint32_t(reinterpret_cast<uintptr_t>(e) >> 3 & 63) << kNumberBits;
  uint32_t n = numbers_[slot];
  if (!n) return numberNew(e, slot, check, id);
  id = (n & kNumberMask) - 1;
  return (n & ~kNumberMask) == check;
}

bool ClosureReach::numberNew(EntityRecord* e, uint64_t slot, uint32_t check, uint32_t& id) {
  if (records.count >= kNumberMask - 1) return false;
  id = uint32_t(records.count);
  records.push(e);
  flags.push(0);
  firsts.push(0);
  numbers_[slot] = check | (id + 1);
  return true;
}

void ClosureReach::forgetNumbers(const VisitMap& map) {
  for (size_t k = 0; k < records.count; ++k) numbers_[map.slot(records.items[k])] = 0;
}

void ClosureReach::lookAhead(uint32_t id) const {
  size_t n = records.count;
  if (id + kRecordAhead < n) entPrefetch(records.items[id + kRecordAhead]);
  if (id + kAttributesAhead < n) {
    uintptr_t w = firstAttributeCell(records.items[id + kAttributesAhead]);
    if (w) __builtin_prefetch(reinterpret_cast<const void*>(w));
  }
  auto isWanted = [&](const EntityRecord* attr) {
    for (const EntityRecord* R : wanted_)
      if (R == attr) return R != nullptr;
    return false;
  };
  if (id + kFirstCellAhead < n) {
    if (uintptr_t w = firstAttributeCell(records.items[id + kFirstCellAhead])) {
      const PairNode* p = pairListFirst(w);
      if (isWanted(p->entity)) prefetchList(p->value);
      __builtin_prefetch(p->next);
    }
  }
  if (id + kSecondCellAhead < n) {
    if (uintptr_t w = firstAttributeCell(records.items[id + kSecondCellAhead])) {
      uintptr_t second = reinterpret_cast<uintptr_t>(pairListFirst(w)->next);
      if (isCellWord(second) && isWanted(pairListFirst(second)->entity)) prefetchList(pairListFirst(second)->value);
    }
  }
}

// What the closure's walk reads for record `id`, read once: the tests it
// makes of the record when it meets it, and when it expands it, its targets.
bool ClosureReach::expand(uint32_t id, Elist rtypes, const TypeSet& via, const TypeSet& results,
                          const VisitMap& map) {
  EntityRecord* e = records.items[id];
  firsts.items[id] = uint32_t(targets.count);
  if (!vdsIsRecord(e)) return true;
  uint8_t f = flags.items[id] | kReachRecord;
  if (!via.on || via.has(e)) f |= kReachPasses;
  if (!results.on || results.has(e)) f |= kReachReported;
  flags.items[id] = f;
  if (!(f & (kReachStart | kReachPasses))) return true;
  for (ElistNode* r = vdsFirstCell(rtypes); r; r = r->next) {
    EntityRecord* R = r->entity;
    if (!qryIsRelshipType(R)) continue;
    for (ElistNode* c = vdsFirstCell(avList(vdsGetAttr(e, R))); c; c = c->next) {
      uint32_t t;
      if (!number(c->entity, map, t) || targets.count >= UINT32_MAX) return false;
      targets.push(t);
    }
  }
  return true;
}

bool ClosureReach::gather(Elist starts, Elist rtypes, const TypeSet& via, const TypeSet& results,
                          const VisitMap& map) {
  records.clear();
  flags.clear();
  firsts.clear();
  targets.clear();
  startIds.clear();
  if (!map.slots() || !reserveNumbers(map.slots())) return false;
  int k = 0;
  for (const EntityRecord*& R : wanted_) R = nullptr;
  for (ElistNode* r = vdsFirstCell(rtypes); r && k < kWanted; r = r->next)
    if (qryIsRelshipType(r->entity)) wanted_[k++] = r->entity;

  bool ok = true;
  for (ElistNode* s = vdsFirstCell(starts); s && ok; s = s->next) {
    EntityRecord* start = qryMember(s);
    uint32_t id;
    if (!start) continue;
    ok = number(start, map, id);
    if (!ok) break;
    flags.items[id] |= kReachStart;
    startIds.push(id);
  }
  for (uint32_t id = 0; ok && id < records.count; ++id) {
    lookAhead(id);
    ok = expand(id, rtypes, via, results, map);
  }
  firsts.push(uint32_t(targets.count));
  forgetNumbers(map);
  return ok;
}
