// Project restore benchmark: the loader benchmark's workload loaded from its
// VDB file, saved once as a project; then, in one run, the restore of the
// project, the load of the same VDB file into an empty repository, and a
// plain read of the project file's bytes into memory (the floor).
//
//   project_bench DIR [RECORDS]   generate into DIR (unless DIR/bench.vdb
//                                 exists), then measure
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_data.h"
#include "core.h"
#include "elist.h"
#include "globals.h"
#include "heaps.h"
#include "loader.h"
#include "namehash.h"
#include "project.h"
#include "schema.h"

namespace {

void emptyDatabase() {
  vdsLoaderReset();
  vdsClearHash();
  ResetHeaps();
  vdsInitSchema(false);
  vdsLoaderInit();
}

double loadVdb(const std::string& vdb) {
  emptyDatabase();
  vdsLoadVdb(VELMOR_SCHEMA_PATH, true, 0, nullptr, nullptr);
  double start = benchNow();
  vdsLoadVdb(vdb.c_str(), true, 0, nullptr, nullptr);
  vdsResolveRelships();
  return benchNow() - start;
}

double plainRead(const std::string& path, size_t* bytes) {
  double start = benchNow();
  FILE* f = std::fopen(path.c_str(), "rb");
  std::vector<char> buffer(1 << 20);
  std::vector<char> all;
  struct stat st;
  ::stat(path.c_str(), &st);
  all.resize(size_t(st.st_size));
  size_t n = std::fread(all.data(), 1, all.size(), f);
  std::fclose(f);
  *bytes = n;
  return benchNow() - start;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: project_bench DIR [RECORDS]\n");
    return 2;
  }
  std::string dir = argv[1];
  std::string vdb = dir + "/bench.vdb", project = dir + "/bench.prj";
  struct stat st;
  if (::stat(vdb.c_str(), &st) != 0) benchGenerate(dir, argc > 2 ? std::atol(argv[2]) : 10600000);

  loadVdb(vdb);
  size_t entities = vdsListLength(vdsAllList());
  if (vdsSaveProject(project.c_str()) != 0) return 1;

  // The measured run: restore, load, plain read.
  emptyDatabase();
  double start = benchNow();
  int failed = vdsRestoreProject(project.c_str());
  double restore = benchNow() - start;
  size_t restored = vdsListLength(vdsAllList());
  double load = loadVdb(vdb);
  size_t bytes = 0;
  double read = plainRead(project, &bytes);
  std::printf("entities=%zu restored=%zu (failed=%d) project_mib=%.1f\n", entities, restored, failed,
              double(bytes) / 1048576.0);
  std::printf("restore_seconds=%.3f load_seconds=%.3f read_seconds=%.3f load/restore=%.1fx restore/read=%.1fx\n",
              restore, load, read, load / restore, restore / read);
  return failed;
}
