// What the driver of velmor-java shares with the rest of the analyzer: the
// option words, the run statistics and the version text.
//
// The option words are set to their defaults by reset_options at the start
// of every invocation and changed by the option parser; the other Parts only
// read them. The message prefix and the warnings-off flag are the shared
// diagnostics' glbMsgMarker and glbMsgLevel (1 while warnings are off, 2
// under -warn); MaintMask is never reset.
#pragma once

#include <cstdint>

#include "memory.h"
#include "pool.h"

namespace jv {

struct OptionWords {
  bool genflow;          // -genflow
  bool write_sys;        // cleared by -nosys
  bool sys_bodies;       // cleared by -nosysbodies
  bool usr_include;      // -yesusr sets, -nousr clears
  bool write_vars;       // cleared by -novars
  bool write_locals;     // -locals
  bool write_underscore; // cleared by -nound
  bool genvdb;           // database directory mode
  bool lc;               // lower-case include search
  bool lci;              // include-directive mode
  bool nestcom;          // nested comments
  bool sfx;              // "_sfx" in flow and metrics names
  bool genqcf;           // metrics files
  bool keeplinks;
  bool vuid;
  bool mangle;
  bool dfi;              // cleared by -nodfi
  bool unique;
  bool one_prog;         // -1prog
  bool pimport;
  int32_t scanner_word;  // reset to 0, set by no option
  int32_t writer_word;   // reset to 0, set by no option
  PoolList* forced_includes;  // -inc, in order
  // Kept across invocations: a later invocation without the option keeps them.
  const char* vdb_dir;
  const char* flow_dir;
  const char* qcf_dir;
};
extern OptionWords glbOpt;

// The language word: 0x4000 (Java 5), 0x2000 under -java4.
extern uint32_t JavaLevel;
// The class search's import mode: 2 by default; bits 8 and 16 survive -impco etc.
extern uint32_t ImportMode;
// 1 from each invocation's reset until the second phase finds no more sources.
extern int glbFirstProcessing;

void reset_options();

// The run statistics; the other Parts count into them.
struct RunStatistics {
  int32_t source_files;
  int64_t imports;
  int64_t lines_processed;
  int64_t file_searches;
  int64_t total_symbols;
  int64_t symbol_searches;
  int32_t total_seconds;
  int32_t max_seconds;
  const char* max_seconds_file;  // a pool copy
};
extern RunStatistics glbRunStats;

// "Velmor Java Win" and the build date ("Mmm dd yyyy").
const char* java_version();

}  // namespace jv
