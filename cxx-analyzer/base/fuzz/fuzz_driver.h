// What the fuzz targets that run whole velmor-nolk invocations share: a quiet
// process whose parse step reads every token of the compilation, and the
// argument vector handed to the driver.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "file_table.h"
#include "frontend_seams.h"
#include "scanner.h"
#include "streams.h"

// The parse step: every token of `preprocess` (directives, includes, macro
// definition and expansion, literals, the lookahead queue). The input's size
// bounds the loop; the cap only keeps a fault from hanging the run silently.
inline int fuzz_read_all_tokens() {
  for (long n = 0; n < 50000000; ++n)
    if (preprocess(1, nullptr) == 0) break;
  return 0;
}

// Once per process: output, messages and trace go to /dev/null and the file
// table is made. The output and message streams are separate streams, as in
// the program: an option that replaces the output stream closes the old one,
// which must not close the messages with it.
inline void fuzz_driver_set_up() {
  glbMsgFile = fopen("/dev/null", "w");
  glbOutFile = fopen("/dev/null", "w");
  glbTraceFile = glbMsgFile;
  st_init_files();
  nolk_seams.parse = fuzz_read_all_tokens;
}

// A null-terminated argument vector over `args`, which must outlive it.
inline std::vector<char*> fuzz_argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  return argv;
}
