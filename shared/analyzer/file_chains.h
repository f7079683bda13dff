// The hash both analyzers use for names, and the sorted chains of their file
// tables.
//
// A file table keeps one record per path for the whole process, in a fixed
// number of hash chains each sorted by name (byte order), so that a failed
// search stops at the first greater name. The record is each analyzer's own;
// it begins with the two fields the chains need: `name` (a heap copy of the
// path) and `next` (the next record of the chain). Records come zeroed from
// the heap wrappers and are never freed.
#pragma once

#include <cstdint>
#include <cstring>

#include "pool.h"

// djb2 over the name's bytes taken as signed characters (h := h * 33 + c in
// 32-bit arithmetic from 5381), reduced to 0..slots-1 by the magnitude of h
// read as a signed 32-bit number. The magnitude is taken in 64 bits, so that
// h = -2^31 gives 2^31 rather than a negative index.
uint32_t st_hash_index(const char* name, uint32_t slots);

// The same hash in steps, for a reader that sees a name's characters one by
// one and so need not read it again: st_hash_reduce(st_hash_step(...
// st_hash_step(st_hash_seed, c0) ..., cn), slots) == st_hash_index(name, slots).
constexpr uint32_t st_hash_seed = 5381;
inline uint32_t st_hash_step(uint32_t h, char c) { return h * 33 + static_cast<uint32_t>(static_cast<signed char>(c)); }
uint32_t st_hash_reduce(uint32_t h, uint32_t slots);

template <class Record, uint32_t Slots>
struct FileChains {
  Record* chains[Slots];

  struct Added {
    Record* record;
    uint32_t slot;
    bool created;
  };

  // The chain's first record not below `name`, and the link that points to it.
  Record** position(const char* name, uint32_t slot) {
    Record** link = &chains[slot];
    while (*link && std::strcmp((*link)->name, name) < 0) link = &(*link)->next;
    return link;
  }

  // The record of `name`, created in its sorted place when missing.
  Added add(const char* name) {
    uint32_t slot = st_hash_index(name, Slots);
    Record** link = position(name, slot);
    if (*link && std::strcmp((*link)->name, name) == 0) return Added{*link, slot, false};
    Record* record = static_cast<Record*>(xmalloc(sizeof(Record)));
    record->name = xstrdup(name);
    record->next = *link;
    *link = record;
    return Added{record, slot, true};
  }

  Record* find(const char* name) {
    Record* record = *position(name, st_hash_index(name, Slots));
    return record && std::strcmp(record->name, name) == 0 ? record : nullptr;
  }

  // Calls `visit` with every record, chain by chain in slot order.
  template <class Visit>
  void walk(Visit visit) {
    for (Record* chain : chains)
      for (Record* record = chain; record; record = record->next) visit(record);
  }

  void clear() { std::memset(chains, 0, sizeof chains); }
};
