// The trace hook of the shared path code; see shared_trace.h.
#include "shared_trace.h"

#include <cstdarg>
#include <cstdio>

#include "variant.h"

namespace {
SharedTraceWanted trace_wanted = nullptr;
SharedTraceWrite trace_write = nullptr;
// Room for the longest line of this code: three paths of 1,024 bytes and text.
constexpr int kTraceLineSize = 4096;
}  // namespace

void shared_trace_install(SharedTraceWanted wanted, SharedTraceWrite write) {
  trace_wanted = wanted;
  trace_write = write;
}

bool shared_tracing() {
  if constexpr (kSharedVariant == SharedVariant::App) return false;
  return trace_wanted && trace_write && trace_wanted();
}

void shared_trace(const char* format, ...) {
  if (!shared_tracing()) return;
  char line[kTraceLineSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  trace_write(line);
}
