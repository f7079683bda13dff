// Log file lines (see fatal.h); the fatal boxes live in the platform layer.
#include "fatal.h"

#include <cstdarg>
#include <cstdio>

#include "globals.h"

void vtiLogAppend(const char* format, ...) {
  if (vtiLogFileName.empty()) return;
  FILE* f = std::fopen(vtiLogFileName.c_str(), "a");
  if (!f) return;
  va_list ap;
  va_start(ap, format);
  std::vfprintf(f, format, ap);
  va_end(ap);
  std::fclose(f);
}
