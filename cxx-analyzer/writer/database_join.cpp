// What velmor-nolk hands the database files both writers share
// (shared/vdb/database_files.h): its header line, the fields of its writer
// state that the names and the loading list keep, the directory index of
// its file records and the merge of a header's database another run left;
// and its own entry points over the shared rules.
#include <cstring>

#include "database_files.h"
#include "driver.h"
#include "file_table.h"
#include "option_words.h"
#include "streams.h"
#include "writer_state.h"

namespace {

void note_opened() { gen.opened_in_compilation = true; }

int32_t* directory_index(const char* directory) { return &st_add_file(directory)->dirindex; }

bool keeplinks() { return opt_keeplinks != 0; }

const char* database_of(const char* path) {
  filedef* file = st_find_file(path);
  return file ? file->dbname : nullptr;
}

// The merge of a header's database another run left, with the file entries
// this run's file table gives.
std::string merged_lines(std::string_view database, std::string_view reading,
                         const std::function<bool(std::string_view)>& later_section) {
  return gen_merged_lines(database, reading, later_section, gen_file_entry_text);
}

}  // namespace

const VdbDatabaseHooks vdb_database_hooks = {write_vdb_header, note_opened,      &gen.loading_lines, &gen.dirmap_count,
                                             directory_index,  keeplinks,        merged_lines,       database_of};

std::string gen_vdbname(filedef* file) {
  return vdb_database_name(file ? file->name : nullptr, gen.dbdir, !gen.opened_in_compilation && gen.incfiles == 0);
}

std::string gen_loadname(filedef* file, int base) {
  return vdb_load_name(file && file->dbname ? std::string(file->dbname) : gen_vdbname(file), base);
}

const char* gen_basename(const filedef* file) { return vdb_basename(file ? file->name : nullptr); }

int gen_IsCName(const filedef* file) {
  if (!file || !file->name) return 0;
  // Only the last component has the extension: a dot in a directory name
  // ("/tmp/db.c1/noext") says nothing about the file.
  const char* dot = std::strrchr(gen_basename(file), '.');
  return dot && (dot[1] == 'c' || dot[1] == 'C') ? 1 : 0;
}

void openuniquevdb() {
  glbOutFile = openuniquevdb(gen.dbdir, write_vdb_header, gen.output_name);
}
