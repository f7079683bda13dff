// The option words, the run statistics and the version text (see run_state.h).
#include "run_state.h"

#include "streams.h"

namespace jv {

OptionWords glbOpt;
uint32_t JavaLevel = 0x4000;
uint32_t ImportMode = 2;
int glbFirstProcessing = 1;
RunStatistics glbRunStats;

void reset_options() {
  glbMsgMarker = false;
  glbMsgLevel = 1;  // warnings suppressed
  const char* vdb = glbOpt.vdb_dir;
  const char* flow = glbOpt.flow_dir;
  const char* qcf = glbOpt.qcf_dir;
  glbOpt = OptionWords{};
  glbOpt.write_sys = true;
  glbOpt.sys_bodies = true;
  glbOpt.write_vars = true;
  glbOpt.write_underscore = true;
  glbOpt.dfi = true;
  glbOpt.vdb_dir = vdb;
  glbOpt.flow_dir = flow;
  glbOpt.qcf_dir = qcf;
  JavaLevel = 0x4000;
  ImportMode = 2;
  glbFirstProcessing = 1;
}

const char* java_version() {
  static const char text[] = "Velmor Java Win " __DATE__;
  return text;
}

}  // namespace jv
