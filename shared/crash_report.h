// The crash report of the analyzers: a text file describing a crash (signal,
// fault address, backtrace, memory map) and a short report text for the user.
//
// It runs inside a signal handler, so it uses only async-signal-safe calls:
// no stdio, no heap. The crash file is created under a fixed name in a shared
// directory, so it is opened O_CREAT|O_EXCL|O_NOFOLLOW with mode 0600 and
// never follows or overwrites what is already there.
#pragma once

#include <csignal>
#include <cstddef>

// What a crash hands over: the signal and, when known, its details and the
// interrupted context (a ucontext_t).
struct CrashInfo {
  int signal;
  const siginfo_t* info;
  const void* context;
};

// Writes the crash file "/tmp/" + file_name, or "/tmp/" + file_name + "." +
// pid when that name exists; failing both, the same names in the current
// directory. `full` non-zero adds the registers of the interrupted context.
// Returns the report text in a static buffer: "Please submit PATH to
// Velmor\n" when a file was written, then up to ten lines "\tFrame N:ADDR\n"
// of the crashed stack.
const char* write_crash_dump(const CrashInfo& crash, const char* file_name, int full);

// Creates a file beside the last crash file written: its path followed by
// `suffix`, made the same way (exclusive, no symbolic link followed, mode
// 0600, the process id appended when the name exists). Returns the open
// descriptor with its name in `path`, or -1 (also when no crash file exists).
int open_crash_companion(const char* suffix, char* path, size_t path_size);

// Loads what the backtrace needs ahead of time, so that a crash does not
// allocate. The crash layer calls it when it is installed.
void crash_report_prepare();
