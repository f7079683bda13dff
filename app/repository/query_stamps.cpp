// The side table of schema-record stamps (see query_stamps.h): open addressing
// from record address to stamp. Entries are never removed. One left behind by
// a discarded database holds a stamp of an earlier query, which every later
// query reads as "not yet seen", exactly like a fresh record's zero.
#include "query_stamps.h"

#include <cstddef>
#include <cstring>

#include "heaps.h"

namespace {

struct StampSlot {
  const EntityRecord* key;
  uint32_t stamp;
};

StampSlot* table = nullptr;
size_t capacity = 0;  // a power of two
size_t used = 0;

size_t hashOf(const EntityRecord* e) {
  uint64_t x = reinterpret_cast<uintptr_t>(e) >> 3;
  x *= 0x9e3779b97f4a7c15ull;
  return size_t(x ^ (x >> 29));
}

StampSlot* find(const EntityRecord* e) {
  if (!capacity) return nullptr;
  size_t mask = capacity - 1;
  for (size_t i = hashOf(e) & mask;; i = (i + 1) & mask) {
    if (table[i].key == e) return &table[i];
    if (!table[i].key) return nullptr;
  }
}

void grow() {
  StampSlot* old = table;
  size_t oldCapacity = capacity;
  capacity = capacity ? capacity * 2 : 256;
  table = static_cast<StampSlot*>(MemAlloc(capacity * sizeof(StampSlot)));
  size_t mask = capacity - 1;
  for (size_t j = 0; j < oldCapacity; ++j) {
    if (!old[j].key) continue;
    size_t i = hashOf(old[j].key) & mask;
    while (table[i].key) i = (i + 1) & mask;
    table[i] = old[j];
  }
  MemFree(old);
}

}  // namespace

uint32_t qrySchemaStamp(const EntityRecord* e) {
  StampSlot* s = find(e);
  return s ? s->stamp : 0;
}

void qrySetSchemaStamp(const EntityRecord* e, uint32_t stamp) {
  if (StampSlot* s = find(e)) {
    s->stamp = stamp;
    return;
  }
  if ((used + 1) * 2 > capacity) grow();
  size_t mask = capacity - 1;
  size_t i = hashOf(e) & mask;
  while (table[i].key) i = (i + 1) & mask;
  table[i] = {e, stamp};
  ++used;
}

void qryForgetSchemaStamps() {
  if (table) std::memset(table, 0, capacity * sizeof(StampSlot));
  used = 0;
}
