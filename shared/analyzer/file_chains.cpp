// The name hash of the analyzers (see file_chains.h).
#include "file_chains.h"

// 0xFFFFFFFF reads as -1 and gives 1 % slots; `slots` must be nonzero.
uint32_t st_hash_reduce(uint32_t h, uint32_t slots) {
  int64_t value = static_cast<int32_t>(h);
  uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
  return static_cast<uint32_t>(magnitude % slots);
}

// An empty name keeps the seed, giving 5381 % slots.
uint32_t st_hash_index(const char* name, uint32_t slots) {
  uint32_t h = st_hash_seed;
  for (const char* p = name; *p; p++) h = st_hash_step(h, *p);
  return st_hash_reduce(h, slots);
}
