// The letter options: -D, -U, -I, -S, -R, -H and -P; and the marker macro of
// every option that nothing else knows.
//
// An unknown option is not an error: it defines the macro "__VLMR_" + the
// option's text + "__" with the text 1, so that sources can test for it. The
// option's text is encoded into a valid name: letters, digits, "_" and "$"
// stay, "-" becomes "_", and any other byte becomes "$" and its decimal code
// (so -x=1 defines __VLMR_x$611__). When an unknown letter option takes its
// value from the next argument (-S DIR after an "=" argument), the marker is
// made from the option's own text; the taken argument is not part of it.
#include <cstdio>
#include <cstring>

#include "diag.h"
#include "macro_def.h"
#include "option_words.h"
#include "options.h"
#include "paths.h"
#include "pool.h"
#include "streams.h"
#include "symtab.h"
#include "text.h"

namespace {

constexpr size_t kMarkerEncodingMax = 1024;

bool is_ascii_letter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// The value without quotes around it (a pool copy), when it has at least two
// characters and the same quote at both ends.
const char* strip_quotes(const char* value) {
  size_t n = std::strlen(value);
  if (n >= 2 && (value[0] == '"' || value[0] == '\'') && value[n - 1] == value[0])
    return static_cast<char*>(pool_memdup(value + 1, n - 2, n - 1));
  return value;
}

char* normalized_copy(const char* value) { return path_normalize(pool_strdup(value)); }

void define_marker_macro(const char* option_text) {
  char encoding[kMarkerEncodingMax + 1];
  size_t n = 0;
  for (const auto* p = reinterpret_cast<const unsigned char*>(option_text); *p; ++p) {
    char piece[5];
    if (is_ascii_letter(*p) || is_ascii_digit(*p) || *p == '_' || *p == '$')
      std::snprintf(piece, sizeof piece, "%c", *p);
    else if (*p == '-')
      std::snprintf(piece, sizeof piece, "_");
    else
      std::snprintf(piece, sizeof piece, "$%u", static_cast<unsigned>(*p));
    size_t len = std::strlen(piece);
    if (n + len > kMarkerEncodingMax) break;
    std::memcpy(encoding + n, piece, len);
    n += len;
  }
  encoding[n] = '\0';
  char* name = pool_strcat3("__VLMR_", encoding, "__");
  macro_def(name, pool_strdup("1"), -1, 1, 0, 0, nullptr);
}

// The absolute form of a system directory in a pool buffer, or null (with an
// error) when it does not fit a path buffer.
char* absolute_directory(const char* dir) {
  if (std::strlen(dir) >= kPathBufSize) {
    msg_error("name too long: %s", dir);
    return nullptr;
  }
  auto* buf = static_cast<char*>(pool_alloc(kPathBufSize));
  std::strcpy(buf, dir);
  if (!MkAbsolute(buf, nullptr, true, opt_keeplinks != 0) || !buf[0]) {
    msg_error("name too long: %s", dir);
    return nullptr;
  }
  return buf;
}

void insert_user_directory(char* dir) {
  glbIncludes = lst_insert_before(glbIncludes, glbIncludeInsertPoint, dir);
}

}  // namespace

int do_option(const char* text, const char* next, int mode) {
  char letter = text[0];
  const char* value = text + 1;
  int used = 0;
  if (letter != '\0' && std::strchr("DISHRU", letter) && !*value && *next && next[0] != '-') {
    value = next;
    used = 1;
  }
  if (maint_bit(2) || maint_bit(10))
    trace_line("do_option: flag=%c text=%s restricted=%d", letter, value, mode);
  bool restricted = mode == OPT_RESTRICTED;
  switch (letter) {
    case 'C':
    case 'c':
      if (text[1] == '\0' || text[2] == '\0' || text[2] == ' ') return used;
      break;
    case 'D':
      value = strip_quotes(value);
      if (mode != OPT_CLEANUP) define_cmdline_macro(value);
      return used;
    case 'U': {
      value = strip_quotes(value);
      defn* def = *value ? st_get_macro(value, 0) : nullptr;
      if (def && def->body) def->body = nullptr;
      return used;
    }
    case 'I':
      if (*value) insert_user_directory(normalized_copy(value));
      return used;
    case 'S':
      if (restricted) break;
      if (*value) {
        char* dir = normalized_copy(value);
        if (char* abs = absolute_directory(dir)) {
          glbSysincludes = lst_append(glbSysincludes, abs);
          insert_user_directory(dir);
        }
      }
      return used;
    case 'R':
      if (restricted) break;
      if (*value) {
        char* dir = normalized_copy(value);
        if (char* abs = absolute_directory(dir)) {
          glbSysincludes = lst_push_front(abs, glbSysincludes);
          glbPriorityIncludes = lst_append(glbPriorityIncludes, dir);
        }
      }
      return used;
    case 'H':
      if (restricted) break;
      if (*value) glbPriorityIncludes = lst_append(glbPriorityIncludes, normalized_copy(value));
      return used;
    case 'P':
      return used;
    default:
      break;
  }
  define_marker_macro(text);
  return used;
}
