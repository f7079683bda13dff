// The file record: one per path the C/C++ analyzer meets, made by the file
// table (file_table.h) on the heap, zeroed, and kept for the whole process.
// The input layer, the directives, the token layer and the database writer all
// keep their per-file state here; the writer resets its per-compilation fields
// at the end of each compilation.
#pragma once

#include <cstdint>

#include "file_status.h"

struct LineBitSet;  // the writer's growable set of line numbers
struct UniqueName;  // the writer's per-line counter of unique names {next, line, count}

// Values of filedef::combo.
inline constexpr uint8_t kComboSystemHeader = 1;  // a system header that is not written
inline constexpr uint8_t kComboWritten = 6;       // written; listed in the combined loading list

struct filedef {
  char* name;      // heap copy of the path, "/" separators
  filedef* next;   // next record of the same file-table chain (chains are sorted by name)
  char* dbname;    // writer: name of the file's database file (heap copy), null until named
  int32_t stmtcnt; // statements and directives counted in the file

  uint8_t state;      // writer: 0 not yet written, 1 being written, 2 an include of it completed, 3 final
  uint8_t combo;      // writer: 0 not yet tested, 1 system header not written, 6 written (listed as combined)
  uint8_t noreopen;   // include opener: 1 never reopen, 2 reopen unless include_once is defined,
                      // 3 an earlier opening (or examination) failed
  uint8_t unfiltered; // writer: 1 when the name ends with the -msrcf suffix

  char* include_once;      // name of the header's include-guard macro, or null
  int32_t inconcestmtcnt;  // stmtcnt noted at the guard's closing #endif
  int32_t dirindex;        // writer: in a directory's record, its line in dir_map; 0 while none

  LineBitSet* lines_before;  // writer: lines whose records a finished compilation wrote
  LineBitSet* lines_now;     // writer: lines written in the current compilation
  UniqueName* unique_names;  // writer: unique-name counters, emptied after each compilation
  char* flow_name;           // writer: the control-flow file's name, made once
  int32_t flow_nodes;        // writer: nodes written to the control-flow file so far

  FileStatus* stat;  // cached file status (stat_cached), null until examined
};
