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
#include <map>
#include <string>
#include <utility>
#include <vector>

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
  std::string dbdir = ".";    // the -genvdb directory ("." when none is given)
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
  // Files whose databases are loaded before the next source's own: completed
  // includes and class files read.
  std::vector<filedef*> standard_list;
  std::vector<filedef*> delayed_list;  // ... included files whose extension is cpp, cc or inl
  // The run's loading-list lines {list, line}, appended when the databases
  // are renamed into place (gen_term).
  std::vector<std::pair<std::string, std::string>> loading_lines;
  // The index in loading_lines of each finished source's line: a class file
  // that its delayed bodies read after it was finished joins that line.
  std::map<const filedef*, size_t> loading_line_of;
  int32_t dirmap_count = 0;   // directories known from dir_map
  // A database file was opened (or tried) since gen_init: the source has had
  // its turn at the ".vdb" name, every later file gets a ".vdh" name.
  bool opened_in_compilation = false;
  // The blocks open in the database streams, innermost last (vdb_emit keeps
  // it from the lines written): the class-file suspension closes and opens
  // again exactly those of the current file's section.
  struct OpenBlock {
    FILE* stream;            // the stream that holds it
    bool section;            // a file's section ("{@" or "{/#root..." and "|")
    const filedef* file;     // the section's file (sections only)
    std::string reopen;      // the lines that open it again ("Gc ./#A A\n^\n{^\n")
  };
  std::vector<OpenBlock> open_blocks;
  // Single stream: the blocks that were open in a file's section when another
  // file's section replaced it, entered again when the file's section opens.
  std::map<const filedef*, std::vector<std::string>> left_blocks;
  // The blocks open in the current section when the delayed unit being
  // parsed began (-1 outside one): what the unit's end closes never reaches
  // below them.
  int unit_floor = -1;
  std::string last_entity;    // the last line that named the previous entity ("@")
  std::string container;      // the entity line behind the last "^" line
};

extern VdbWriterState gen;

// The reopen step that every record writer takes before its first line:
// (re)opens the current file's section in the shared stream when it was
// left. False when no record may be written now (no current file or no
// stream); the caller then writes nothing.
bool gen_reopen();

// ---- name and position helpers of the record writers ----
// Sets the written path of `def` to `parent_path` + "/" + `name`, with a
// further "/" in front when the parent path does not begin with '/', '.'
// or '^'; an empty or null parent path leaves it unchanged.
void gen_setpath(defn* def, const char* parent_path, const char* name);
// The line or column of a definition's or type record's position, after
// stepping from pointer, reference and array types to what they refer to;
// `pos`'s when that position's line is 0.
int gen_defline(const symrec* rec, SourcePos pos);
int gen_defcol(const symrec* rec, SourcePos pos);
// The file's directory index in dir_map, 0 for none.
int gen_filedirindex(const filedef* file);
// Under -vuid: "S1 %u" and "S2 %u", the 32-bit CRCs of the text file name,
// class path, enclosing name and own name ("/" between them), the first
// without its first character.
void gen_filecrc(filedef* file, const char* class_path, const char* enclosing, const char* name);
// gen_filecrc for a definition: its position's file, the open class's
// path, the written name of `enclosing` (may be null) and its own name.
void gen_defcrc(defn* def, defn* enclosing);
// 1 when the name's last character is 'c' or 'C'.
int gen_IsCName(const char* name);
// Sets the file's writer state, database name (a heap copy) and directory
// index, each only when given (nonzero).
void AddFile(filedef* file, int state, const char* dbname, int dirindex);
// The database file name of a file, and the name the loading list gives it
// (`strip` 1: the part after the last '/').
std::string gen_vdbname(filedef* file);
std::string gen_loadname(filedef* file, int strip);
// Puts a class file's entry on the loading-list line of `source`, before the
// source's own, when that line is written already (a class file read by a
// delayed body of a finished source). False when there is no such line.
bool gen_join_loading_line(filedef* source, filedef* class_file);
// Applies the end of an invocation to one file record (gen_finalfiles).
void CBFileFinal(filedef* file);

// ---- streams (file_sections.cpp, database_run.cpp) ----
// Closes everything still open in the single stream (blocks and sections,
// innermost first), so that the stream is balanced between sources.
void gen_close_sections();
// Closes a database file (checked) and forgets the blocks it held; nothing
// for null or the output stream.
void close_database(FILE* stream);
// Trace bit 22: the numbered output file in the database directory becomes
// the output stream.
void gen_open_unique_output();

}  // namespace jv
