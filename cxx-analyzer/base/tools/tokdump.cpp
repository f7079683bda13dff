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

char stdout_buffer[1 << 20];
char cwd_prefix[4096];
size_t cwd_prefix_length = 0;

const char* shown_file(const filedef* file) {
  const char* name = lx_file_name(file);
  size_t n = cwd_prefix_length;
  if (n > 0 && strncmp(name, cwd_prefix, n) == 0 && name[n] == '/') return name + n + 1;
  return name;
}

// Runs of tokens come from the same file, so the shown name of the last file
// is kept. File records live until the process ends, so a record's address
// names the same file for the whole run.
const filedef* last_file = nullptr;
const char* last_shown = nullptr;
size_t last_shown_length = 0;

// One line of the dump, built by hand: a large source gives millions of
// tokens, and formatting each line with printf was most of the tool's own
// time. The longest parts are a file name (below 4,096 bytes), an identifier
// and a macro name, each bounded by the analyzer's limits; they are cut
// (never beyond the buffer) so that the fixed parts, at most four numbers and
// a few separators, always fit in the room kept for them and need no check.
struct DumpLine {
  static constexpr size_t kFixedRoom = 128;
  char text[16384];
  size_t length = 0;

  void add(const char* s) { add(s, strlen(s)); }
  void add(const char* s, size_t n) {
    const size_t limit = sizeof text - kFixedRoom;
    if (length >= limit) return;
    if (n > limit - length) n = limit - length;
    memcpy(text + length, s, n);
    length += n;
  }
  void add(char c) { text[length++] = c; }
  void add_number(int32_t value) {
    char digits[16];
    int n = 0;
    uint32_t u = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u != 0);
    if (value < 0) add('-');
    while (n > 0) add(digits[--n]);
  }
};

void print_token(const TokenRecord& t) {
  if (t.pos.file != last_file || last_shown == nullptr) {
    last_file = t.pos.file;
    last_shown = shown_file(t.pos.file);
    last_shown_length = strlen(last_shown);
  }
  DumpLine line;
  line.add(last_shown, last_shown_length);
  line.add(':');
  line.add_number(t.pos.line);
  line.add(':');
  line.add_number(t.pos.column);
  line.add(' ');
  line.add_number(t.code);
  line.add(' ');
  if (const char* shown = tok_name(t.code)) {
    line.add(shown);
  } else if (t.code == 0) {
    line.add("EOF");
  } else if (t.code == '\n' || t.code == '\v' || t.code == '\f') {
    line.add("NL");
  } else if (t.code > 32 && t.code < 127) {
    line.add('\'');
    line.add(static_cast<char>(t.code));
    line.add('\'');
  } else {
    line.add('-');
  }
  if (t.text[0]) {
    line.add(' ');
    line.add(t.text);
  }
  if (t.has_value) {
    line.add(" =");
    line.add_number(t.value);
  }
  if (defn* macro = expansion_macro(t.expansion)) {
    line.add(" <");
    line.add(macro->name);
  }
  line.add('\n');
  fwrite(line.text, 1, line.length, stdout);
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
    cwd_prefix_length = strlen(cwd_prefix);
    // Large writes: the dump of one compilation runs to many megabytes. The
    // buffer is given, since the C library ignores the size of one it is to
    // allocate itself and keeps writing in blocks of 4 KB.
    setvbuf(stdout, stdout_buffer, _IOFBF, sizeof stdout_buffer);
    nolk_seams.parse = dump_tokens;
    // The dump is the tool's only output; a log of the writer calls would
    // only grow (a line per source line and per macro use).
    writer_keep_calls = false;
  }
} install_dump;

}  // namespace
