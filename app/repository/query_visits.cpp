// The closure's visit map (query_visits.h): the granules of the entity heap's
// blocks, indexed again only when those blocks changed, and two bits per
// slot cleared at the start of every closure.
#include "query_visits.h"

#include <algorithm>
#include <cstring>

#include "globals.h"
#include "query_stamps.h"

void VisitMap::mapGranules() {
  epoch_ = vdsEntityBlockChanges;
  granuleSlots_.clear();
  bits_.clear();
  const HeapDescriptor& h = vdsEntityHeap;
  if (!h.firstBlock) return;
  uint64_t low = ~uint64_t(0), high = 0;
  for (const uint64_t* b = h.firstBlock; b; b = HeapBlockNext(b)) {
    auto a = reinterpret_cast<uintptr_t>(b);
    low = std::min<uint64_t>(low, a >> kGranuleShift);
    high = std::max<uint64_t>(high, (a + h.blockSize - 1) >> kGranuleShift);
  }
  if (high - low >= kMaxGranuleSpan) return;
  firstGranule_ = low;
  granuleSlots_.assign(high - low + 1, 0);
  uint64_t slots = 0;
  for (const uint64_t* b = h.firstBlock; b; b = HeapBlockNext(b)) {
    auto a = reinterpret_cast<uintptr_t>(b);
    for (uint64_t g = a >> kGranuleShift; g <= (a + h.blockSize - 1) >> kGranuleShift; ++g) {
      if (granuleSlots_[g - low]) continue;
      granuleSlots_[g - low] = uint32_t(slots + 1);
      slots += kSlotsPerGranule;
    }
  }
  bits_.assign(slots / 32, 0);
}

void VisitMap::begin(uint32_t generation) {
  G_ = generation;
  if (epoch_ != vdsEntityBlockChanges)
    mapGranules();
  else
    std::fill(bits_.begin(), bits_.end(), 0);
}

Visit VisitMap::fromStamp(const EntityRecord* e) const {
  if (!vdsIsRecord(e)) return Visit::NotSeen;
  uint32_t s = qryStamp(e);
  return s == G_ ? Visit::Reported : s == G_ - 1 ? Visit::Pushed : Visit::NotSeen;
}

void VisitMap::toStamp(EntityRecord* e, Visit v) const {
  // A refusal is not remembered: the pass-through test is made again.
  if (v == Visit::Reported)
    qrySetStamp(e, G_);
  else if (v == Visit::Pushed)
    qrySetStamp(e, G_ - 1);
}
