// libFuzzer target: a file through the reader, the skippers, the literal
// skipper and the directive tokenizer, the way the scanner drives them.
// The first byte chooses options (nested comments, code page, C++11).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "char_tables.h"
#include "file_track.h"
#include "fuzz_input.h"
#include "fuzz_state.h"
#include "input.h"
#include "option_words.h"
#include "pool.h"
#include "pp_lex.h"
#include "symtab.h"
#include "token.h"

namespace {

void drive() {
  for (int steps = 0; steps < 1000000; ++steps) {
    int c = next_char();
    if (c == LX_EOI) return;
    switch (c) {
      case '\n': lx_newline(); break;
      case '#': {
        DirectiveToken t;
        pp_reset_token();
        if (pp_scan(&t, 1) == PP_IDENT && t.text[0] == 'i' && t.text[1] == 'f') {
          ifexpr();
        } else {
          pp_include_name = 1;
          while (pp_scan(&t, 0) != PP_EOL) {
          }
          pp_include_name = 0;
        }
        break;
      }
      case '/': {
        int n = next_char();
        if (n == '*') skipcomment();
        else if (n == '/') skipCPPcomment(steps & 1 ? 1 : 2);
        else unget_char();
        break;
      }
      case '"':
      case '\'': lx_skip_literal(c, nullptr, 0, 0); break;
      case '@': skipline(); break;
      case '\\': skip_blanks_cont(c); break;
      default: line_has_code = 1; break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz_scratch_file();
  if (size == 0) return 0;
  uint8_t opts = data[0];
  if (!fuzz_write_input(path, data, size)) return 0;

  fuzz_next_input();
  if (fuzz_fresh_run()) fuzz_fresh_tables();
  opt_nestcom = opts & 1;
  set_mb_table(static_cast<CodePage>((opts >> 1) % 5));
  LanguageFlags = (opts & 0x10) ? LF_C11 | LF_AT : 0;
  nestcount = -1;
  nestlevel = -1;
  lx_mainfile = nullptr;
  lx_token = TokenRecord{};
  NextTokenCount = -1;
  filedef* main = open_include(path.c_str(), nullptr, nullptr, nullptr, 0, OI_FORCE);
  lx_mainfile = main;
  if (main && (opts & 0x20)) {
    // Read part of it again as an inserted text on top of the file.
    size_t n = (size - 1) / 2;
    char* text = static_cast<char*>(pool_alloc(n + 1));
    for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>(data[1 + i]);
    InsertText(text, static_cast<int>(n));
  }
  drive();
  return 0;
}
