// The rules both macro expanders share (see macro_rules.h).
#include "macro_rules.h"

#include <cstring>

#include "diag.h"
#include "pool.h"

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

namespace {

// The digits of `value` (at least two) at `p`; returns the end.
char* put_two_or_more_digits(char* p, int32_t value) {
  uint32_t u = value < 0 ? 0u : static_cast<uint32_t>(value);
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (n == 1) digits[n++] = '0';
  while (n > 0) *p++ = digits[--n];
  return p;
}

}  // namespace

// Written by hand: a kernel compilation writes thousands of markers, and
// snprintf's format parsing cost a thousand instructions each. The longest
// marker (two ten-digit numbers) is 23 bytes, so it always fits.
int write_position_marker(char* out, int32_t column, int32_t line) {
  char* p = out;
  *p++ = '`';
  p = put_two_or_more_digits(p, column);
  *p++ = '&';
  p = put_two_or_more_digits(p, line);
  *p++ = '@';
  *p = 0;
  return static_cast<int>(p - out);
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

bool open_call_expands_to_nothing(bool began_after_end, bool met_end, const MacroCallNesting& nesting) {
  return met_end && (began_after_end || nesting.depth > 0);
}

namespace {

// The outermost call being read and the text it has made.
struct CallExpansion {
  char name[64] = "";
  size_t bytes = 0;
  bool reported = false;
};
CallExpansion call_expansion;

}  // namespace

void start_macro_call(const char* name, bool outermost) {
  if (!outermost) return;
  call_expansion.bytes = 0;
  call_expansion.reported = false;
  // The name is kept for the error that may come; cut as a formatted copy
  // would cut it, without formatting (this runs for every outermost call).
  const char* text = name ? name : "";
  const size_t length = strnlen(text, sizeof call_expansion.name - 1);
  std::memcpy(call_expansion.name, text, length);
  call_expansion.name[length] = 0;
}

// Fuzzing builds only. Besides the limit per call, such builds stop
// expanding once the compilation has pushed 4 MB of expansion text or its
// pool has grown by 16 MB: an input of a few kilobytes needs that much only
// when it multiplies, and the fuzzer then goes on looking for real faults.
// The expansions read into an argument are what makes the argument buffers
// grow, one per level of nested calls, so the text count bounds those
// buffers too.
//
// A compilation starts at a release of the pool, or where a fuzz target that
// keeps its pool across inputs says an input starts.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
namespace {
uint64_t budget_generation = 0;
size_t expanded_bytes = 0;
size_t pool_bytes_at_start = 0;

void start_budget_if_released() {
  if (pool_released_since(budget_generation)) {
    expanded_bytes = 0;
    pool_bytes_at_start = 0;
  }
}

bool over_fuzzing_budget() {
  start_budget_if_released();
  return pool_bytes() - pool_bytes_at_start > (size_t{16} << 20) || expanded_bytes > (size_t{4} << 20);
}
}  // namespace
#endif

void restart_expansion_budget() {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  start_budget_if_released();
  expanded_bytes = 0;
  pool_bytes_at_start = pool_bytes();
#endif
}

void count_expansion_text(size_t n) {
  call_expansion.bytes += n;
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  start_budget_if_released();
  expanded_bytes += n;
#endif
}

bool over_expansion_budget() {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  if (over_fuzzing_budget()) return true;
#endif
  if (call_expansion.bytes <= kMaxCallExpansionBytes) return false;
  if (!call_expansion.reported) msg_error("macro expansion too large, %s not expanded further", call_expansion.name);
  call_expansion.reported = true;
  return true;
}

bool expansion_text_passes_limit(size_t n) {
  if (call_expansion.bytes + n <= kMaxCallExpansionBytes) return false;
  call_expansion.bytes += n;
  over_expansion_budget();
  return true;
}
