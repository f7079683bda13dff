// A program that installs the crash layer and waits: the crash tests send it
// a signal and examine its crash file, its report and its exit status.
//
// Usage: velmor_crash_probe CRASH-FILE-NAME [wait | fault | overflow]
// It prints "ready" once the layer is installed. Then "wait" (the default)
// blocks reading standard input and exits with 0 at its end; "fault" writes
// to an unmapped address; "overflow" recurses until the stack is exhausted,
// which the layer can report only from its alternate stack.
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "crash_layer.h"

namespace {

const char* crash_file_name = "velmor-probe.dmp";

// The fatal-error report as a program prints it.
void report_crash(const CrashInfo& crash) {
  crash_print_fatal_report(crash.signal, write_crash_dump(crash, crash_file_name, 1));
}

// Both faults go through volatile objects so that the compiler cannot see
// them coming and replace them with something else. The address lies in the
// never-mapped first page; it is not null, so that a sanitizer build faults
// for real instead of stopping at its null check.
volatile uintptr_t fault_address = 16;
volatile bool stop_recursion = false;

int recurse(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  if (stop_recursion) return frame[0];
  return recurse(depth + 1) + frame[0];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) crash_file_name = argv[1];
  crash_layer_install(report_crash);
  static const char ready[] = "ready\n";
  if (write(STDOUT_FILENO, ready, sizeof ready - 1) < 0) return 1;
  const char* mode = argc > 2 ? argv[2] : "wait";
  if (std::strcmp(mode, "fault") == 0) *reinterpret_cast<volatile int*>(fault_address) = 1;
  if (std::strcmp(mode, "overflow") == 0) return recurse(0);
  char buffer[64];
  while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
  }
  crash_layer_remove();
  return 0;
}
