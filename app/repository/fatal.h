// The log file and the fatal end of the program.
//
// The loader and name resolution append their lines to the log file named at
// start-up (vtiLogFileName, empty when none was asked for); each line opens the
// file for appending and closes it again, so the log survives a crash. Fatal
// conditions that the system shows in a message box go to standard error and
// to the log, under the box's caption, and the program exits with status 1.
#pragma once

#include <cstddef>

#include "platform.h"

constexpr const char* kFatalCaption = "Velmor: Fatal Error";

void vtiLogAppend(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The message box of a fatal error (platform layer): caption and text to
// standard error and the log, then exit 1.
[[noreturn]] void vtiFatalBox(const char* caption, const char* text);
// A fatal text without a box: to standard error and the log, then exit 1.
[[noreturn]] void vtiFatalText(const char* text);
// "Memory overflow (%s) allocating %d bytes" under kFatalCaption.
[[noreturn]] void vdsMemoryOverflow(const char* operation, size_t bytes);
