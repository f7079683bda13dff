// nolk-tokdump: a test tool. It is velmor-nolk (same options, same
// compilations) whose parse step prints the token stream of `preprocess`
// instead of parsing it, one token per line:
//
//   FILE:LINE:COLUMN CODE NAME [TEXT] [=VALUE] [<MACRO]
//
// NAME is the grammar's token name, the character itself in quotes, or EOF;
// TEXT is the text of an identifier or keyword; VALUE the scanner's value of
// a number or literal; MACRO the outermost macro whose expansion the token
// came from. FILE is relative to the current directory when it lies below
// it. Messages appear where they are reported, among the tokens.
#include <cstdio>
#include <cstring>

#include "diag.h"
#include "file_track.h"
#include "frontend_seams.h"
#include "input.h"
#include "macro_expand.h"
#include "scanner.h"
#include "streams.h"
#include "symtab.h"
#include "token.h"
#include "token_codes.h"
#include "token_dump.h"
#include "token_queue.h"
#include "recording_writer.h"
#include "writer.h"

namespace {

// The grammar's token names and their lengths, measured once: each dumped
// line names its token, and measuring the name was a tenth of the line.
struct NamedToken {
  const char* name;
  size_t length;
};
const NamedToken* named_token(int code) {
  static NamedToken table[tok::LAST_NAMED - tok::IDENTIFIER + 1];
  static bool filled = false;
  if (code < tok::IDENTIFIER || code > tok::LAST_NAMED) return nullptr;
  if (!filled) {
    for (int c = tok::IDENTIFIER; c <= tok::LAST_NAMED; ++c) {
      const char* name = tok_name(c);
      table[c - tok::IDENTIFIER] = NamedToken{name, name ? std::strlen(name) : 0};
    }
    filled = true;
  }
  const NamedToken* t = &table[code - tok::IDENTIFIER];
  return t->name ? t : nullptr;
}

void print_token(const TokenRecord& t) {
  // Kept from token to token: its start is the "FILE:LINE:" of the last one.
  static tokdump::DumpLine line;
  tokdump::begin_line(line, t.pos.file, lx_file_name(t.pos.file), t.pos.line, t.pos.column, t.code);
  if (const NamedToken* named = named_token(t.code))
    line.add(named->name, named->length);
  else
    line.add_name(nullptr, t.code);
  if (t.text[0]) {
    line.add(' ');
    line.add(t.text);
  }
  if (t.has_value) {
    line.add(' ', '=');
    line.add_number(t.value);
  }
  if (defn* macro = expansion_macro(t.expansion)) {
    line.add(' ', '<');
    line.add(macro->name);
  }
  line.finish();
}

int dump_tokens() {
  for (;;) {
    int code = preprocess(1, nullptr);
    lx_count_token(code);
    if (code != 0) lx_end_guard_after_endif(lx_token);
    print_token(lx_token);
    if (code == 0) break;
  }
  gen_endfile(nullptr, lx_token.pos.line - 1, 1, lx_codelines, lx_commentlines);
  return 0;
}

struct InstallDump {
  InstallDump() {
    tokdump::start();
    nolk_seams.parse = dump_tokens;
    // The dump is the tool's only output; a log of the writer calls would
    // only grow (a line per source line and per macro use).
    writer_keep_calls = false;
  }
} install_dump;

}  // namespace
