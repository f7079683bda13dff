// What the fuzz targets that run the preprocessor's layers in this process
// (not through the driver) share: the state each input starts from.
#pragma once

#include <cstdio>

#include "input.h"
#include "pool.h"
#include "recording_writer.h"
#include "streams.h"
#include "symtab.h"

// Before each input: no open input and no recorded writer calls. The first
// call sends messages, at every level, to /dev/null.
inline void fuzz_next_input() {
  static bool quiet = [] {
    glbMsgFile = fopen("/dev/null", "w");
    glbMsgLevel = 3;
    return true;
  }();
  (void)quiet;
  input_reset();
  writer_calls_clear();
  writer_skip_marklines = true;
}

// Whether this input, the first and then every 256th, starts from a fresh
// pool and symbol table. Only now and then: rebuilding the table's hash
// arrays for every input would dominate the run. Sooner when the pool has
// grown large: a compilation's pool is never freed block by block, so the
// memory of 255 inputs that each expand a large macro tree adds up to more
// than one real compilation ever holds.
inline bool fuzz_fresh_run() {
  static unsigned runs = 0;
  if (pool_bytes() > (size_t{256} << 20)) runs = 0;
  return runs++ % 256 == 0;
}

// A fresh pool and a symbol table that holds the keywords alone.
inline void fuzz_fresh_tables() {
  pool_release();
  st_init();
  init_keywords();
}
