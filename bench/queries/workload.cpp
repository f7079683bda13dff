// The workload generator (see workload.h): splitmix64, so both programs draw
// the same numbers whatever their standard library.
#include "workload.h"

#include <unordered_set>

#include "splitmix64.h"

namespace {


// count distinct pairs (a, b), a != b, both below n, in drawing order.
std::vector<std::pair<uint32_t, uint32_t>> distinctPairs(SplitMix64& rng, uint32_t n, uint32_t count) {
  std::vector<std::pair<uint32_t, uint32_t>> pairs;
  std::unordered_set<uint64_t> seen;
  pairs.reserve(count);
  seen.reserve(count * 2);
  while (pairs.size() < count) {
    uint32_t a = rng.below(n), b = rng.below(n);
    if (a == b || !seen.insert(uint64_t(a) << 32 | b).second) continue;
    pairs.emplace_back(a, b);
  }
  return pairs;
}

}  // namespace

QueryWorkload makeQueryWorkload(uint64_t seed) {
  SplitMix64 rng{seed};
  QueryWorkload w;
  w.calls = distinctPairs(rng, QueryWorkload::kFunctions, QueryWorkload::kCalls);
  w.includes = distinctPairs(rng, QueryWorkload::kFiles, QueryWorkload::kIncludes);
  for (uint32_t i = 0; i < QueryWorkload::kOneHopQueries; ++i) w.oneHopSources.push_back(rng.below(QueryWorkload::kFunctions));
  w.closureStart = rng.below(QueryWorkload::kFunctions);
  return w;
}
