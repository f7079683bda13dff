// What velmor-java's fuzz targets share: a quiet process whose tables are
// made afresh every hundred inputs (the pool grows with every input).
#pragma once

#include <cstdio>

#include "file_track.h"
#include "input.h"
#include "keywords.h"
#include "macro_expand.h"
#include "options.h"
#include "pool.h"
#include "streams.h"
#include "symtab.h"

inline void java_fuzz_next_input() {
  static long inputs = 0;
  if (inputs++ % 100 == 0) {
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
  jv::reset_options();
  jv::init_keywords();
  glbMsgLevel = 2;
}
