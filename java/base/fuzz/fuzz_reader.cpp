// libFuzzer target: a source of velmor-java through the reader, the
// skippers and the directives, as the parse step runs them. The input is
// written to a scratch file that names itself, so that an #include of
// "fuzz.java" nests until the depth limit. A file that includes itself
// twice is read 2^59 times (no guard stops it, as with any preprocessor):
// inputs with more than one inclusion directive are passed over, so that
// every input runs in bounded time.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_state.h"
#include "seams.h"
#include "yylex.h"

namespace {

int inclusion_directives(const uint8_t* data, size_t size) {
  int count = 0;
  for (const char* word : {"include", "import", "using"}) {
    size_t n = std::strlen(word);
    for (size_t i = 0; i + n <= size; i++)
      if (std::memcmp(data + i, word, n) == 0) count++;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (inclusion_directives(data, size) > 1) return 0;
  java_fuzz_next_input();
  std::string path = java_fuzz_source(data, size);
  jv::lx_reset_input_layers();
  if (jv::lx_open_source(path.c_str(), 3, 'J') != nullptr)
    while (jv::yylex() > 0) {
    }
  jv::input_reset();
  return 0;
}
