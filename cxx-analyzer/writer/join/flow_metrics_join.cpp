// The file and section writer switches the control-flow and metrics files
// through gen_hooks; velmor-nolk takes this file in as a source of its own so
// that its writer writes both. (The writer's own tests fill the entries they
// need themselves.)
#include "flow_writer.h"
#include "metrics_writer.h"
#include "ref_records.h"
#include "token_queue.h"
#include "writer_hooks.h"
#include "writer_state.h"

namespace {

// The per-compilation lists of the flow writer and of the reference side
// (the use table, the forward references, the queued type uses).
void reset_compilation_lists() {
  gen_reset_initializers();
  gen_reset_reference_lists();
}

int32_t token_count(int code) { return code >= 0 && code < kTokenCodeLimit ? TokenCounts[code] : 0; }
void clear_token_counts() { lx_clear_token_counts(); }

struct JoinFlowMetrics {
  JoinFlowMetrics() {
    gen_hooks.flow_file = gcf_file;
    gen_hooks.flow_endfile = gcf_endfile;
    gen_hooks.metrics_file = qcm_file;
    gen_hooks.metrics_close = qcm_close;
    gen_hooks.metrics_final = qcm_final;
    gen_hooks.metrics_omitted = qcm_omitted;
    gen_hooks.metrics_endofrun = qcm_endofrun;
    gen_hooks.reset_compilation_lists = reset_compilation_lists;
    gen_hooks.token_count = token_count;
    gen_hooks.clear_token_counts = clear_token_counts;
  }
} join_flow_metrics;

}  // namespace
