// The record set of the traversals (see query_work.h): open addressing with
// linear probing over pointer hashes; a slot belongs to the set only while its
// round is the current one.
#include "query_work.h"

#include <cstring>

namespace {

size_t hashOf(const EntityRecord* e) {
  // Records are 8-byte aligned: drop the zero bits, then mix.
  uint64_t x = reinterpret_cast<uintptr_t>(e) >> 3;
  x *= 0x9e3779b97f4a7c15ull;
  return size_t(x ^ (x >> 29));
}

}  // namespace

void EntitySet::clear() {
  count = 0;
  if (++round == 0) {
    // The round numbers wrapped: forget every slot once.
    if (slots) std::memset(slots, 0, capacity * sizeof(Slot));
    round = 1;
  }
}

bool EntitySet::contains(const EntityRecord* e) const {
  if (!capacity) return false;
  size_t mask = capacity - 1;
  for (size_t i = hashOf(e) & mask;; i = (i + 1) & mask) {
    const Slot& s = slots[i];
    if (s.round != round) return false;
    if (s.key == e) return true;
  }
}

bool EntitySet::insert(const EntityRecord* e) {
  if ((count + 1) * 2 > capacity) grow();
  size_t mask = capacity - 1;
  for (size_t i = hashOf(e) & mask;; i = (i + 1) & mask) {
    Slot& s = slots[i];
    if (s.round != round) {
      s.key = e;
      s.round = round;
      ++count;
      return true;
    }
    if (s.key == e) return false;
  }
}

void EntitySet::grow() {
  Slot* old = slots;
  size_t oldCapacity = capacity;
  capacity = capacity ? capacity * 2 : 64;
  slots = static_cast<Slot*>(MemAlloc(capacity * sizeof(Slot)));  // zeroed: round 0 is never current
  size_t mask = capacity - 1;
  for (size_t j = 0; j < oldCapacity; ++j) {
    if (old[j].round != round) continue;
    size_t i = hashOf(old[j].key) & mask;
    while (slots[i].round == round) i = (i + 1) & mask;
    slots[i] = old[j];
  }
  MemFree(old);
}
