// libFuzzer target: a command line through the option parser, then one
// compilation of a small file with those options (so that -D, -U, -I, -inc
// and the dialect switches reach the preprocessor).
//
// The input is split into arguments at line ends and NUL bytes. The harness
// keeps the run to itself: arguments that are not options (sources) are
// dropped, "-h" (which ends the process) is dropped, and the options that
// open files (-o, -msg) act only in a process's first option pass, which the
// harness spends before fuzzing. The compiled file lives in a directory of
// its own; the harness returns to its starting directory after every input
// (-cwd changes directory).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver.h"
#include "fuzz_driver.h"
#include "fuzz_input.h"
#include "options.h"
#include "recording_writer.h"
#include "streams.h"

namespace {

char start_dir[1024];
std::string unit;

void write_text(const std::string& path, const char* text) {
  FILE* f = fopen(path.c_str(), "w");
  if (!f) abort();
  fputs(text, f);
  fclose(f);
}

bool set_up() {
  std::string work = fuzz_scratch_dir();
  if (!getcwd(start_dir, sizeof start_dir)) abort();
  snprintf(StartDir, kStartDirSize, "%s", start_dir);
  unit = work + "/unit.c";
  fuzz_driver_set_up();
  writer_skip_marklines = true;  // the recording writer keeps no per-line marks
  write_text(unit, "#include \"unit.h\"\n#if defined(X) && X > 1\nint x = X;\n#endif\nint y = Y(1, 2);\n");
  write_text(work + "/unit.h", "#define Y(a, b) ((a) + (b))\n");
  // Spend the first option pass, the one that may open output files.
  char program[] = "velmor-nolk";
  char* none[] = {program, nullptr};
  parse_options(1, none, OPT_NORMAL);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = set_up();
  (void)ready;
  std::vector<std::string> args = {"velmor-nolk"};
  std::string word;
  // "-h" (also spelt "=h") prints the usage and ends the process, which a
  // fuzz target must not do.
  auto take = [&]() {
    if (!word.empty() && (word[0] == '-' || word[0] == '=') && word.compare(1, std::string::npos, "h") != 0)
      args.push_back(word);
    word.clear();
  };
  for (size_t i = 0; i < size; ++i) {
    char c = static_cast<char>(data[i]);
    if (c == '\n' || c == '\0') take();
    else word.push_back(c);
  }
  take();
  args.push_back(unit);
  std::vector<char*> argv = fuzz_argv(args);
  opt_restricted = 0;
  MaintMask = 0;
  writer_calls_clear();
  analyze_invocation(argv.data(), static_cast<int>(args.size()));
  parse_options(static_cast<int>(args.size()), argv.data(), OPT_CLEANUP);
  writer_calls_clear();
  if (chdir(start_dir) != 0) abort();
  return 0;
}
