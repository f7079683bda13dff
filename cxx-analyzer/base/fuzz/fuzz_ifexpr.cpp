// libFuzzer target: one #if expression line through the directive tokenizer
// and the evaluator.
#include <cstddef>
#include <cstdint>

#include "input.h"
#include "pool.h"
#include "pp_lex.h"
#include "recording_writer.h"
#include "streams.h"
#include "symtab.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    glbMsgFile = fopen("/dev/null", "w");
    glbMsgLevel = 3;
    return true;
  }();
  (void)ready;
  input_reset();
  writer_calls_clear();
  writer_skip_marklines = true;
  // A fresh pool and symbol table now and then: rebuilding the table's
  // hash arrays for every input would dominate the run.
  static unsigned runs = 0;
  if (runs++ % 256 == 0) {
    pool_release();
    st_init();
    init_keywords();
  }
  char* text = static_cast<char*>(pool_alloc(size + 2));
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>(data[i]);
  text[size] = '\n';
  InsertText(text, static_cast<int>(size + 1));
  ifexpr();
  return 0;
}
