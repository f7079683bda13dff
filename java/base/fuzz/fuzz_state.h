// What velmor-java's fuzz targets share: a quiet process whose tables are
// made afresh every `every` inputs (a hundred unless the target asks for
// more often), or sooner once the pool (which grows with every input) holds
// 256 MB; the fuzzing budget of expansion text counts per input.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "file_track.h"
#include "input.h"
#include "keywords.h"
#include "macro_expand.h"
#include "macro_rules.h"
#include "options.h"
#include "pool.h"
#include "streams.h"
#include "symtab.h"

inline void java_fuzz_next_input(long every = 100) {
  static long inputs = 0;
  if (inputs++ % every == 0 || pool_bytes() > (size_t{256} << 20)) {
    if (glbMsgFile == nullptr || glbMsgFile == stdout) glbMsgFile = std::fopen("/dev/null", "w");
    glbTraceFile = glbMsgFile;
    jv::input_reset();
    // The stacked macros live in the pool released here.
    jv::reset_expansions();
    pool_release();
    jv::st_init_once();
    jv::st_init();
    jv::create_builtin_macros();
  }
  restart_expansion_budget();
  jv::reset_options();
  jv::init_keywords();
  glbMsgLevel = 2;
}

// The input's bytes as the source file "fuzz.java" in a scratch folder
// made once per process under $TMPDIR (default /tmp), so that a long run's
// files stay in the folder it was given (the reader's target relies on that
// name: an #include of it nests until the depth limit); answers its path.
inline std::string java_fuzz_source(const uint8_t* data, size_t size) {
  static std::string dir;
  if (dir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/velmor-java-fuzz-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) std::abort();
    dir = name;
  }
  std::string path = dir + "/fuzz.java";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}
