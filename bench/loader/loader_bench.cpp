// Loader benchmark, repository side: generates the workload, or loads it
// with the VDB loader and reports load time and peak memory.
//
//   loader_bench gen DIR [RECORDS]   write DIR/bench.vdb and the CSV files
//   loader_bench load DIR [SCHEMA]   load the schema, then DIR/bench.vdb
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_data.h"
#include "core.h"
#include "globals.h"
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
  vdsResolveRelships();
  double seconds = benchNow() - start;

  std::printf("velmor: load_seconds=%.3f peak_rss_mib=%.1f (before load %.1f) entities=%zu calls=%zu includes=%zu\n",
              seconds, benchPeakRssMiB(), before, vdsListLength(vdsAllList()), countRelships("Calls"),
              countRelships("Includes"));
  return 0;
}
