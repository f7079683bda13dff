// libFuzzer target: a buffer through a whole compilation of velmor-nolk with
// the parser and the database writer, with the database, flow and metrics
// outputs on: the grammar, its error recovery and syntax reports, the token
// source over the scanner, and every record, flow node and metrics line the
// writer makes of what the parser built. Built twice: as a C source (with the
// GNU dialect, as the kernel is analysed) and as a C++ source (with -c11).
// The outputs go to a directory of the process's own, emptied after every
// input, so a finding reproduces from its input alone.
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver.h"
#include "fuzz_driver.h"
#include "fuzz_input.h"
#include "options.h"
#include "parser.h"
#include "streams.h"
#include "writer.h"

#ifndef VELMOR_FUZZ_PARSE_CXX
#define VELMOR_FUZZ_PARSE_CXX 0
#endif

namespace {

std::string work_dir;
std::string out_dir;

// The database, the flow files and the metrics files each have a directory
// of their own (the flow and metrics files of a source share its name).
bool set_up() {
  work_dir = fuzz_scratch_dir();
  out_dir = work_dir + "/out";
  for (const char* dir : {"", "/vdb", "/flow", "/qcf"})
    if (mkdir((out_dir + dir).c_str(), 0700) != 0) abort();
  if (!getcwd(StartDir, kStartDirSize)) abort();
  fuzz_driver_set_up();
  nolk_seams.parse = yy_parse_input;  // the parser's own parse step, not the token drain
  return true;
}

int remove_file(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_F || type == FTW_SL) remove(path);
  return 0;
}

// The end of a run, as the program ends it: the databases take their names
// and the metrics of the whole run are written. The writer then hands the
// output back to standard output, which the fuzzer keeps quiet.
void end_run() {
  gen_term();
  glbOutFile = fopen("/dev/null", "w");
  nftw(out_dir.c_str(), remove_file, 16, FTW_PHYS);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = set_up();
  (void)ready;
  std::string name = work_dir + (VELMOR_FUZZ_PARSE_CXX ? "/input.cpp" : "/input.c");
  // The first byte stays part of the source: the seeds are plain sources.
  FILE* f = fopen(name.c_str(), "wb");
  if (!f) return 0;
  fwrite(data, 1, size, f);
  fclose(f);
  std::vector<std::string> args = {"velmor-nolk", "-gnu", "-genvdb" + out_dir + "/vdb",
                                   "-genflow" + out_dir + "/flow", "-genqcf" + out_dir + "/qcf"};
  if (VELMOR_FUZZ_PARSE_CXX) args.push_back("-c11");
  args.push_back(name);
  std::vector<char*> argv = fuzz_argv(args);
  // A fresh file table: a run remembers the files it has written and writes
  // each only once, so every input after the first would write nothing.
  st_init_files();
  analyze_invocation(argv.data(), static_cast<int>(args.size()));
  parse_options(static_cast<int>(args.size()), argv.data(), OPT_CLEANUP);
  end_run();
  return 0;
}
