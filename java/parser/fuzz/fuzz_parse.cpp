// libFuzzer target: a buffer through a whole invocation of velmor-java with
// the parser and the database writer, with the database, flow and metrics
// outputs on: the token layer, the grammar with its error recovery and
// syntax reports, the capture of bodies and initializers and their replay
// in the second parse, and every record, flow node and metrics line the
// writer makes of them. The tables are made afresh for every input (a run
// remembers the files it has finished and does not read them again) and the
// outputs go to a directory of the process's own, emptied after every
// input, so a finding reproduces from its input alone.
#include <ftw.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver.h"
#include "fuzz_state.h"
#include "run_state.h"
#include "streams.h"
#include "writer.h"

namespace {

std::string out_dir;

// The database, the flow files and the metrics files each have a directory
// of their own, beside the input file.
void set_up(const std::string& source) {
  out_dir = source.substr(0, source.rfind('/')) + "/out";
  for (const char* dir : {"", "/vdb", "/flow", "/qcf"})
    if (mkdir((out_dir + dir).c_str(), 0700) != 0) std::abort();
}

int remove_file(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_F || type == FTW_SL) std::remove(path);
  return 0;
}

// The end of a run, as the program ends it: the databases take their names.
// The writer then hands the output back to standard output, which the
// fuzzer keeps quiet.
void end_run() {
  jv::gen_term();
  if (glbOutFile == stdout) glbOutFile = std::fopen("/dev/null", "w");
  nftw(out_dir.c_str(), remove_file, 16, FTW_PHYS);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  java_fuzz_next_input(1);
  std::string path = java_fuzz_source(data, size);
  if (out_dir.empty()) {
    set_up(path);
    glbOutFile = std::fopen("/dev/null", "w");
  }
  std::vector<std::string> args = {"velmor-java", "-genvdb" + out_dir + "/vdb", "-genflow" + out_dir + "/flow",
                                   "-genqcf" + out_dir + "/qcf", path};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  jv::analyze_invocation(static_cast<int>(args.size()), argv.data());
  end_run();
  return 0;
}
