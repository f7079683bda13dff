// Conditional compilation: the stack of conditional levels, the handlers of
// #if, #ifdef, #ifndef, #elif, #else and #endif, the block skipper, and the
// include-guard marks.
//
// A level is opened by every #if, #ifdef and #ifndef and closed by #endif;
// its state byte counts the #else lines met at it. A false branch is passed
// over by skip_block, which reads line starts only: a '#' line is looked at
// for the directive name (nested conditionals are counted so that their
// #else and #endif are not taken for ours), every other line is skipped
// whole. Once a branch has been read, the next #elif or #else skips to the
// #endif (skip mode 1).
//
// A level opened in a file belongs to it: #else, #elif and #endif act only on
// levels above the file's entry level, so a stray one cannot close the
// includer's conditional or move the level below the file's entry. Skipping
// stops when the file in which it began ends ("missing #endif"); the
// includer's lines are read as usual.
//
// Include guards: a header whose first directive is #ifndef NAME, with no
// code line before it, notes NAME (`include_once`). Its outermost #endif
// notes the statement count (`inconcestmtcnt`); a second outer conditional
// forgets the name. When the file ends with the count unchanged, the whole
// file stood inside the guard, and the include opener skips it while NAME is
// defined.
#include <algorithm>

#include "diag.h"
#include "directive_internal.h"
#include "directives.h"
#include "filedef.h"
#include "option_words.h"
#include "pool.h"
#include "pp_lex.h"
#include "token_codes.h"
#include "writer.h"

uint8_t ifstate[kMaxIfLevels];

namespace {

const char* file_name_or(const filedef* f, const char* none) { return f ? lx_file_name(f) : none; }

bool keyword_code(const DirectiveToken& t, int* code) {
  if (t.code != PP_IDENT || !t.def || t.def->kind != DK_KEYWORD) return false;
  *code = t.def->token;
  return true;
}

// Whether `file` is open further down the include stack (entries below the
// top): then its lines are read again later, and an omitted range is not
// recorded.
bool open_below_top(const filedef* file) {
  for (int i = 0; i < nestcount && i < kMaxIncludeDepth; ++i)
    if (lx_filestack[i] == file) return true;
  return false;
}

}  // namespace

void push_ifstate() {
  if (nestlevel >= kMaxIfLevels - 1) msg_fatal("too many nested #if/#ifdef/#ifndef", 0);
  ++nestlevel;
  ifstate[nestlevel] = 0;
}

void do_if() {
  if (dir_trace_cond())
    trace_line("do_if: file=%s line=%d nestlevel=%d", file_name_or(dir_current_file(), "???"),
               LineNumber, nestlevel);
  push_ifstate();
  if (!ifexpr()) skip_block(SKIP_FALSE_BRANCH);
}

void do_ifdef(int test_defined) {
  filedef* file = dir_current_file();
  if (dir_trace_cond())
    trace_line("%s: file=%s line=%d nestlevel=%d", test_defined ? "ifdef" : "ifndef",
               file_name_or(file, "???"), LineNumber, nestlevel);
  push_ifstate();
  DirectiveToken t;
  int code = pp_scan(&t, 0);
  if (code != PP_IDENT) {
    msg_warning("illegal #ifdef construction", 0);
    dir_skip_after_token(code);
    skip_block(SKIP_FALSE_BRANCH);
    return;
  }
  defn* macro = st_get_macro(t.text, 0);
  if (macro)
    gen_macrouse(macro, lx_pos, 3);
  else
    gen_undefmacroref(t.text, lx_pos);
  if (!test_defined && file && lx_codelines == 0 && file->stmtcnt == 1)
    file->include_once = pool_strdup(t.text);
  dir_skip_after_token(code);
  int defined = macro ? 1 : 0;
  if (defined != test_defined) skip_block(SKIP_FALSE_BRANCH);
}

void do_elif() {
  if (dir_trace_cond())
    trace_line("do_elif: file=%s line=%d nestlevel=%d", file_name_or(dir_current_file(), "???"),
               LineNumber, nestlevel);
  if (nestlevel > file_entry_level() && ifstate[nestlevel] == 0) {
    // A branch of this conditional has been read: the rest up to #endif is
    // skipped. The #elif's own line (its expression is not evaluated) is
    // passed first, as #else does, so that it is no part of the omitted range.
    --nestlevel;
    push_ifstate();
    skipline();
    skip_block(SKIP_TO_ENDIF);
    return;
  }
  msg_error("#elif without corresponding #if", 0);
  skipline();
}

void do_else() {
  if (dir_trace_cond())
    trace_line("do_else: file=%s line=%d nestlevel=%d", file_name_or(dir_current_file(), "???"),
               LineNumber, nestlevel);
  skipline();
  if (nestlevel > file_entry_level() && ifstate[nestlevel] == 0) {
    ifstate[nestlevel] = 1;
    skip_block(SKIP_TO_ENDIF);
    return;
  }
  msg_error("#else without corresponding #if", 0);
}

