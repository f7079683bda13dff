// velmor-java's database writer: its process-wide state and the step every
// record writer takes before its first line.
//
// One VdbWriterState exists (`gen`); the writer is single-threaded. Records
// go to `gen.vdb` through the shared line forms (vdb_records.h) and only
// while `gen.curfile` is set. Without -genvdb every file's records stand in
// a section of the one output stream; with it every source file (and every
// class file read) gets a database file of its own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "symtab.h"

namespace jv {

// Values of filedef::state, the file's writer state.
inline constexpr uint8_t kFileUnwritten = 0;  // nothing written yet
inline constexpr uint8_t kFileHasEntry = 1;   // has a database entry
inline constexpr uint8_t kFileParsed = 2;     // a .java file parsed to its end
inline constexpr uint8_t kFileIncluded = 3;   // read completely as an included file
inline constexpr uint8_t kFileDone = 4;       // the invocation's end has passed it

struct VdbWriterState {
  int sepfile = 0;            // 1: every source file has a database file of its own
  std::string dbdir;          // the -genvdb directory; "" means "."
  int incfiles = 0;           // 1 while the first source file of a run is prepared
  FILE* vdb = nullptr;        // where records go now
  FILE* vdbprev = nullptr;    // sepfile: the stream current before gen_file switched
  FILE* output = nullptr;     // the -o stream (standard output by default)
  std::string output_name;    // its name; "" for standard output
  filedef* curfile = nullptr;  // whose records are written; none: records are dropped
  int reopen = 0;             // the current file's section must be (re)opened first
  filedef* secopen = nullptr;  // the file whose section was left open in the shared stream
  int aggrdepth = 0;          // open class scopes
  std::string loading_name;   // the loading list; "" for none
  PoolList* standard_list = nullptr;  // included files loaded with the includer
  PoolList* delayed_list = nullptr;   // ... whose extension is cpp, cc or inl
  int32_t dirmap_count = 0;   // directories known from dir_map
};

extern VdbWriterState gen;

// The reopen step that every record writer takes before its first line:
// (re)opens the current file's section in the shared stream when it was
// left. False when no record may be written now (no current file or no
// stream); the caller then writes nothing.
bool gen_reopen();

}  // namespace jv
