// libFuzzer target: a buffer through a whole invocation of velmor-java with
// the parser: the token layer, the grammar with its error recovery and
// syntax reports, the capture of bodies and initializers and their replay
// in the second parse. The process's tables are made afresh now and then
// (fuzz_state.h), so a finding reproduces from its input alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "driver.h"
#include "fuzz_state.h"
#include "run_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  java_fuzz_next_input();
  std::string path = java_fuzz_source(data, size);
  std::string program = "velmor-java";
  std::vector<char*> argv = {program.data(), path.data(), nullptr};
  jv::analyze_invocation(2, argv.data());
  return 0;
}
