// Which command-line arguments are sources, and of which language.
//
// The decision rests on the text after the last "." of the name alone: C++
// for extensions that begin with "c" or "h" and have two characters or more
// (cc, cpp, cxx, hh, hpp, ...), unless -plainc keeps everything C; binary
// inputs for .NET assemblies and type libraries; C for any other extension
// except object files and libraries.
#include <cstring>

#include "option_words.h"
#include "options.h"

namespace {

// The text after the last "." of `name`, or null when it has none.
const char* extension(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot ? dot + 1 : nullptr;
}

}  // namespace

int is_cpp_file(const char* name) {
  if (LanguageFlags & LF_PLAINC) return 0;
  const char* ext = extension(name);
  if (!ext || std::strlen(ext) < 2) return 0;
  char first = ext[0];
  return first == 'c' || first == 'C' || first == 'h' || first == 'H' ? 1 : 0;
}

int is_c_file(const char* name) {
  const char* ext = extension(name);
  if (!ext || ext[0] == '/') return 0;
  size_t n = std::strlen(ext);
  if (n == 0) return 1;  // a name that ends in "." counts as a C source
  if (n == 1) return ext[0] == 'o' || ext[0] == 'a' ? 0 : 1;
  return std::strcmp(ext, "obj") == 0 || std::strcmp(ext, "lib") == 0 ? 0 : 1;
}

int binary_input_kind(const char* name) {
  const char* ext = extension(name);
  if (!ext) return 0;
  if (std::strcmp(ext, "dll") == 0 || std::strcmp(ext, "exe") == 0) return 1;
  if (std::strcmp(ext, "tlb") == 0 || std::strcmp(ext, "olb") == 0) return 2;
  return 0;
}
