// The state a class file is read into, made afresh for every test and every
// fuzz input: the first pass, no class or method open, an empty class path,
// the semantic routines' start with the built-in classes, and a new writer
// whose two gen_init calls open the database (into `vdb_dir` under -genvdb,
// else the single output stream) as an invocation does.
#pragma once

#include "class_reader.h"
#include "classes.h"
#include "decl_state.h"
#include "run_state.h"
#include "types.h"
#include "writer.h"
#include "writer_state.h"

inline void fresh_class_reading(int genvdb, const char* vdb_dir) {
  using namespace jv;
  glbFirstProcessing = 1;
  glbOpenClass = nullptr;
  glbOpenDef = nullptr;
  glbClassPath = "";
  glbPackagePath = "";
  sem_parse_init();
  javInitBuiltins();
  gen = VdbWriterState{};
  gen_init(genvdb, vdb_dir, 1);
  gen_init(genvdb, vdb_dir, 0);
}
