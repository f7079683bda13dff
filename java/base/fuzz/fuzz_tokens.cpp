// libFuzzer target: a source of velmor-java through the whole token layer.
// The input is read with yylex to its end as the parse step reads it, with
// a parser stack that the first byte scripts (so that '<' opens type
// arguments and '>>' splits), bodies after ")" "{" and initializers after
// "=" captured as the parser would capture them, and the captured lists
// replayed at the end. Inputs with an inclusion directive are passed over
// (the reader's target covers them).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_state.h"
#include "run_state.h"
#include "scanner.h"
#include "seams.h"
#include "yylex.h"

namespace {

jv::YYSTYPE_JAVA qualified{};
const char* stack_below = nullptr;

void* fuzz_stack(const char* name, int back, int) {
  if (name == nullptr) return back == 1 ? const_cast<char*>(stack_below) : nullptr;
  if (back == 0 && std::strcmp(name, "QualifiedIdentifier") == 0) return &qualified;
  return nullptr;
}

bool has_inclusion(const uint8_t* data, size_t size) {
  for (const char* word : {"include", "import", "using"}) {
    size_t n = std::strlen(word);
    for (size_t i = 0; i + n <= size; i++)
      if (std::memcmp(data + i, word, n) == 0) return true;
  }
  return false;
}

void read_tokens() {
  int previous = 0;
  for (int guard = 0; guard < 200000; guard++) {
    int code = jv::yylex();
    if (code <= 0) break;
    if (code == '{' && previous == ')') {
      jv::lx_scan_fctbody('{', nullptr);
    } else if (code == '=') {
      jv::lx_scan_initializer(nullptr, 1);
    } else if (code == '{' && previous == ';') {
      jv::lx_scan_initbody(nullptr);
    } else if (code == '>' && jv::lx_open_generics > 0) {
      jv::lx_open_generics--;
    }
    previous = code;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || has_inclusion(data, size)) return 0;
  java_fuzz_next_input();
  jv::java_seams.SymbolInStack = fuzz_stack;
  stack_below = (data[0] & 1) != 0 ? "NEW" : nullptr;
  jv::glbFirstProcessing = (data[0] & 2) != 0 ? 1 : 0;
  jv::lx_open_generics = 0;
  std::string path = java_fuzz_source(data + 1, size - 1);
  jv::lx_reset_input_layers();
  if (jv::lx_open_source(path.c_str(), 3, 'J') != nullptr) {
    read_tokens();
    if (jv::lx_switch_to_delayed()) read_tokens();
  }
  jv::lx_replaying = 0;
  jv::input_reset();
  return 0;
}
