// The list store against sorted std::vector<uint32_t> in the same run: union,
// intersection and subtraction of two lists of 100,000 random values (each
// list within one page), and 100,000 appends.
//
// The store gets 64 frames and each benchmark a fresh store, and runs a fixed
// 40 iterations: results are made and freed each time, and a freed list is
// reused only by a smaller request, so the store grows by about one page per
// iteration and never pages within 64 frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "splitmix64.h"
#include "vlist.h"

namespace {

constexpr int kValues = 100000;
constexpr int kIterations = 40;

std::vector<uint32_t> randomValues(uint64_t seed) {
  SplitMix64 rng{seed};
  std::vector<uint32_t> v;
  for (int i = 0; i < kValues; ++i) v.push_back(1 + rng.below(10000000));
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}

struct Inputs {
  std::vector<uint32_t> a = randomValues(1), b = randomValues(2);
  VlHandle la = 0, lb = 0;
  Inputs() {
    vlStoreReset("/tmp", 256);
    for (uint32_t x : a) la = vlAppendInPlace(la, int32_t(x));
    for (uint32_t x : b) lb = vlAppendInPlace(lb, int32_t(x));
  }
};

template <VlHandle (*Op)(VlHandle, VlHandle)>
void storeOp(benchmark::State& state) {
  Inputs in;
  for (auto _ : state) {
    VlHandle r = Op(in.la, in.lb);
    benchmark::DoNotOptimize(r);
    vlFree(r);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kValues);
}

enum class SetOp { Union, Intersect, Subtract };

template <SetOp op>
void vectorOp(benchmark::State& state) {
  Inputs in;
  for (auto _ : state) {
    std::vector<uint32_t> r;
    r.reserve(op == SetOp::Union ? in.a.size() + in.b.size() : in.a.size());
    if (op == SetOp::Union)
      std::set_union(in.a.begin(), in.a.end(), in.b.begin(), in.b.end(), std::back_inserter(r));
    else if (op == SetOp::Intersect)
      std::set_intersection(in.a.begin(), in.a.end(), in.b.begin(), in.b.end(), std::back_inserter(r));
    else
      std::set_difference(in.a.begin(), in.a.end(), in.b.begin(), in.b.end(), std::back_inserter(r));
    benchmark::DoNotOptimize(r.data());
  }
  state.SetItemsProcessed(state.iterations() * 2 * kValues);
}

void storeAppend(benchmark::State& state) {
  Inputs in;
  for (auto _ : state) {
    VlHandle l = 0;
    for (uint32_t x : in.a) l = vlAppendInPlace(l, int32_t(x));
    benchmark::DoNotOptimize(l);
    vlFree(l);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(in.a.size()));
}

void vectorAppend(benchmark::State& state) {
  Inputs in;
  for (auto _ : state) {
    std::vector<uint32_t> v;
    for (uint32_t x : in.a) v.push_back(x);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(in.a.size()));
}

BENCHMARK(storeOp<vlUnionOf>)->Name("vlist/union")->Iterations(kIterations);
BENCHMARK(vectorOp<SetOp::Union>)->Name("vector/set_union")->Iterations(kIterations);
BENCHMARK(storeOp<vlIntersectOf>)->Name("vlist/intersect")->Iterations(kIterations);
BENCHMARK(vectorOp<SetOp::Intersect>)->Name("vector/set_intersection")->Iterations(kIterations);
BENCHMARK(storeOp<vlSubtractOf>)->Name("vlist/subtract")->Iterations(kIterations);
BENCHMARK(vectorOp<SetOp::Subtract>)->Name("vector/set_difference")->Iterations(kIterations);
BENCHMARK(storeAppend)->Name("vlist/append")->Iterations(kIterations);
BENCHMARK(vectorAppend)->Name("vector/push_back")->Iterations(kIterations);

}  // namespace

BENCHMARK_MAIN();
