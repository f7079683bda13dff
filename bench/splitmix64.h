// The benchmarks' random numbers: splitmix64, so that every program (and a
// peer process that must build the same data) draws the same numbers
// whatever the platform and standard library.
#pragma once

#include <cstdint>

struct SplitMix64 {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // A number in [0, n); n > 0.
  uint32_t below(uint32_t n) { return uint32_t(next() % n); }
};
