// libFuzzer target: one #if expression line of velmor-java through the
// directive tokenizer and the 32-bit evaluator.
#include <cstddef>
#include <cstdint>

#include "fuzz_state.h"
#include "memory.h"
#include "pp_lex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  java_fuzz_next_input();
  char* text = static_cast<char*>(pool_alloc(size + 2, jv::TAG_INPUT));
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>(data[i]);
  text[size] = '\n';
  jv::InsertText(text, static_cast<int>(size + 1));
  jv::ifexpr();
  jv::input_reset();
  return 0;
}
