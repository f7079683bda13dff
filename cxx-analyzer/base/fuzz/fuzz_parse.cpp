// libFuzzer target: a buffer through a whole compilation of velmor-nolk with
// the parser, once as a C source and once as a C++ source: the grammar, its
// error recovery and syntax reports, and the token source over the scanner.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver.h"
#include "fuzz_driver.h"
#include "fuzz_input.h"
#include "parser.h"
#include "recording_writer.h"

namespace {

std::string work_dir;

bool set_up() {
  work_dir = fuzz_scratch_dir();
  if (!getcwd(StartDir, kStartDirSize)) abort();
  fuzz_driver_set_up();
  nolk_seams.parse = yyparse;  // the parser's own parse step, not the token drain
  return true;
}

void compile(const std::string& name, const uint8_t* data, size_t size) {
  if (!fuzz_write_input(name, data, size)) return;
  std::vector<std::string> args = {"velmor-nolk", name};
  std::vector<char*> argv = fuzz_argv(args);
  writer_calls_clear();
  analyze_invocation(argv.data(), static_cast<int>(args.size()));
  writer_calls_clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = set_up();
  (void)ready;
  compile(work_dir + "/input.c", data, size);
  compile(work_dir + "/input.cpp", data, size);
  return 0;
}
