// Text and path helpers (see text.h). Those that work in place never
// lengthen a text, so no buffer can overflow.
#include "text.h"

#include <cctype>
#include <cstring>

#include "pool.h"
#include "variant.h"

void str_lower(char* text) {
  for (; *text != '\0'; text++) *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
}

void str_upper(char* text) {
  for (; *text != '\0'; text++) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

void str_replace_char(char* text, char from, char to) {
  for (; *text != '\0'; text++)
    if (*text == from) *text = to;
}

char* path_basename(char* path) {
  char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

const char* path_basename(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

char* path_normalize(char* text) {
  if (text == nullptr) return nullptr;

  // Paths written in C string style ("c:\\dir\\x.h") double their
  // backslashes: the C/C++ analyzer keeps one of each pair. Every separator
  // is spelled "/".
  constexpr bool collapse = kSharedVariant != SharedVariant::Java;
  char* out = text;
  for (const char* in = text; *in != '\0'; in++) {
    if (*in == '\\') {
      if (collapse && in[1] == '\\') in++;
      *out++ = '/';
    } else {
      *out++ = *in;
    }
  }
  *out = '\0';

  if (*text == '"') {
    text++;
    size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '"') text[--length] = '\0';
  }

  if constexpr (collapse) {
    size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '/') text[length - 1] = '\0';
  }
  return text;
}

// The pool tag of option texts (the Java analyzer tallies them apart).
constexpr int kOptionTextTag = kSharedVariant == SharedVariant::Java ? 2 : 0;

const char* unquote_arg(const char* text) {
  if (!text || !*text) return nullptr;
  if (text[0] != '"') return text;
  size_t n = std::strlen(text);
  // A lone double quote encloses nothing: only a closing quote other than the
  // opening one is removed.
  if (n >= 2 && text[n - 1] == '"')
    return static_cast<char*>(pool_memdup(text + 1, n - 2, n - 1, kOptionTextTag));
  return text + 1;
}

namespace {
bool only_blanks(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  return *s == '\0';
}
}  // namespace

int macro_text_equal(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  while (*a == ' ' || *a == '\t') ++a;
  while (*b == ' ' || *b == '\t') ++b;
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  if (*a == '\0') return only_blanks(b) ? 1 : 0;
  return only_blanks(a) && only_blanks(b) ? 1 : 0;
}
