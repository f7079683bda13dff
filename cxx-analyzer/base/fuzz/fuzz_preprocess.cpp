// libFuzzer target: a file through a whole compilation of velmor-nolk whose
// parse step reads every token of `preprocess` (directives, includes, macro
// definition and expansion, literals, the lookahead queue). The first byte
// chooses the dialect switches; the rest is the source file. The input is
// compiled as a forced include and as the main file, so that the state one
// leaves behind meets the next.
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
#include "recording_writer.h"

namespace {

std::string work_dir;

// The input lives in a directory of its own (it may include itself or name
// files beside it). The fuzzer's own directories may be relative, so the
// current directory stays.
bool set_up() {
  work_dir = fuzz_scratch_dir();
  if (!getcwd(StartDir, kStartDirSize)) abort();
  fuzz_driver_set_up();
  writer_skip_marklines = true;  // the recording writer keeps no per-line marks
  return true;
}

const char* const kSwitches[] = {"-gnu", "-msc", "-c11", "-kr", "-nestcom", "-cputf8", "-ghs", "-lc"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = set_up();
  (void)ready;
  if (size == 0) return 0;
  uint8_t opts = data[0];
  std::string name = work_dir + ((opts & 0x80) ? "/input.cpp" : "/input.c");
  if (!fuzz_write_input(name, data, size)) return 0;

  std::vector<std::string> args = {"velmor-nolk"};
  for (int bit = 0; bit < 7; ++bit)
    if (opts & (1u << bit)) args.push_back(kSwitches[bit]);
  args.push_back("-inc" + name);
  args.push_back(name);
  std::vector<char*> argv = fuzz_argv(args);
  writer_calls_clear();
  analyze_invocation(argv.data(), static_cast<int>(args.size()));
  writer_calls_clear();
  return 0;
}
