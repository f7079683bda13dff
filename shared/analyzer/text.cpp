// Text and path helpers (see text.h). All of them work in place and never
// lengthen a text, so no buffer can overflow.
#include "text.h"

#include <cctype>
#include <cstring>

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
