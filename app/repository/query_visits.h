// What the plain closure knows about each record it meets, kept beside the
// records instead of in their stamps.
//
// A closure over a large graph follows about five edges per entity it
// reaches. With the state in the record's stamp, every edge reads the
// target's record, a cache miss in tens of megabytes of records, even when
// the target was reached long before. Here the state of a record lives in two
// bits of a small map indexed by where the record lies: records come only
// from the entity heap's blocks, so the map covers the 256 KB stretches of
// memory ("granules") those blocks occupy, one slot per 112 bytes (two records
// never share a slot, since their starts lie at least a record apart). A
// 160 KB block spans at most two granules, so the map takes about 1.2 KB per
// entity block: small enough to stay in the processor's cache, and only the
// first meeting with a record reads the record.
//
// A record outside the map (none, unless the entity heap's blocks are spread
// too thinly over the address space to index) keeps its state in its stamp as
// before, under the generation the closure raised.
#pragma once

#include <cstdint>
#include <vector>

#include "entity.h"

enum class Visit : uint8_t {
  NotSeen = 0,
  Pushed = 1,    // a start, expanded but not reached again (the stamp's G - 1)
  Reported = 2,  // reached and reported (the stamp's G); expanded or about to be
  Rejected = 3,  // a record the pass-through types refuse
};

class VisitMap {
 public:
  // Every record reads NotSeen; `generation` is the closure's G.
  void begin(uint32_t generation);

  Visit get(const EntityRecord* e) const {
    uint64_t slot = slotOf(e);
    if (slot == kNoSlot) return fromStamp(e);
    return Visit((bits_[slot >> 5] >> ((slot & 31) * 2)) & 3);
  }

  void set(EntityRecord* e, Visit v) {
    uint64_t slot = slotOf(e);
    if (slot == kNoSlot) return toStamp(e, v);
    uint64_t& word = bits_[slot >> 5];
    unsigned shift = unsigned(slot & 31) * 2;
    word = (word & ~(uint64_t(3) << shift)) | (uint64_t(v) << shift);
  }

  // A record's slot, numbered from 0 below slots(), or kNoSlot for a record
  // whose state lives in its stamp.
  static constexpr uint64_t kNoSlot = ~uint64_t(0);
  uint64_t slot(const EntityRecord* e) const { return slotOf(e); }
  uint64_t slots() const { return uint64_t(bits_.size()) * 32; }

  // The map's size in bytes (for the benchmarks' figures).
  size_t bytes() const { return bits_.size() * sizeof(uint64_t) + granuleSlots_.size() * sizeof(uint32_t); }

 private:
  static constexpr unsigned kGranuleShift = 18;
  static constexpr uint64_t kGranuleMask = (uint64_t(1) << kGranuleShift) - 1;
  // Slots per granule, rounded up to whole words of 32 slots.
  static constexpr uint64_t kSlotsPerGranule =
      ((kGranuleMask + 1 + sizeof(EntityRecord) - 1) / sizeof(EntityRecord) + 31) / 32 * 32;
  // Beyond this many granules (16 GB) between the lowest and the highest
  // entity block the granule table would outgrow the map: such records keep
  // their stamps.
  static constexpr uint64_t kMaxGranuleSpan = uint64_t(1) << 16;

  uint64_t slotOf(const EntityRecord* e) const {
    auto a = reinterpret_cast<uintptr_t>(e);
    uint64_t g = (a >> kGranuleShift) - firstGranule_;
    if (g >= granuleSlots_.size() || !granuleSlots_[g]) return kNoSlot;
    return granuleSlots_[g] - 1 + (a & kGranuleMask) / sizeof(EntityRecord);
  }

  Visit fromStamp(const EntityRecord* e) const;
  void toStamp(EntityRecord* e, Visit v) const;
  void mapGranules();

  uint32_t G_ = 0;
  uint64_t epoch_ = ~uint64_t(0);  // of the entity heap's blocks the granules were mapped for
  uint64_t firstGranule_ = 0;
  // Per granule from firstGranule_: 0, or 1 + the number of its first slot.
  std::vector<uint32_t> granuleSlots_;
  std::vector<uint64_t> bits_;
};
