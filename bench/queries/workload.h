// The query benchmark's workload, the same in both processes: 200,000
// functions in 20,000 files (ten each, function i in file i / 10), 1,000,000
// distinct call edges between distinct functions and 20,000 distinct include
// edges between distinct files, drawn from a fixed seed; the start of the
// closures and the sources of the 1,000 one-hop queries come from the same
// generator. "Half the files" are files 0 to 9,999.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct QueryWorkload {
  static constexpr uint32_t kFunctions = 200000;
  static constexpr uint32_t kFiles = 20000;
  static constexpr uint32_t kCalls = 1000000;
  static constexpr uint32_t kIncludes = 20000;
  static constexpr uint32_t kOneHopQueries = 1000;
  static constexpr uint32_t kHalfFiles = kFiles / 2;

  static uint32_t fileOf(uint32_t function) { return function / (kFunctions / kFiles); }

  std::vector<std::pair<uint32_t, uint32_t>> calls;     // caller, callee
  std::vector<std::pair<uint32_t, uint32_t>> includes;  // includer, included
  std::vector<uint32_t> oneHopSources;
  uint32_t closureStart = 0;
};

QueryWorkload makeQueryWorkload(uint64_t seed = 20240611);
