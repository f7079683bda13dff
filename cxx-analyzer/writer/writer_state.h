// The database writer's process-wide state and the services its parts share:
// database names, database files, the per-file line sets of -msrc and the
// reopen step that every record writer performs before its first line.
//
// One VdbWriterState exists (`gen`); the writer is single-threaded. Records go
// to `gen.vdb` and only while `gen.curfile` is set. In the single output
// stream (no -genvdb) every file's records stand in a section of that one
// stream, and only one section is open at a time; with -genvdb every source
// and header file gets its own database file, written under a temporary name
// and renamed into place when the run ends (gen_term).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "database_files.h"
#include "filedef.h"
#include "use_table.h"

struct defn;
struct PoolList;
struct PendingTypeUse;

// Values of filedef::state (the writer state of a file).
inline constexpr uint8_t kFileUnwritten = 0;  // not yet written in this run
inline constexpr uint8_t kFileOpen = 1;       // its records are written in this compilation
inline constexpr uint8_t kFileIncluded = 2;   // an include of it completed
inline constexpr uint8_t kFileFinal = 3;      // the compilation that saw it has ended

// The written mark (filedef::combo) before the writer has tested the file;
// it then becomes kComboSystemHeader (not written: a system header under
// -nosys, or a name the database cannot hold) or kComboWritten.
inline constexpr uint8_t kComboUntested = 0;

// The reopen mark that a directory's record carries (filedef::noreopen): an
// include of a directory never opens it as a file.
inline constexpr uint8_t kNoreopenDirectory = 3;

// A growable set of line numbers on the heap; it outlives the compilation.
// `highest` is the highest line it can hold (32 x words - 1).
struct LineBitSet {
  int32_t highest;
  std::vector<uint32_t> words;
};

// Lines above this are not kept in line sets (a #line directive can name any
// number; the set would otherwise grow without bound).
inline constexpr int32_t kLineBitMax = (1 << 24) - 1;

// One use of a definition inside the open function, kept until the
// control-flow node that encloses it lists it (shared/vdb/use_table.h).
using UseEntry = UseEntryOf<filedef, defn>;

struct VdbWriterState {
  int sepfile = 0;           // 1: one database file per source or header file
  std::string dbdir = ".";   // the database directory
  int incfiles = 0;          // third argument of the last gen_init
  FILE* vdb = nullptr;       // where records go now
  FILE* vdbprev = nullptr;   // sepfile: the includer's stream while an include's is open
  std::string output_name;   // the -o file or the numbered output file; "" for none
  filedef* curfile = nullptr;  // whose records are written; none: records are dropped
  filedef* secopen = nullptr;  // single stream: the file whose section is still open
  int secclosed = 1;         // the last opened section has been closed with "}"
  int reopen = 0;            // the current file's section must be (re)opened first
  int samefile = 0;          // a function body's records go to the function's own file
  // The function whose head (its entity and attribute lines) was written
  // last, and whether an entity or section line came after it: the type
  // records of its result and parameters, of K&R parameter declarations,
  // are entities the signature line, written once the parameters are known
  // (gen_params), would otherwise belong to.
  const defn* head_function = nullptr;
  bool entity_after_head = false;
  int aggrdepth = 0;         // open aggregate blocks
  // The aggregates whose blocks are open, innermost last: each one's path,
  // kind letter and shown name (open_aggregate_entry in file_sections.cpp)
  struct OpenAggregate {
    const filedef* file;
    std::string path;
    char letter;
    std::string shown;
  };
  std::vector<OpenAggregate> open_aggregates;
  std::string loading_name;  // the loading list; "" for none
  // The loading lines of the run's compilations, {list, line}: appended when
  // the run's databases are renamed into place, in the same turn
  std::vector<std::pair<std::string, std::string>> loading_lines;
  std::vector<filedef*> standard_list;  // completed includes for the loading list
  std::vector<filedef*> delayed_list;   // ... whose extension is cpp, cc or inl
  int32_t last_marked_line = 0;
  int32_t dirmap_count = 0;  // directories known from dir_map; 0 until it is read
  bool opened_in_compilation = false;  // a database file was opened (or tried) since gen_init
  // The end of a main file (a forced include or the source) was reported and
  // no file has started since: the driver reports a forced include's end once
  // more after its parse, and that repeat must change nothing.
  bool main_file_ended = false;
  filedef* compilation_file = nullptr;  // the source file of the compilation (not a forced include)
  // sepfile: {database's file, open includer} pairs whose includer entry the
  // database already holds (gen_includer_entry)
  std::vector<std::pair<const filedef*, const filedef*>> includer_entries;
  // sepfile: per database's file, the instances of a class's member types it
  // wrote (gen_typeuse), so that a file the class's file includes knows
  // which of them that later-loaded database defines
  std::unordered_map<const filedef*, std::unordered_set<std::string>> member_type_instances;
  // sepfile: per open includer's file, the instances of its classes' member
  // types that an included file used and the class itself never did, owed to
  // the includer's database: written there when that file ends
  // (gen_endfile, gen_write_owed_instances), after the class
  struct OwedInstance {
    std::string name;   // "/n/n#cache/#item&"
    std::string shown;  // its plain name, "" for none
    std::string base;   // the base type's name, the has-type link's target
    char letter;        // the instance's kind letter
    int32_t line;       // the class's position, where the instance stands
    int32_t column;
  };
  std::unordered_map<const filedef*, std::vector<OwedInstance>> owed_instances;
  // Files written before and entered again outside any body, innermost
  // last; the innermost is being read again while it is the current file
  // (`replay`): only lines its earlier readings did not write are written.
  std::vector<filedef*> replay_files;
  bool replay = false;
  bool replay_unopened = false;  // sepfile: the re-read file's database is not open yet
  // sepfile: the order in which files' includes first completed in this run,
  // which is the order their databases are loaded in
  std::unordered_map<const filedef*, uint64_t> completion_order;
  // sepfile: the place of each database in the loading lines the run's
  // finished compilations wrote (each at its first mention, as a loader
  // takes it)
  std::unordered_map<const filedef*, uint64_t> load_places;
  // sepfile: {database's file, named file} pairs whose file entry a part of
  // the database holds, for the whole run (gen_includer_entry,
  // gen_reread_entry)
  std::set<std::pair<const filedef*, const filedef*>> file_entries;
  std::string flowdir;       // -genflow: absolute directory of the control-flow files
  std::string qcfdir;        // -genqcf: absolute directory of the metrics files
  // The use table: within one file in order of line and column.
  std::vector<UseEntry> uses;
  // The reference side's other per-compilation lists (pool memory, emptied
  // with gen_hooks.reset_compilation_lists): the forward references and the
  // queued type uses, both newest first.
  PoolList* frefs = nullptr;
  PendingTypeUse* typeuses = nullptr;
};

