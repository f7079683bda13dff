// velmor-java: the Java analyzer's program entry.
//
// The crash layer is installed first, so that it covers the whole run: a
// crash writes the crash file "velmor-java.dmp", prints the fatal-error
// report on standard output and ends the process with 1. Then the run goes:
// the first memory reading, the file table, the command file (if any) turned
// into a series of invocations, each analyzed, and the clean-up that closes
// the database, prints the run statistics under trace bit 28 and checks
// that every stream written reached its file.
#include <cstdio>
#include <cstdlib>

#include "command_file.h"
#include "crash_layer.h"
#include "crash_report.h"
#include "diag.h"
#include "driver.h"
#include "memory.h"
#include "options.h"
#include "run_state.h"
#include "run_streams.h"
#include "shared_heap.h"
#include "shared_trace.h"
#include "streams.h"
#include "symtab.h"
#include "trace_bits.h"
#include "writer.h"

namespace {

void report_crash(const CrashInfo& crash) {
  // Trace bit 0x2000000 leaves the registers out of the crash file.
  crash_print_fatal_report(crash.signal,
                           write_crash_dump(crash, "velmor-java.dmp", jv::tr(jv::TR_SMALL_DUMP) ? 0 : 1));
}

bool shared_trace_wanted() { return jv::tr(jv::TR_GENERAL); }
void shared_trace_write(const char* text) { trace_line("%s", text); }

void run_invocations() {
  for (int k = 0; k < glbInvocations.count; ++k) {
    bool tracing = jv::tr(jv::TR_GENERAL1 | jv::TR_GENERAL);
    if (tracing) trace_line("------------- Invocation %d started --------------\n", k + 1);
    jv::analyze_invocation(glbInvocations.counts[k], glbInvocations.vectors[k]);
    if (tracing) trace_line("------------- Invocation %d completed --------------\n", k + 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  crash_layer_install(report_crash);
  shared_set_out_of_memory(jv::out_of_memory);
  shared_trace_install(shared_trace_wanted, shared_trace_write);

  glbOutFile = stdout;
  glbTraceFile = stdout;
  glbMsgFile = stdout;
  if (argc < 2) {
    jv::print_usage(glbMsgFile, argv[0]);
    run_exit(0);
  }

  jv::mem_statistics();
  jv::st_init_once();
  char* command_file = take_command_file_arg(&argc, argv);
  jv::glbFixedArgc = argc;
  if (command_file == nullptr) {
    jv::analyze_invocation(argc, argv);
  } else if (read_command_file(command_file, argc, argv, jv::split_args)) {
    run_invocations();
  }

  if (jv::tr(jv::TR_GENERAL1 | jv::TR_GENERAL)) trace_line("------------- Cleaning up --------------\n");
  jv::gen_term();
  if (jv::tr(jv::TR_RUN_STATS)) jv::print_run_statistics(glbMsgFile);
  run_exit(0);
}
