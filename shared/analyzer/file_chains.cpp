// The name hash of the analyzers (see file_chains.h).
#include "file_chains.h"

uint32_t st_hash_index(const char* name, uint32_t slots) {
  uint32_t h = 5381;
  for (const char* p = name; *p; p++) h = h * 33 + static_cast<uint32_t>(static_cast<signed char>(*p));
  int64_t value = static_cast<int32_t>(h);
  uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
  return static_cast<uint32_t>(magnitude % slots);
}
