// The rules both macro expanders share (see macro_rules.h).
#include "macro_rules.h"

#include <cstdio>

#include "diag.h"

void macro_in_use_refused(const char* name) { msg_warning("macro %s in use, directive ignored", name); }

const char* int_to_text(int32_t value, int radix) {
  static char buffer[40];
  static const char digits[] = "0123456789ABCDEF";
  uint32_t u;
  bool negative = false;
  int base = radix;
  if (base > 0) {
    negative = value < 0;
    u = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  } else {
    base = -base;
    u = static_cast<uint32_t>(value);
  }
  if (base < 2 || base > 16) base = 10;
  char* p = buffer + sizeof buffer - 1;
  *p = 0;
  do {
    *--p = digits[u % static_cast<uint32_t>(base)];
    u /= static_cast<uint32_t>(base);
  } while (u != 0);
  if (negative) *--p = '-';
  return p;
}

int write_position_marker(char* out, int32_t column, int32_t line) {
  return std::snprintf(out, kPositionMarkerSize, "`%02d&%02d@", column < 0 ? 0 : column, line < 0 ? 0 : line);
}

const char* skip_marker_numbers(const char* p) {
  while ((*p >= '0' && *p <= '9') || *p == '&' || *p == ',') ++p;
  return p;
}

bool MacroCallNesting::enter(const char* name) {
  if (depth >= kMaxMacroCallNesting) {
    if (!reported) msg_error("macro calls nested too deeply, %s not expanded", name);
    reported = true;
    refused = true;
    return false;
  }
  ++depth;
  return true;
}

void MacroCallNesting::leave() {
  if (--depth == 0) reported = false;
}
