// Database files, their names and the loading list, as both database
// writers keep them (database_files.cpp, database_names.cpp,
// loading_list.cpp).
//
// A database file is written under a temporary name beside it and renamed
// into place when the run ends (gen_rename_databases, from each writer's
// gen_term); every write and close is checked, and a file that cannot be
// written ends the run with "error writing %s". A database that cannot be
// opened is reported, its records are dropped, and the run goes on with its
// other sources but ends with status 1.
//
// What differs between the writers reaches this code through
// `vdb_database_hooks`, which each writer defines (as it defines vdb_emit):
// its header line, the fields of its state that the names and the loading
// list keep, its file records' directory index, and, for velmor-nolk, the
// merge of a header's database that another run left.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VdbDatabaseHooks {
  // Writes the writer's header line at the top of a database file.
  void (*write_header)(FILE* stream);
  // A database file was opened, or tried (gen_vdbname's ".vdb" turn).
  void (*opened)();
  // The run's loading-list lines, {list, line}, appended when the run's
  // databases are renamed into place.
  std::vector<std::pair<std::string, std::string>>* loading_lines;
  // Directories known from dir_map; 0 until it is read.
  int32_t* dirmap_count;
  // The directory index of a directory's file record (made when missing).
  int32_t* (*dir_index)(const char* directory);
  // -keeplinks: the database directory is made absolute keeping links.
  bool (*keeplinks)();
  // The lines of this run's reading of a header that a database another run
  // left does not hold yet (`later_section` answers whether a section's
  // database is loaded after this one); null: a database is replaced.
  std::string (*merged_lines)(std::string_view database, std::string_view reading,
                              const std::function<bool(std::string_view)>& later_section);
  // The database name recorded for the file of `path`; null when none.
  const char* (*database_of)(const char* path);
};
extern const VdbDatabaseHooks vdb_database_hooks;

// ---- checked closes ----
// Closes a stream that is not a database file (loading list, output
// stream, flow and metrics files); a failed write or close ends the run
// with "error writing %s".
void close_checked(FILE* stream, const std::string& name);

// ---- database files ----
// Opens a database file for writing ("w") or appending ("a") and writes the
// header line. Null, after the diagnostic "could not open file for writing"
// (the run will exit with 1), when it cannot be opened.
FILE* openvdbfile(const std::string& name, const char* mode);
// Closes a database file; a failed write or close ends the run with
// "error writing %s".
void closevdbfile(FILE* stream);
// Closes the current and the previous database stream (each once, with
// `close`) and clears both.
void closevdbpair(FILE*& vdb, FILE*& vdbprev, void (*close)(FILE*) = closevdbfile);
// Sets an open database file aside for the next openvdbfile of its name for
// appending, which takes it up again instead of opening the file anew.
void parkvdbfile(FILE* stream);
// Whether `stream` is the open database file named `name`.
bool gen_is_database_stream(FILE* stream, const std::string& name);
// Closes every database file set aside, or every one still open (checked).
void gen_close_parked_databases();
void gen_close_all_databases();
// Closes every database file and renames each temporary to its database
// name (a header's into the database another run left, merged), then
// appends the run's loading lines, all under a lock on the database
// directory; a failure ends the run with "error writing %s".
void gen_rename_databases();
// The numbered output file of trace bit 22: "%s/%ld" in `dbdir`, from the
// current time counting up, created with O_EXCL so that no existing file is
// reused. `header` writes its header line; "<%s" with its name follows.
// Fatal "could not open output file '%s'" when it cannot be made.
FILE* openuniquevdb(const std::string& dbdir, void (*header)(FILE*), std::string& name);

// ---- names ----
// The short database name of a path in `dbdir`: "%s/@%d@%s%s" with the
// directory's index in dir_map (dbdir/../dir_map), else the path made
// unique with "@" (database_names.cpp). `suffix` may be null.
std::string vdb_filename(const char* path, const char* dbdir, const char* suffix);
// A file's database name: with `source_turn` (the compilation's source) its
// base name cut at the last '.' with ".vdb" in `dbdir`, unless another
// source of the run claimed that name, which keeps it: this one is then
// named by vdb_filename with ".vdb", with the warning "database %s of %s is
// kept; %s is written to %s". Otherwise vdb_filename with ".vdh". A null
// path stands for a missing file ("???").
std::string vdb_database_name(const char* path, const std::string& dbdir, bool source_turn);
// The loading list's name of a database: `dbname`, the part after the last
// '/' when `strip` is set.
std::string vdb_load_name(std::string dbname, int strip);
// The part of a path after the last '/'; "undef" for none.
const char* vdb_basename(const char* path);

// ---- the loading list ----
// "loading" in `dbdir` when that file can be read and written, else
// "loading.log".
std::string vdb_loading_name(const std::string& dbdir);
// Adds " {name}" to a loading-list line; `kind` ("standard", "delayed", or
// null for the file itself) names the trace line of gen_final.
void vdb_loading_entry(std::string& line, const std::string& name, const char* kind);
// gen_final's line of the loading list `list` (" {...} ... {file}\n"): kept
// to be appended with the databases it names when the run ends. A list that
// cannot be opened drops the line with the diagnostic "could not open file
// for writing" (the run will exit with 1), since its databases are never
// loaded without it. Nothing for an empty line or no list.
void write_loading_line(const std::string& list, const std::string& line);
// Trace bit 22: "COMBO {output}", then what `files` writes (" {%s}" for
// every file written) and a line feed, appended to the loading list.
void vdb_combo_line(const std::string& list, const std::string& output_name, void (*files)(FILE*));
