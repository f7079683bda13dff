// velmor-nolk: the C/C++ analyzer's program entry.
//
// The crash layer is installed first, so that it covers the whole run,
// the clean-up pass and the statistics included: a crash prints the
// fatal-error report and the crash report on standard output and ends the
// process with 1. Then the run goes: the command file (if any) turns the
// process into a series of invocations, each is analyzed, the fixed
// arguments are applied once more in clean-up mode, the writer closes the
// database, and the statistics follow.
#include <cstdio>

#include "command_file.h"
#include "crash_layer.h"
#include "diag.h"
#include "driver.h"
#include "file_table.h"
#include "options.h"
#include "paths.h"
#include "pool.h"
#include "run_stats.h"
#include "run_streams.h"
#include "shared_heap.h"
#include "shared_trace.h"
#include "split_args.h"
#include "streams.h"
#include "writer.h"

namespace {

void report_crash(const CrashInfo& crash) {
  // Trace bit 25 leaves the registers out of the crash file.
  crash_print_fatal_report(crash.signal, write_crash_dump(crash, "velmor-nolk.dmp", maint_bit(25) ? 0 : 1));
}

bool shared_trace_wanted() { return maint_bit(2); }
void shared_trace_write(const char* text) { trace_line("%s", text); }

void run_invocations() {
  for (int k = 0; k < glbInvocations.count; ++k) {
    bool tracing = maint_bit(0) || maint_bit(2);
    if (tracing) trace_line("------------- Invocation %d started --------------\n", k + 1);
    analyze_invocation(glbInvocations.vectors[k], glbInvocations.counts[k]);
    if (tracing) trace_line("------------- Invocation %d completed --------------\n", k + 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  crash_layer_install(report_crash);
  shared_set_out_of_memory(out_of_memory);
  shared_trace_install(shared_trace_wanted, shared_trace_write);

  if (!get_cwd(StartDir, sizeof StartDir)) StartDir[0] = '\0';
  glbOutFile = stdout;
  glbTraceFile = stdout;
  glbMsgFile = stdout;

  if (argc < 2) {
    std::fprintf(glbMsgFile, "%s - C/C++ Source Code Analyzer\n", kNolkVersion);
    print_usage(glbMsgFile, argv[0]);
    run_exit(0);
  }

  st_init_files();
  strip_apostrophe_args(argc, argv);
  char* command_file = take_command_file_arg(&argc, argv);
  if (!command_file) {
    analyze_invocation(argv, argc);
  } else {
    opt_fixed_argc = argc;
    if (read_command_file(command_file, argc, argv, split_args)) run_invocations();
  }

  if (maint_bit(0) || maint_bit(2)) trace_line("------------- Cleaning up --------------\n");
  parse_options(argc, argv, OPT_CLEANUP);
  gen_term();
  print_run_statistics();
  run_exit(0);
}
