// The loading list and the checked closes of the writers' other files (see
// database_files.h).
//
// The loading list ("loading", or "loading.log" when "loading" cannot be
// written) gets one line per compilation under -genvdb: " {name}" for every
// database of a completed include, the standard ones first, then those of
// included ".cpp", ".cc" and ".inl" files, then the source's own, so that a
// loader reads them in that order. The lines are appended when the run
// ends, with the databases they name (gen_rename_databases).
#include <unistd.h>

#include "database_files.h"
#include "diag.h"
#include "run_streams.h"
#include "streams.h"

namespace {

bool tracing() { return maint_bit(0) || maint_bit(2); }

}  // namespace

void close_checked(FILE* stream, const std::string& name) {
  bool failed = std::ferror(stream) != 0;
  if (std::fclose(stream) != 0) failed = true;
  if (failed) msg_fatal("error writing %s", name.c_str());
}

std::string vdb_loading_name(const std::string& dbdir) {
  std::string name = dbdir + "/loading";
  if (access(name.c_str(), R_OK | W_OK) != 0) name += ".log";
  return name;
}

void vdb_loading_entry(std::string& line, const std::string& name, const char* kind) {
  if (tracing()) {
    if (kind)
      trace_line("gen_final: %s loading %s", kind, name.c_str());
    else
      trace_line("gen_final: %s", name.c_str());
  }
  line += " {" + name + "}";
}

void write_loading_line(const std::string& list, const std::string& line) {
  if (list.empty()) return;
  if (FILE* stream = std::fopen(list.c_str(), "a")) {
    if (!line.empty()) vdb_database_hooks.loading_lines->emplace_back(list, line);
    close_checked(stream, list);
  } else if (!line.empty()) {
    // Without its loading line the database is never loaded: as much a
    // failed run as a database that could not be written.
    msg_syntax("error", "could not open file for writing", list.c_str());
    run_note_unwritten_database();
  }
}

void vdb_combo_line(const std::string& list, const std::string& output_name, void (*files)(FILE*)) {
  if (list.empty()) return;
  if (FILE* stream = std::fopen(list.c_str(), "a")) {
    std::fprintf(stream, "COMBO {%s}", output_name.c_str());
    files(stream);
    std::fputc('\n', stream);
    close_checked(stream, list);
  }
}
