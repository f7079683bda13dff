// libFuzzer target: a whole compilation of one source through the main
// scanner, with its directives and macro expansions, peeking ahead and
// putting tokens back the way the parser's token layer does. The first byte
// chooses the dialect (C++, C++11, -kr, -at, -msc) and nested comments.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "fuzz_input.h"
#include "fuzz_state.h"
#include "input.h"
#include "option_words.h"
#include "options.h"
#include "pool.h"
#include "recording_writer.h"
#include "scanner.h"
#include "streams.h"
#include "symtab.h"
#include "token.h"
#include "token_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz_scratch_file();
  if (size == 0) return 0;
  uint8_t opts = data[0];
  if (!fuzz_write_input(path, data, size)) return 0;

  fuzz_next_input();
  static const uint32_t dialects[] = {LF_CPP, LF_CPP | LF_C11, LF_KR, LF_AT, LF_MSC, LF_GNU};
  uint32_t flags = 0;
  for (int bit = 0; bit < 6; ++bit)
    if (opts & (1u << bit)) flags |= dialects[bit];
  // A fresh compilation (pool, symbol table, predefined macros) for every
  // input. Macros kept from earlier inputs made findings that no single
  // input reproduces: a timeout whose input alone ran in 26 ms.
  pool_release();
  st_init();
  reset_options();
  glbMsgLevel = 3;
  LanguageFlags = flags;
  init_predefined_macros();
  opt_nestcom = (opts >> 6) & 1;
  lx_token = TokenRecord{};
  if (!lx_open_source(path.c_str(), 0)) return 0;
  for (int steps = 0; steps < 200000; ++steps) {
    int code = preprocess(1, nullptr);
    if (code == 0) break;
    // Now and then look ahead, delete or put back a token.
    switch (lx_token.value & 7) {
      case 1:
        preprocess(0, nullptr);
        preprocess(0, nullptr);
        break;
      case 2:
        if (preprocess(0, nullptr) != 0) lx_DeleteToken();
        break;
      case 3:
        lx_InsertToken(';', lx_token.pos.file, lx_token.pos.line, lx_token.pos.column);
        break;
      default:
        break;
    }
    LookAheadCount = -1;
  }
  return 0;
}