extern VdbWriterState gen;

// ---- the driver's header-line writer ----
void write_vdb_header(FILE* stream);

// ---- database names (the rules are shared/vdb's database_names.cpp) ----
// The database name of a source or header file.
std::string gen_vdbname(filedef* file);
// The file's database name (or gen_vdbname), reduced to its last component
// when `base` is 1.
std::string gen_loadname(filedef* file, int base);
// The part of the file's name after the last "/"; "undef" for no file.
const char* gen_basename(const filedef* file);
// 1 when the character after the name's last "." is "c" or "C".
int gen_IsCName(const filedef* file);

// ---- database files (shared/vdb's database_files.cpp) ----
// The lines of this run's reading of a header that a database another run
// left does not hold yet, each after the lines it needs (database_merge.cpp).
// `later_section` answers for the root name of a cross-referenced section
// ("/#root/dir/file.h") whether its database is loaded after this one.
// `entry_of` answers for a file's path the directory-data records of its
// directory chain and of the file ("" when it has none), which go before an
// appended entity record named under a file whose database is loaded after
// this one, unless a part of this one holds them already.
std::string gen_merged_lines(std::string_view database, std::string_view reading,
                             const std::function<bool(std::string_view)>& later_section,
                             const std::function<std::string(std::string_view)>& entry_of);
// Makes the numbered output file in the database directory the output stream.
void openuniquevdb();

// ---- file records ----
void AddFile(filedef* file, int state, const char* dbname, int dirindex);
int gen_filestate(const filedef* file);
// 1 when the path lies in one of the system include directories (-S).
bool gen_in_system_directory(const char* name);
int gen_filedirindex(const filedef* file);
void CBFileFinal(filedef* file);

// ---- line sets and the -msrc line filter ----
LineBitSet* SetLinetBit(LineBitSet* set, int32_t line);
int gen_IsLineBitSet(const LineBitSet* set, int32_t line);
// 1: the record at this line of this file is suppressed.
int gen_linefilter(filedef* file, int32_t line);
void gen_mergelines(filedef* file);

// ---- sections ----
// The reopen step: opens the current file's section when a reopen is pending.
void gen_reopen();
// The reopen step even while a file is read again: the filter performs it
// before the first line the re-reading writes.
void gen_reopen_now();

// ---- file entries before the records that name a file ----
// sepfile, a file read again: before the new entity record `line`, when its
// name lies under another file whose database is loaded after the current
// one, the directory-data records of that file and its directory chain, once
// per database (the filter of reread_filter.cpp calls it).
void gen_reread_entry(std::string_view line);
// The same records for the file of `path` as text, for a database merged at
// the end of the run; "" when the run knows no such file with a database.
std::string gen_file_entry_text(std::string_view path);
