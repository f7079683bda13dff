// Input that the grammar actions skip or read themselves: balanced blocks
// (assembly bodies, bracketed attributes) and the text of an assembly
// statement.
#include "lookahead.h"

#include "grammar_support.h"
#include "input.h"
#include "scanner.h"
#include "token_queue.h"

void lx_scan_asmbody(int start, int stop) {
  if (maint_bit(2))
    trace_line(">lx_scan_asmbody start=%d stop=%d lx_pos.line=%d", start, stop, lx_pos.line);
  lx_linemode = 1;
  int depth = 0;
  for (;;) {
    int code = preprocess(1, nullptr);
    if (code == 0) break;
    if (code == stop && --depth < 0) break;
    if (code == start) ++depth;
  }
  lx_linemode = 0;
  if (maint_bit(2))
    trace_line("<lx_scan_asmbody start=%d stop=%d lx_pos.line=%d", start, stop, lx_pos.line);
}

namespace {

// Takes the next token; `fresh` tells whether it was scanned from the input
// now rather than taken from the lookahead queue.
int take(bool* fresh) {
  *fresh = NextTokenCount < 0;
  return preprocess(1, nullptr);
}

}  // namespace

void yy_read_asm_text() {
  bool fresh;
  int code = take(&fresh);
  if (code == tok::TKN_VOLATILE) {
    code = take(&fresh);
    if (code == tok::GOTO) code = take(&fresh);
  }
  if (code == '{') {
    lx_scan_asmbody('{', '}');
    return;
  }
  if (code == '(') {
    lx_scan_asmbody('(', ')');
    return;
  }
  // The assembly runs to the end of the line. The token that ends it is read
  // again by the grammar: its last character goes back to the input, when it
  // was read from there (not taken from the lookahead queue) just now.
  const bool asm2 = (LanguageFlags & LF_ASM2) != 0;
  lx_linemode = 1;
  while (code != '}' && code != 0 && code != '\n' && !(code == ';' && asm2)) code = take(&fresh);
  lx_linemode = 0;
  if (code != 0 && fresh && _ipp > ipp_floor) {
    unget_char();
    if (code == '\n') --LineNumber;
  }
}

void yy_consume_asm_semicolon() {
  if (lx_peek_token()->code == ';') preprocess(1, nullptr);
}
