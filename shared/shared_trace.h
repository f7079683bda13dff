// Trace lines of the shared path code.
//
// The shared code knows neither a program's trace mask nor its trace stream.
// A program that wants the lines installs two functions: `wanted` says whether
// the lines are enabled now (the C/C++ analyzer asks its trace bit 2), `write`
// puts out one line's text in the program's own form (the analyzers add
// "TRACE:" in front and a line end). Until both are installed nothing is
// traced. The application's copy writes no trace lines at all.
#pragma once

using SharedTraceWanted = bool (*)();
using SharedTraceWrite = void (*)(const char* text);

// Null for either function turns the trace lines off.
void shared_trace_install(SharedTraceWanted wanted, SharedTraceWrite write);

// Whether a trace line would be written now (saves building its arguments).
bool shared_tracing();

// Formats one trace line (without "TRACE:" and line end) and hands it to the
// program's writer; a line longer than the line buffer is cut short.
void shared_trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
