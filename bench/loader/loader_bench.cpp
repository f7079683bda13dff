// Loader benchmark, repository side: generates the workload, or loads it
// with the VDB loader and reports load time and peak memory.
//
//   loader_bench gen DIR [RECORDS]   write DIR/bench.vdb and the CSV files
//   loader_bench load DIR [SCHEMA]   load the schema, then DIR/bench.vdb
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_data.h"
#include "core.h"
#include "globals.h"
#include "list_layout.h"
#include "loader.h"
#include "schema.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: loader_bench gen DIR [RECORDS] | loader_bench load DIR [SCHEMA]\n");
  return 2;
}

size_t countRelships(const char* name) {
  EntityRecord* R = vdsFindByName(name, typesIn(vdsSchema.relshipTypes));
  size_t n = 0;
  for (ElistNode* e = vdsFirstCell(vdsAllList()); e; e = e->next)
    n += vdsListLength(avList(vdsGetAttr(e->entity, R)));
  return n;
}

// Current resident memory in MiB, from /proc.
double currentRssMiB() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  int n = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return n == 2 ? double(resident) * 4096.0 / (1 << 20) : 0;
}

double mib(double bytes) { return bytes / (1 << 20); }

// Where the memory is at one point of the load: the three heaps (blocks
// taken and what was handed out of them), the name hash's bucket array, the
// system allocator (the delayed relationships and the loader's own buffers)
// and the process as a whole.
void printBreakdown(const char* when) {
  struct mallinfo2 m = mallinfo2();
  const HeapDescriptor* heaps[] = {&vdsEntityHeap, &vdsStringHeap, &vdsListHeap};
  const char* names[] = {"entity", "string", "list"};
  std::printf("memory %s: rss=%.1f peak_so_far=%.1f", when, currentRssMiB(), benchPeakRssMiB());
  for (int i = 0; i < 3; ++i) {
    const HeapDescriptor& h = *heaps[i];
    double used = i == 2 ? 8.0 * double(h.amountUsed) : double(h.amountUsed);
    std::printf(" %s_heap=%.1f(used %.1f)", names[i], mib(double(h.blocks) * double(h.blockSize)), mib(used));
  }
  size_t delayed = 0;
  for (DelayedRelship* d = vdsLoader.delayed; d; d = d->next) ++delayed;
  std::printf(" buckets=%.1f malloc_in_use=%.1f delayed=%zu\n", mib(sizeof NameHash), mib(double(m.uordblks)),
              delayed);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  std::string dir = argv[2];
  if (std::strcmp(argv[1], "gen") == 0) {
    long records = argc > 3 ? std::atol(argv[3]) : 5000000;
    BenchShape s = benchGenerate(dir, records);
    std::printf("generated: files=%d functions=%d calls=%d includes=%d records=%ld\n", s.files,
                s.files * s.functionsPerFile, s.files * s.functionsPerFile * s.callsPerFunction,
                s.files * s.includesPerFile, long(s.files) * benchLinesPerFile(s) + s.directories + 1);
    return 0;
  }
  if (std::strcmp(argv[1], "load") != 0) return usage();

  const char* schema = argc > 3 ? argv[3] : VELMOR_SCHEMA_PATH;
  vdsInitSchema(false);
  vdsLoaderInit();
  vdsLoadVdb(schema, true, 0, nullptr, nullptr);
  double before = benchPeakRssMiB();
  std::string vdb = dir + "/bench.vdb";

  double start = benchNow();
  vdsLoadVdb(vdb.c_str(), true, 0, nullptr, nullptr);
  // The breakdown is taken outside the timed work.
  double paused = benchNow();
  printBreakdown("after reading");
  start += benchNow() - paused;
  vdsResolveRelships();
  paused = benchNow();
  printBreakdown("after resolving");
  start += benchNow() - paused;
  // What vtiResolveRelships does after resolving; it is part of the load.
  double layoutStart = benchNow();
  ListLayoutResult layout = vdsLayOutLists();
  double end = benchNow();
  double seconds = end - start;
  printBreakdown("after laying out");

  std::printf("velmor: load_seconds=%.3f peak_rss_mib=%.1f (before load %.1f) layout_seconds=%.3f%s entities=%zu "
              "calls=%zu includes=%zu\n",
              seconds, benchPeakRssMiB(), before, end - layoutStart, layout.done ? "" : " (not laid out)", vdsListLength(vdsAllList()), countRelships("Calls"),
              countRelships("Includes"));
  return 0;
}
