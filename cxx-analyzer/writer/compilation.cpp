// The writer's part of a run: set-up per compilation (gen_init), completion
// of a compilation (gen_final) with its line in the loading list, and the end
// of the run (gen_term).
//
// The loading list ("loading", or "loading.log" when "loading" cannot be
// written) gets one line per compilation under -genvdb: " {name}" for every
// database of a completed include, the standard ones first, then those of
// included ".cpp", ".cc" and ".inl" files, then the source's own, so that a
// loader reads them in that order. Only files that have a database are
// listed. The lines are appended when the run ends, with the databases they
// name.
#include <unistd.h>

#include <cstring>

#include "diag.h"
#include "file_table.h"
#include "option_words.h"
#include "paths.h"
#include "run_streams.h"
#include "streams.h"
#include "reread_filter.h"
#include "vdb_records.h"
#include "writer.h"
#include "writer_hooks.h"
#include "writer_state.h"

namespace {

bool tracing() { return maint_bit(0) || maint_bit(2); }

void close_streams() {
  FILE* vdb = gen.vdb;
  FILE* prev = gen.vdbprev;
  gen.vdb = nullptr;
  gen.vdbprev = nullptr;
  closevdbfile(vdb);
  if (prev != vdb) closevdbfile(prev);
  gen_close_parked_databases();
}

std::string loading_line(filedef* source) {
  std::string line;
  for (filedef* file : gen.standard_list) {
    std::string name = gen_loadname(file, 1);
    if (tracing()) trace_line("gen_final: standard loading %s", name.c_str());
    line += " {" + name + "}";
  }
  for (filedef* file : gen.delayed_list) {
    std::string name = gen_loadname(file, 1);
    if (tracing()) trace_line("gen_final: delayed loading %s", name.c_str());
    line += " {" + name + "}";
  }
  std::string name = gen_loadname(source, 1);
  if (tracing()) trace_line("gen_final: %s", name.c_str());
  return line + " {" + name + "}\n";
}

void metrics_omitted(filedef* file) { gen_hooks.metrics_omitted(file); }

// An absolute copy of a directory, or the text itself when it cannot be made.
std::string absolute_directory(const char* dir) {
  if (!dir) dir = ".";
  char buffer[kPathBufSize];
  if (std::strlen(dir) >= sizeof buffer) return dir;
  std::strcpy(buffer, dir);
  if (!MkAbsolute(buffer, nullptr, true, opt_keeplinks != 0)) return dir;
  return buffer;
}

}  // namespace

void close_checked(FILE* stream, const std::string& name) {
  bool failed = std::ferror(stream) != 0;
  if (std::fclose(stream) != 0) failed = true;
  if (failed) msg_fatal("error writing %s", name.c_str());
}

void gen_set_output_name(const char* name) { gen.output_name = name ? name : ""; }

void gen_flowdir(const char* dir) {
  if (opt_genflow) gen.flowdir = absolute_directory(dir);
}

void gen_qcfdir(const char* dir) {
  if (opt_genqcf) gen.qcfdir = absolute_directory(dir);
}

void gen_init(int separate, const char* dbdir, int phase) {
  if (tracing()) trace_line(".gen_init: sepfile=%d, dirname=%s, incfiles=%d", separate, dbdir ? dbdir : "", phase);
  // A section still open in the output stream is closed here, whether or
  // not a reopen was pending: otherwise the next file's section would open
  // inside it.
  if (gen.vdb && !gen.secclosed) {
    vdb_section_close();
    gen.secclosed = 1;
  }
  gen.replay_files.clear();
  gen.replay_unopened = false;
  // A database file left open by the previous phase is finished here, so
  // that nothing of it is lost.
  if (gen.sepfile) close_streams();
  if (phase) gen.compilation_file = nullptr;
  gen.sepfile = separate;
  gen.dbdir = dbdir && *dbdir ? dbdir : ".";
  gen.incfiles = phase;
  gen.vdb = nullptr;
  gen.aggrdepth = 0;
  gen.open_aggregates.clear();
  gen.includer_entries.clear();
  gen.member_type_instances.clear();
  gen.owed_instances.clear();
  gen.reopen = 0;
  gen.samefile = 0;
  gen.opened_in_compilation = false;
  gen.main_file_ended = false;
  if (separate && phase) {
    gen.loading_name = gen.dbdir + "/loading";
    if (access(gen.loading_name.c_str(), R_OK | W_OK) != 0) gen.loading_name += ".log";
    gen.standard_list.clear();
    gen.delayed_list.clear();
  }
  // Trace bit 22 collects the whole run in one numbered output file.
  if (maint_bit(22)) gen.sepfile = 0;
  if (gen_hooks.reset_compilation_lists) gen_hooks.reset_compilation_lists();
  vdb_filter_switch();
}

void gen_final(filedef* file) {
  if (gen.sepfile) {
    FILE* list = gen.loading_name.empty() ? nullptr : std::fopen(gen.loading_name.c_str(), "a");
    close_streams();
    // A source that was never written has no database to name.
    bool names_a_database = file && file->dbname;
    if (list) {
      // The line is appended with the databases it names, when the run ends
      // (gen_rename_databases).
      if (names_a_database) gen.loading_lines.emplace_back(gen.loading_name, loading_line(file));
      close_checked(list, gen.loading_name);
    } else if (names_a_database && !gen.loading_name.empty()) {
      // Without its loading line the database is never loaded: as much a
      // failed run as a database that could not be written.
      msg_syntax("error", "could not open file for writing", gen.loading_name.c_str());
      run_note_unwritten_database();
    }
  } else if (gen.vdb && !gen.secclosed) {
    // Also a section that delayed bodies reopened after the file's end.
    vdb_section_close();
    gen.reopen = 0;
    gen.samefile = 0;
    gen.secclosed = 1;
  }
  gen.replay_files.clear();
  gen.replay_unopened = false;
  vdb_filter_switch();
  st_walk_files(CBFileFinal);
  gen_flow_end(1);
  gen_metrics_final();
}

void gen_term() {
  if (tracing())
    trace_line("gen_term: -maint22=%d loadingfile=%s, vdb=%s", maint_bit(22) ? 1 : 0, gen.loading_name.c_str(),
               gen.output_name.c_str());
  if (maint_bit(22) && !gen.loading_name.empty()) {
    if (FILE* list = std::fopen(gen.loading_name.c_str(), "a")) {
      std::fprintf(list, "COMBO {%s}", gen.output_name.c_str());
      st_print_combo_files(list);
      std::fputc('\n', list);
      close_checked(list, gen.loading_name);
    }
  }
  if (gen.vdb == glbOutFile) gen.vdb = nullptr;
  if (glbOutFile && glbOutFile != stdout) {
    FILE* output = glbOutFile;
    // The trace went to the output file; it goes on on standard output.
    if (glbTraceFile == output) glbTraceFile = stdout;
    glbOutFile = stdout;
    close_checked(output, gen.output_name.empty() ? std::string("output file") : gen.output_name);
  } else if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    msg_fatal("error writing %s", "standard output");
  }
  gen.vdb = nullptr;
  gen.vdbprev = nullptr;
  gen_rename_databases();
  if (opt_msrc && gen_hooks.metrics_omitted) st_walk_files(metrics_omitted);
  if (gen_hooks.metrics_endofrun) gen_hooks.metrics_endofrun();
}
