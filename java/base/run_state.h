// What the driver of velmor-java shares with the rest of the analyzer: the
// option words, the run statistics and the version text.
//
// The option words are set to their defaults by reset_options (options.h)
// at the start of every invocation and changed by the option parser; the
// other Parts only read them. The message prefix and the warnings-off flag are the shared
// diagnostics' glbMsgMarker and glbMsgLevel (1 while warnings are off, 2
// under -warn); MaintMask is never reset.
#pragma once

#include <cstdint>
#include <cstdio>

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

// The include-directory lists, made afresh by init_keywords at every
// invocation and filled by the options: the user list (".", then the -I and
// -S directories), the system list (-H, -R) and the system-path list (the
// absolute -S and -R directories, newest first) that the writer's
// system-file test reads. Lists of pool texts.
extern PoolList* glbIncludes;
extern PoolList* glbSysincludes;
extern PoolList* glbSystemPaths;

// The run statistics; the driver, the class search, the symbol table and
// the writer count into them (the message counters are glbMessageCounts).
struct RunStatistics {
  int64_t source_files;
  int64_t imports;
  int64_t lines_processed;
  int64_t file_searches;
  int64_t total_symbols;
  int64_t symbol_searches;
  int64_t total_seconds;
  int64_t max_seconds;
  const char* max_seconds_file;  // a pool copy, null for none
};
extern RunStatistics glbRunStats;

// "Analysis Statistics:" and its four lines on `out`, preceded by "velmor: "
// under -mrk: counts as they are up to 100,000 lines processed, above that
// the larger counts in thousands ("K").
void print_run_statistics(FILE* out);

// "Velmor Java Win" and the build date ("Mmm dd yyyy").
const char* java_version();
// The build date alone.
const char* java_build_date();

}  // namespace jv
