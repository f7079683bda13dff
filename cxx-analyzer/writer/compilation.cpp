// The writer's part of a run: set-up per compilation (gen_init), completion
// of a compilation (gen_final) with its line in the loading list, and the end
// of the run (gen_term).
//
// The loading list and its lines are both writers' (shared/vdb's
// loading_list.cpp); only files that have a database are listed.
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
  closevdbpair(gen.vdb, gen.vdbprev);
  gen_close_parked_databases();
}

std::string loading_line(filedef* source) {
  std::string line;
  for (filedef* file : gen.standard_list) vdb_loading_entry(line, gen_loadname(file, 1), "standard");
  for (filedef* file : gen.delayed_list) vdb_loading_entry(line, gen_loadname(file, 1), "delayed");
  vdb_loading_entry(line, gen_loadname(source, 1), nullptr);
  return line + "\n";
}

// The databases the line names take their places in the run's loading list,
// each at its first mention.
void note_load_places(filedef* source) {
  auto note = [](const filedef* file) { gen.load_places.emplace(file, gen.load_places.size()); };
  for (filedef* file : gen.standard_list) note(file);
  for (filedef* file : gen.delayed_list) note(file);
  note(source);
}

void metrics_omitted(filedef* file) { gen_hooks.metrics_omitted(file); }

}  // namespace

void gen_set_output_name(const char* name) { gen.output_name = name ? name : ""; }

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
  gen.head_function = nullptr;
  gen.opened_in_compilation = false;
  gen.main_file_ended = false;
  if (separate && phase) {
    gen.loading_name = vdb_loading_name(gen.dbdir);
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
    close_streams();
    // A source that was never written has no database to name.
    bool names_a_database = file && file->dbname;
    write_loading_line(gen.loading_name, names_a_database ? loading_line(file) : std::string());
    if (names_a_database) note_load_places(file);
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
  if (maint_bit(22)) vdb_combo_line(gen.loading_name, gen.output_name, st_print_combo_files);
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
