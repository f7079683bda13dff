// What the plain closure knows about each record it meets, kept beside the
// records instead of in their stamps.
//
// A closure over a large graph follows about five edges per entity it
// reaches. With the state in the record's stamp, every edge reads the
// target's record, a cache miss in tens of megabytes of records, even when
// the target was reached long before. Here the state of a record lives in two
// bits of a small map indexed by where the record lies: records come only
// from the entity heap's blocks, so the map covers the 2 MB pages those blocks
// occupy, one slot per 112 bytes of page (two records never share a slot,
// since their starts lie at least a record apart). At a few hundred kilobytes
// the map stays in the processor's cache, and only the first meeting with a
// record reads the record.
//
// A record outside the map (none, unless the entity heap's pages are spread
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

  // The map's size in bytes (for the benchmarks' figures).
  size_t bytes() const { return bits_.size() * sizeof(uint64_t) + pageSlots_.size() * sizeof(uint32_t); }

 private:
  static constexpr unsigned kPageShift = 21;
  static constexpr uint64_t kPageMask = (uint64_t(1) << kPageShift) - 1;
  // Slots per page, rounded up to whole words of 32 slots.
  static constexpr uint64_t kSlotsPerPage =
      ((kPageMask + 1 + sizeof(EntityRecord) - 1) / sizeof(EntityRecord) + 31) / 32 * 32;
  static constexpr uint64_t kNoSlot = ~uint64_t(0);
  // Beyond this many pages between the lowest and the highest entity page the
  // page table would outgrow the map: such records keep their stamps.
  static constexpr uint64_t kMaxPageSpan = uint64_t(1) << 16;

  uint64_t slotOf(const EntityRecord* e) const {
    auto a = reinterpret_cast<uintptr_t>(e);
    uint64_t page = (a >> kPageShift) - firstPage_;
    if (page >= pageSlots_.size() || !pageSlots_[page]) return kNoSlot;
    return (pageSlots_[page] - 1) * kSlotsPerPage + (a & kPageMask) / sizeof(EntityRecord);
  }

  Visit fromStamp(const EntityRecord* e) const;
  void toStamp(EntityRecord* e, Visit v) const;
  void mapPages();

  uint32_t G_ = 0;
  uint64_t epoch_ = ~uint64_t(0);  // of the entity heap's blocks the pages were mapped for
  uint64_t firstPage_ = 0;
  std::vector<uint32_t> pageSlots_;  // per page from firstPage_: 0, or 1 + the page's number in bits_
  std::vector<uint64_t> bits_;
};
