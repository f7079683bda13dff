// Entering and leaving files, line counting and literal skipping.
//
// The include opener pushes a file and calls EnteringFile; the reader calls
// LeavingFile when a file's data is exhausted, before its source is popped,
// so that the leaving file's counters are still the current ones. Both keep
// the writer's notion of the current file in step and move the file of the
// newest token (in the lookahead queue, else the current token) to the file
// the input now comes from. A file left while it is open nowhere else on the
// include stack is complete; when every statement of a complete file stood
// inside its include guard and no token of its own followed the guard's
// #endif, the opener may skip it while the guard macro is defined
// (noreopen 2).
#include "file_track.h"

#include <cstdio>
#include <unordered_map>

#include "diag.h"
#include "filedef.h"
#include "lexer_hooks.h"
#include "option_words.h"
#include "pool.h"
#include "streams.h"
#include "token.h"
#include "token_codes.h"
#include "writer.h"

filedef* lx_filestack[kMaxIncludeDepth] = {};
filedef* lx_mainfile = nullptr;
int32_t line_has_code = 0;
int32_t line_has_directive = 0;
int32_t lx_skipping = 0;
int32_t fct_linecount = 0;
int32_t lx_linestart = 0;

namespace {

const char* name_or(const filedef* f, const char* none) { return f ? lx_file_name(f) : none; }

// The record whose file follows the input: the newest queued token, else the
// current token.
TokenRecord& newest_token() {
  return NextTokenCount >= 0 ? LookaheadQueue[NextTokenCount] : lx_token;
}

// The directory of each file entered in this compilation. A header that is
// included thousands of times would otherwise leave a copy of its directory
// in the pool each time. The copies are pool memory: the cache is emptied
// when the pool has been released since it was filled.
const char* directory_of(filedef* file) {
  struct Entry {
    const char* name;
    const char* dir;
  };
  static std::unordered_map<const filedef*, Entry> cache;
  static uint64_t generation = 0;
  if (pool_released_since(generation)) cache.clear();
  const char* name = lx_file_name(file);
  Entry& e = cache[file];
  if (e.name != name || !e.dir) e = Entry{name, dir_of_path(pool_strdup(name))};
  return e.dir;
}

}  // namespace

void reset_input_pos(const char* name) {
  LineNumber = 1;
  lx_column = 0;
  lx_filename = name;
  lx_codelines = 0;
  lx_commentlines = 0;
}

int file_on_stack(const filedef* file) {
  for (int i = 0; i <= nestcount && i < kMaxIncludeDepth; ++i)
    if (lx_filestack[i] == file) return 1;
  return 0;
}

void EnteringFile(filedef* file) {
  filedef* prev = newest_token().pos.file;
  if (maint_bit(0) || maint_bit(2) || maint_bit(8))
    trace_line("EnteringFile prevfile=%s nestcount=%d curfile=%s", name_or(prev, "???"), nestcount,
               name_or(file, "???"));
  WorkingDir = directory_of(file);
  if (nestcount + 1 < kMaxIncludeDepth) {
    ++nestcount;
    svnestlevel[nestcount] = nestlevel;
    lx_filestack[nestcount] = file;
  }
  reset_input_pos(lx_file_name(file));
  if (lx_mainfile) {
    if (prev != lx_mainfile) gen_endfile(lx_mainfile, lx_token.pos.line, 0, 0, 0);
    if (file != lx_mainfile) gen_file(file, 'H');
    if (opt_pinclude)
      fprintf(glbMsgFile, "%*sIncluding %s\n", 2 * nestcount, "", lx_file_name(file));
  }
  if (NextTokenCount >= 0) {
    TokenRecord& last = LookaheadQueue[NextTokenCount];
    last.pos.file = file;
    if (last.code == '#') lx_token.pos.file = file;
  } else {
    lx_token.pos.file = file;
  }
}

void LeavingFile(filedef* file, int arg) {
  if (!file) file = lx_token.pos.file;
  if (maint_bit(0) || maint_bit(2) || maint_bit(8)) {
    const char* top = "-----";
    if (nestcount >= 0 && nestcount < kMaxIncludeDepth) top = name_or(lx_filestack[nestcount], "???");
    trace_line("LeavingFile leavingfile=%s nestcount=%d curfile=%s inconce=%s inconcestmtcnt=%d "
               "stmtcnt=%d",
               name_or(file, "???"), nestcount, top,
               file && file->include_once ? file->include_once : "./.",
               file ? file->inconcestmtcnt : 0, file ? file->stmtcnt : 0);
  }
  int complete = file_on_stack(file) ? 0 : 1;
  if (file != lx_mainfile)
    gen_endfile(lx_mainfile, lx_token.pos.line, complete, lx_codelines, lx_commentlines);
  if (nestcount < 0 || nestcount >= kMaxIncludeDepth) return;
  filedef* includer = lx_filestack[nestcount];
  newest_token().pos.file = includer;
  if (includer != lx_mainfile) gen_file(includer, ' ');
  if (file != lx_mainfile && file) {
    gen_include(file, complete, arg);
    if (complete && file->include_once && file->inconcestmtcnt == file->stmtcnt)
      file->noreopen = 2;
  }
}

void lx_end_guard_after_endif(const TokenRecord& t) {
  filedef* file = t.pos.file;
  if (file && !t.expansion && file->include_once && file->inconcestmtcnt != 0) file->include_once = nullptr;
}

void lx_newline() {
  if (!lx_skipping) gen_markline(lx_token.pos.file, LineNumber);
  if (line_has_code) {
    ++lx_codelines;
    ++fct_linecount;
  } else if (line_has_directive) {
    ++lx_codelines;
    if (lx_hooks.function_open && lx_hooks.function_open()) ++fct_linecount;
  }
  if (line_has_comment) ++lx_commentlines;
  // In an expansion text the count stops at the line its call ended on.
  if (!in_expansion_text() || LineNumber < cur_input->last_line) ++LineNumber;
  line_has_code = 0;
  line_has_comment = 0;
  line_has_directive = 0;
  lx_column = 0;
}

int lx_skip_literal(int quote, filedef* file, int32_t line, int32_t column) {
  int last = quote;
  MbTracker mb;
  for (;;) {
    int c = next_char();
    if (c == LX_EOI) return 0;
    if (mb.inside(c)) {
      last = c;
      continue;
    }
    if (c == quote) break;
    if (char_class(c) == CC_NEWLINE) {
      if (lx_linemode) {
        unget_char();
        return last;
      }
      lx_newline();
      last = c;
      continue;
    }
    if (c == '\\') {
      // The escaped character never ends the literal.
      int e = next_char();
      if (e == LX_EOI) return 0;
      if (char_class(e) == CC_NEWLINE) lx_newline();
      mb.trail = 0;
      last = e;
      continue;
    }
    last = c;
  }
  if (LanguageFlags & LF_C11) {
    int c = next_char();
    if (c == '_' && lx_hooks.user_literal)
      lx_hooks.user_literal('_', quote == '\'' ? tok::CHAR_LITERAL : tok::STRING_LITERAL, file, line,
                            column);
    else if (c != LX_EOI)
      unget_char();
  }
  return last;
}
