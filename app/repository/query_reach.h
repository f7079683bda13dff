// The reach of a plain closure, gathered before the closure walks it.
//
// A depth-first closure over a large graph pays a chain of dependent cache
// misses for every function it expands: the record, its attribute cells, the
// relationship list's header and cells, and only then the next record. The
// depth-first order leaves nothing to overlap with that chain, since the next
// record to expand is the first new target of the list just read.
//
// So the closure first gathers what it will walk, breadth first: every
// record the walk can expand, numbered in the order it is met, with its
// targets (under the relationship types in order, each list in list order)
// as numbers in one array. Breadth first, the records to expand next are
// known many steps ahead, and the gathering asks for their records, then
// their attribute cells, then their lists' headers, a few records apart,
// so that the misses of many chains are on their way at once. The closure's
// depth-first walk then runs over the numbers (query_closure.cpp), in the
// same order and with the same tests as over the lists themselves.
//
// Records are numbered through the visit map's slots (query_visits.h): a
// record outside the map, or two addresses in one slot, ends the gathering,
// and the closure walks the lists itself as before.
#pragma once

#include <cstddef>
#include <cstdint>

#include "elist.h"
#include "entity.h"
#include "query_work.h"

class VisitMap;
struct TypeSet;

// What the gathering learnt of a record met, by its number. The closure's
// walk keeps its state of the record (a Visit) in the top two bits.
enum ReachFlag : uint8_t {
  kReachRecord = 1,     // a record (the validity test passed)
  kReachPasses = 2,     // passed through: no pass-through types, or one of them
  kReachReported = 4,   // reported when reached: no result types, or one of them
  kReachStart = 8,      // one of the closure's starts
};
constexpr int kReachVisitShift = 6;

class ClosureReach {
 public:
  ClosureReach() = default;
  ~ClosureReach();
  ClosureReach(const ClosureReach&) = delete;
  ClosureReach& operator=(const ClosureReach&) = delete;

  // Gathers what a closure from the usable records of `starts` over `rtypes`
  // can expand: the starts, and every record reached that passes `via`.
  // False when a record met has no slot of its own in `map` (which must have
  // begun the closure); nothing gathered is then valid.
  bool gather(Elist starts, Elist rtypes, const TypeSet& via, const TypeSet& results, const VisitMap& map);

  WorkArray<EntityRecord*> records;  // by number
  WorkArray<uint8_t> flags;          // ReachFlag bits, by number
  // By number, where its targets begin in `targets`; they end where the next
  // number's begin (one more entry ends the last). A record whose targets
  // were not gathered has none.
  WorkArray<uint32_t> firsts;
  WorkArray<uint32_t> targets;   // numbers
  WorkArray<uint32_t> startIds;  // the usable starts in list order, repeats kept

  uint32_t size() const { return uint32_t(records.count); }

 private:
  bool number(EntityRecord* e, const VisitMap& map, uint32_t& id);
  bool numberNew(EntityRecord* e, uint64_t slot, uint32_t check, uint32_t& id);
  bool expand(uint32_t id, Elist rtypes, const TypeSet& via, const TypeSet& results, const VisitMap& map);
  void lookAhead(uint32_t id) const;
  void forgetNumbers(const VisitMap& map);
  bool reserveNumbers(size_t slots);

  // Per visit-map slot: 0, or the number of the record in that slot and a
  // check of its address (query_reach.cpp). Memory of its own, taken only
  // where written, and emptied after each gathering entry by entry.
  uint32_t* numbers_ = nullptr;
  size_t numberSlots_ = 0;
  // The relationship types of the closure whose lists the look-ahead asks for.
  static constexpr int kWanted = 4;
  const EntityRecord* wanted_[kWanted] = {};
};
