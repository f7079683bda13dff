// Test build of velmor-java: makes the recording writer's calls visible to a
// test that runs the program.
//
//   VELMOR_WRITER_LOG=FILE   every writer call is appended to FILE, one line each
#include <cstdio>
#include <cstdlib>
#include <string>

#include "recording_writer.h"

namespace {

const char* log_path = nullptr;

void observe(const std::string& call) {
  if (FILE* log = std::fopen(log_path, "a")) {
    std::fprintf(log, "%s\n", call.c_str());
    std::fclose(log);
  }
}

struct InstallObserver {
  InstallObserver() {
    log_path = std::getenv("VELMOR_WRITER_LOG");
    if (log_path != nullptr) java_writer_observer = observe;
  }
} install_observer;

}  // namespace
