// The crash layer (see crash_layer.h).
#include "crash_layer.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int signal_count = sizeof crash_signals / sizeof crash_signals[0];

// Large enough for the unwinder and the report, also in sanitizer builds.
constexpr size_t alternate_stack_size = 256 * 1024;
alignas(16) char alternate_stack[alternate_stack_size];

CrashHandler program_handler = nullptr;
struct sigaction saved_actions[signal_count];
stack_t saved_stack;
bool installed = false;
volatile sig_atomic_t crashing = 0;

void on_crash(int signal, siginfo_t* info, void* context) {
  if (crashing) _exit(1);
  crashing = 1;
  if (program_handler != nullptr) program_handler(CrashInfo{signal, info, context});
  _exit(1);
}

}  // namespace

void crash_layer_install(CrashHandler handler) {
  program_handler = handler;
  if (installed) return;
  crash_report_prepare();

  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = alternate_stack_size;
  sigaltstack(&stack, &saved_stack);

  struct sigaction action {};
  action.sa_sigaction = on_crash;
  // One crash at a time: the other crash signals stay blocked while the
  // handler runs, and the kernel ends the process if one is raised there.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int s : crash_signals) sigaddset(&action.sa_mask, s);
  for (int i = 0; i < signal_count; i++) sigaction(crash_signals[i], &action, &saved_actions[i]);
  installed = true;
}

void crash_layer_remove() {
  if (!installed) return;
  for (int i = 0; i < signal_count; i++) sigaction(crash_signals[i], &saved_actions[i], nullptr);
  sigaltstack(&saved_stack, nullptr);
  program_handler = nullptr;
  installed = false;
}

namespace {

// Signal context: write() only.
void write_out(const char* text) {
  size_t length = std::strlen(text);
  while (length > 0) {
    ssize_t written = write(STDOUT_FILENO, text, length);
    if (written <= 0) return;
    text += written;
    length -= static_cast<size_t>(written);
  }
}

}  // namespace

void crash_print_fatal_report(int signal, const char* report) {
  char digits[8];
  int n = 0;
  unsigned value = static_cast<unsigned>(signal);
  do {
    digits[n++] = "0123456789abcdef"[value & 15];
    value >>= 4;
  } while (value != 0 && n < 8);
  char code[9];
  for (int i = 0; i < n; ++i) code[i] = digits[n - 1 - i];
  code[n] = '\0';
  write_out("+++++++ fatal error (");
  write_out(code);
  write_out(") +++++++\n");
  if (report) write_out(report);
}
