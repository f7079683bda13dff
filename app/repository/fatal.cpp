// Log file lines and fatal exits (see fatal.h).
#include "fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

namespace {

void writeBoth(const char* text) {
  bool needsBreak = text[0] == '\0' || text[std::strlen(text) - 1] != '\n';
  std::fputs(text, stderr);
  if (needsBreak) std::fputc('\n', stderr);
  std::fflush(stderr);
  vtiLogAppend("%s%s", text, needsBreak ? "\n" : "");
}

}  // namespace

void vtiFatalBox(const char* caption, const char* text) {
  char line[1024];
  std::snprintf(line, sizeof line, "%s: %s", caption, text);
  writeBoth(line);
  std::exit(1);
}

void vtiFatalText(const char* text) {
  writeBoth(text);
  std::exit(1);
}

void vdsMemoryOverflow(const char* operation, size_t bytes) {
  char text[160];
  std::snprintf(text, sizeof text, "Memory overflow (%s) allocating %zu bytes", operation, bytes);
  vtiFatalBox(kFatalCaption, text);
}
