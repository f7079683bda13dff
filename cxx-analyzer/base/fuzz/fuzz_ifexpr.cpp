// libFuzzer target: one #if expression line through the directive tokenizer
// and the evaluator.
#include <cstddef>
#include <cstdint>

#include "fuzz_state.h"
#include "input.h"
#include "pool.h"
#include "pp_lex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_next_input();
  if (fuzz_fresh_run()) fuzz_fresh_tables();
  char* text = static_cast<char*>(pool_alloc(size + 2));
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>(data[i]);
  text[size] = '\n';
  InsertText(text, static_cast<int>(size + 1));
  ifexpr();
  return 0;
}
