// Frames per second of the display's software renderer on a large scene.
//
// A seeded graph of 5,000 nodes and 10,000 distinct edges is laid out, built
// as a scene and framed as the draw command does on a 1000 x 1000 frame.
// Measured: gdsClearFrame followed by gdsRenderScene, and the clear alone
// (one pass over the frame's memory, the floor of any redraw).
#include <benchmark/benchmark.h>

#include <set>
#include <utility>
#include <vector>

#include "core.h"
#include "display.h"
#include "draw.h"
#include "globals.h"
#include "heaps.h"
#include "render.h"
#include "schema.h"
#include "splitmix64.h"

namespace {

constexpr int kNodes = 5000;
constexpr int kEdges = 10000;
constexpr int kSide = 1000;

Elist listOf(const std::vector<EntityRecord*>& v) {
  Elist list = vdsNewList();
  for (auto it = v.rbegin(); it != v.rend(); ++it) vdsInsert(*it, list);
  return list;
}

// Builds the repository and the scene once for all benchmarks.
void buildScene() {
  static bool built = false;
  if (built) return;
  built = true;
  vdsInitSchema(false);
  EntityRecord* kinds[3];
  const char* names[3] = {"File", "Func", "Var"};
  for (int k = 0; k < 3; ++k) {
    kinds[k] = vdsMkEntity(vdsSchema.EntityType, names[k]);
    vdsSetAttr(kinds[k], vdsSchema.IconIndex, avInt((k + 1) << 8 | (k * 4)));
  }
  EntityRecord* uses = vdsMkRelshipType("Uses");
  vdsSetAttr(uses, vdsSchema.LineType, avInt(9));
  vdsBuildTypeTables();

  std::vector<EntityRecord*> nodes;
  for (int i = 0; i < kNodes; ++i) nodes.push_back(vdsMkEntity(kinds[i % 3], ("n" + std::to_string(i)).c_str()));
  SplitMix64 rng{2027};
  std::set<std::pair<uint32_t, uint32_t>> made;
  while (made.size() < kEdges) {
    uint32_t a = rng.below(kNodes), b = rng.below(kNodes);
    if (a != b && made.insert({a, b}).second) vdsMkRelship(uses, nodes[a], nodes[b]);
  }
  Elist E = listOf(nodes), R = listOf({uses});
  gdsBindDisplay(kSide, kSide);
  LayoutWord word = gdsComputeLayout(nullptr, E, R, 1);
  gdsDrawSceneFrame(E, R, word, 1, 1, nullptr);
}

void BM_ClearAndRender(benchmark::State& state) {
  buildScene();
  for (auto _ : state) {
    gdsClearFrame(gds.background);
    gdsRenderScene(gds.recordCount, gds.records, gds.drawOrder);
    benchmark::DoNotOptimize(gds.frame.pixels[0]);
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["records"] = gds.recordCount;
}
BENCHMARK(BM_ClearAndRender)->Unit(benchmark::kMillisecond);

void BM_ClearOnly(benchmark::State& state) {
  buildScene();
  for (auto _ : state) {
    gdsClearFrame(gds.background);
    benchmark::DoNotOptimize(gds.frame.pixels[0]);
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClearOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
