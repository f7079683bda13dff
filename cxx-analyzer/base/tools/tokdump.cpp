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
#include <unistd.h>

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
#include "token_queue.h"
#include "recording_writer.h"
#include "writer.h"

namespace {

char cwd_prefix[4096];

const char* shown_file(const filedef* file) {
  const char* name = lx_file_name(file);
  size_t n = strlen(cwd_prefix);
  if (n > 0 && strncmp(name, cwd_prefix, n) == 0 && name[n] == '/') return name + n + 1;
  return name;
}

void print_token(const TokenRecord& t) {
  char name[8];
  const char* shown = tok_name(t.code);
  if (!shown) {
    if (t.code == 0) {
      shown = "EOF";
    } else if (t.code == '\n' || t.code == '\v' || t.code == '\f') {
      shown = "NL";
    } else if (t.code > 32 && t.code < 127) {
      snprintf(name, sizeof name, "'%c'", t.code);
      shown = name;
    } else {
      shown = "-";
    }
  }
  printf("%s:%d:%d %d %s", shown_file(t.pos.file), t.pos.line, t.pos.column, t.code, shown);
  if (t.text[0]) printf(" %s", t.text);
  if (t.has_value) printf(" =%d", t.value);
  if (defn* macro = expansion_macro(t.expansion)) printf(" <%s", macro->name);
  putchar('\n');
}

int dump_tokens() {
  for (;;) {
    int code = preprocess(1, nullptr);
    lx_count_token(code);
    print_token(lx_token);
    if (code == 0) break;
  }
  gen_endfile(nullptr, lx_token.pos.line - 1, 1, lx_codelines, lx_commentlines);
  return 0;
}

struct InstallDump {
  InstallDump() {
    if (!getcwd(cwd_prefix, sizeof cwd_prefix)) cwd_prefix[0] = 0;
    nolk_seams.parse = dump_tokens;
    // The dump is the tool's only output; a log of the writer calls would
    // only grow (a line per source line and per macro use).
    writer_keep_calls = false;
  }
} install_dump;

}  // namespace
