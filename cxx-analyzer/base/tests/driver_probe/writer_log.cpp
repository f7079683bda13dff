// Test build of velmor-nolk: makes the recording writer's calls visible to a
// test that runs the program.
//
//   VELMOR_WRITER_LOG=FILE            every writer call is appended to FILE,
//                                     one line each (line marks left out)
//   VELMOR_DELETE_AT_GEN_FINAL=FILE   FILE is removed at the first gen_final,
//                                     as a caller that cancels the run would
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "recording_writer.h"

namespace {

const char* log_path = nullptr;
const char* delete_path = nullptr;

void observe(const std::string& call) {
  if (log_path) {
    if (FILE* log = std::fopen(log_path, "a")) {
      std::fprintf(log, "%s\n", call.c_str());
      std::fclose(log);
    }
  }
  if (delete_path && call.compare(0, 9, "gen_final") == 0) {
    unlink(delete_path);
    delete_path = nullptr;
  }
}

struct InstallObserver {
  InstallObserver() {
    log_path = std::getenv("VELMOR_WRITER_LOG");
    delete_path = std::getenv("VELMOR_DELETE_AT_GEN_FINAL");
    writer_skip_marklines = true;
    writer_call_observer = observe;
  }
} install_observer;

}  // namespace
