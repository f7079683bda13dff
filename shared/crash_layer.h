// The crash layer: each program installs it around its whole run.
//
// Handlers for SIGSEGV, SIGBUS, SIGFPE and SIGILL run on an alternate signal
// stack, so that a stack overflow is reported too. On a crash the program's
// handler runs (it writes the crash file through write_crash_dump and prints
// the program's fatal-error report, with async-signal-safe calls only), then
// the process ends with exit status 1. SIGABRT is not caught: running out of
// memory ends through abort. A second crash inside the handler ends the
// process at once.
#pragma once

#include "crash_report.h"

using CrashHandler = void (*)(const CrashInfo& crash);

void crash_layer_install(CrashHandler handler);
// Restores the signal dispositions and the signal stack found at install.
void crash_layer_remove();

// The analyzers' fatal-error report, for a crash handler: "+++++++ fatal error
// (%x) +++++++" with the signal number in hexadecimal, then the crash
// report's text, written to standard output with write() only.
void crash_print_fatal_report(int signal, const char* report);
