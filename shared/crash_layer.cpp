// The crash layer (see crash_layer.h).
#include "crash_layer.h"

#include <signal.h>
#include <unistd.h>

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
