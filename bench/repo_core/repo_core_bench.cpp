// The repository core under load: entities created by name through the name
// hash, each with two relationships to earlier entities found by name, at one
// and ten million entities; then union, intersection and difference of two
// lists of a million entities each. sqlite_bench.cpp does the same work in
// SQLite. Counters: items_per_second (entities, or input members for set
// operations) and bytes_per_entity (heap blocks and the bucket array).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "core.h"
#include "globals.h"

namespace {

EntityRecord* gFunction = nullptr;

void newDatabase() {
  ResetHeaps();
  vdsInitSchema(false);
  gFunction = vdsMkEntity(vdsSchema.EntityType, "Function");
  vdsBuildTypeTables();
}

uint64_t repositoryBytes() {
  const HeapDescriptor* heaps[] = {&vdsEntityHeap, &vdsStringHeap, &vdsListHeap};
  uint64_t bytes = sizeof NameHash;
  for (const HeapDescriptor* h : heaps) bytes += h->blocks * h->blockSize;
  return bytes;
}

EntityRecord* find(int64_t i) {
  char name[32];
  std::snprintf(name, sizeof name, "f%lld", static_cast<long long>(i));
  return vdsFindByName(name, kNonMetaType);
}

// Entity i calls entity i-1 and is declared by entity i/2.
void createEntities(int64_t n) {
  char name[32];
  for (int64_t i = 0; i < n; ++i) {
    std::snprintf(name, sizeof name, "f%lld", static_cast<long long>(i));
    EntityRecord* e = vdsFindByName(name, kNonMetaType);
    if (!e) e = vdsMkEntity(gFunction, name);
    if (i == 0) continue;
    vdsMkRelship(vdsSchema.Calls, e, find(i - 1));
    vdsMkRelship(vdsSchema.Declares, find(i / 2), e);
  }
}

void BM_CreateEntitiesWithTwoRelationships(benchmark::State& state) {
  const int64_t n = state.range(0);
  uint64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    newDatabase();
    uint64_t before = repositoryBytes();
    state.ResumeTiming();
    createEntities(n);
    state.PauseTiming();
    bytes = repositoryBytes() - before;
    if (vdsListLength(vdsAllList()) != uint64_t(n)) state.SkipWithError("entity count");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["bytes_per_entity"] = double(bytes) / double(n);
  state.counters["repository_MB"] = double(repositoryBytes()) / 1e6;
  ResetHeaps();
}
BENCHMARK(BM_CreateEntitiesWithTwoRelationships)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Two lists of a million: entities 0..999,999 and 500,000..1,499,999.
struct ListPair {
  Elist a = nullptr;
  Elist b = nullptr;
};

// Built once and shared by the three operations.
const ListPair& twoListsOfAMillion() {
  static ListPair p;
  if (p.a) return p;
  newDatabase();
  createEntities(1500000);
  p = {vdsNewList(), vdsNewList()};
  for (int64_t i = 999999; i >= 0; --i) vdsInsert(find(i), p.a);
  for (int64_t i = 1499999; i >= 500000; --i) vdsInsert(find(i), p.b);
  return p;
}

template <Elist (*Op)(Elist, Elist)>
void BM_SetOperation(benchmark::State& state) {
  const ListPair& lists = twoListsOfAMillion();
  size_t size = 0;
  for (auto _ : state) {
    MarkListHeap();
    Elist r = Op(lists.a, lists.b);
    benchmark::DoNotOptimize(r);
    state.PauseTiming();
    size = vdsListLength(r);
    ReleaseListHeap();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 2000000);
  state.counters["result_size"] = double(size);
}
BENCHMARK_TEMPLATE(BM_SetOperation, vdsUnion)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SetOperation, vdsIntersect)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SetOperation, vdsSubtract)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