void do_endif() {
  filedef* file = dir_current_file();
  int entry = file_entry_level();
  if (dir_trace_cond())
    trace_line("do_endif: file=%s line=%d nestcount=%d nestlevel=%d svnestlevel=%d",
               file_name_or(file, "???"), LineNumber, nestcount, nestlevel, entry);
  skipline();
  if (nestlevel <= entry) {
    // A stray #endif: the level stays, so that it never drops below the
    // file's entry (and no later #if writes outside the state bytes).
    msg_error("#endif without corresponding #if", 0);
    return;
  }
  --nestlevel;
  if (nestlevel == entry && file && file->include_once) {
    if (file->inconcestmtcnt == 0)
      file->inconcestmtcnt = file->stmtcnt;
    else
      file->include_once = nullptr;  // a second outer conditional: no guard
  }
}

void skip_block(int mode) {
  pp_take_line_end();  // a line end already read belongs to the line before
  int start_line = std::max(lx_token.pos.line, LineNumber);
  filedef* start_file = lx_token.pos.file;
  int skip_level = nestlevel;
  int entry = file_entry_level();
  FileWatch watch;
  ++skip_depth;
  int saved_skipping = lx_skipping;
  lx_skipping = 1;
  if (dir_trace_cond())
    trace_line(">Skipping #if/#asm block (%d) starting lx_pos.line=%d, LineNumber=%d", mode,
               lx_token.pos.line, LineNumber);

  // The line that ends the skipping (#else, #endif, #endasm, or a true #elif)
  // is read as well; it is no part of the omitted range. At the end of the
  // file the range runs to its last line.
  int end_line = 0;
  int mark_line = 0;
  int end_column = 0;
  for (;;) {
    int line_start = LineNumber;
    int column_start = lx_column;
    int c = skip_blanks(next_char());
    if (watch.left() || c == LX_EOI) {
      // The file ended inside the block (its includer goes on as usual), or
      // the input did.
      if (c != LX_EOI && watch.left()) unget_char();
      end_line = line_start - 1;
      mark_line = line_start;
      end_column = column_start;
      break;
    }
    if (c != '#') {
      dir_skip_after_char(c);
      continue;
    }
    int directive_line = LineNumber;
    DirectiveToken t;
    int code = pp_scan(&t, 1);
    int kw;
    if (!keyword_code(t, &kw)) {
      dir_skip_after_token(code);
      continue;
    }
    bool stop = false;
    switch (kw) {
      case tok::IF:
      case tok::DIR_IFDEF:
      case tok::DIR_IFNDEF:
        // The rest of the line goes in the next pass.
        push_ifstate();
        continue;
      case tok::ELSE:
        if (nestlevel > entry) {
          if (ifstate[nestlevel] < 255) ++ifstate[nestlevel];
          stop = nestlevel == skip_level && mode != SKIP_TO_ENDIF;
        }
        break;
      case tok::DIR_ELIF:
        if (nestlevel == skip_level && nestlevel > entry && mode != SKIP_TO_ENDIF) {
          --nestlevel;
          push_ifstate();
          if (ifexpr()) {
            // ifexpr has read the #elif line (or lines); the branch after it
            // is read.
            gen_markline(start_file, LineNumber - 1);
            end_line = directive_line - 1;
            mark_line = LineNumber;
            end_column = lx_column;
            goto finish;
          }
          continue;
        }
        break;
      case tok::DIR_ENDIF:
        if (dir_trace_cond())
          trace_line("finding #endif at line %d, nestlevel %d, skiplevel %d", LineNumber, nestlevel,
                     skip_level);
        if (nestlevel > entry) {
          stop = nestlevel == skip_level;
          --nestlevel;
        }
        break;
      case tok::DIR_ENDASM:
        stop = mode == SKIP_ASM;
        break;
      default:
        break;
    }
    dir_skip_after_token(code);
    if (stop) {
      // The terminating line has been read: it is marked, not omitted.
      end_line = LineNumber - 2;
      mark_line = LineNumber - 1;
      end_column = lx_column;
      break;
    }
  }
finish:
  --skip_depth;
  lx_skipping = saved_skipping;
  gen_markline(start_file, mark_line);
  // A block that ends on the line after it began omits nothing.
  if (end_line >= start_line && !open_below_top(start_file) && !opt_msrc)
    qcm_info1("Omitted", SourcePos{start_file, start_line, 0},
              SourcePos{start_file, end_line, end_column}, nullptr);
  if (dir_trace_cond())
    trace_line("<Skipping #if/#asm block (%d) from line %d to line %d", mode, start_line, end_line);
}
