// The line and file bookkeeping of velmor-java (see file_track.h).
#include "file_track.h"

#include <strings.h>

#include <cstring>

#include "diag.h"
#include "file_written.h"
#include "include_nesting.h"
#include "run_state.h"
#include "scanner.h"
#include "seams.h"
#include "source_files.h"
#include "token.h"
#include "trace_bits.h"
#include "writer.h"
#include "yylex.h"

namespace jv {

int32_t lx_line_has_token = 0;
int32_t lx_line_has_comment = 0;
int32_t lx_line_has_directive = 0;
int32_t lx_bol = 0;
int32_t lx_stmt_lines = 0;
filedef* lx_include_files[kMaxIncludeDepth + 1] = {};
filedef* lx_main_source = nullptr;
filedef* lx_cur_file = nullptr;

namespace {

const char* name_or(const filedef* f, const char* none) { return f != nullptr ? lx_file_name(f) : none; }

bool is_sjis_lead(int c) {
  auto u = static_cast<unsigned char>(c);
  return (u >= 0x80 && u <= 0x9F) || (u >= 0xE0 && u <= 0xFC);
}

}  // namespace

void reset_input_pos(const char* name) {
  lx_pos.line = 1;
  lx_pos.column = 0;
  lx_pos.file_name = name;
  lx_pos.codelines = 0;
  lx_pos.commentlines = 0;
}

// A line counts as code once, for its token or else for its directive, but only a token raises
// lx_stmt_lines. Comments count separately: a line with a token and a trailing comment adds one to
// codelines and one to commentlines.
int lx_newline() {
  ++lx_pos.line;
  lx_pos.column = 0;
  if (lx_line_has_token != 0) {
    ++lx_pos.codelines;
    ++lx_stmt_lines;
  } else if (lx_line_has_directive != 0) {
    ++lx_pos.codelines;
  }
  if (lx_line_has_comment != 0) ++lx_pos.commentlines;
  lx_line_has_token = 0;
  lx_line_has_comment = 0;
  lx_line_has_directive = 0;
  lx_bol = 1;
  return 0;
}

int file_on_stack(const filedef* file) {
  // EnteringFile counts past kMaxIncludeDepth without storing, so both bounds are needed. Entries
  // above nestcount can be leftovers of files already left and are not looked at.
  for (int i = 0; i <= nestcount && i <= kMaxIncludeDepth; i++)
    if (lx_include_files[i] == file) return 1;
  return 0;
}

void EnteringFile(filedef* file) {
  if (tr(TR_GENERAL1 | TR_GENERAL | TR_JAVA))
    trace_line("EnteringFile prevfile=%s nestcount=%d curfile=%s", name_or(lx_token.pos.file, "???"), nestcount,
               name_or(file, "???"));
  lx_pos.dir = dir_of_path(pool_strdup(file->name));
  ++nestcount;
  if (nestcount <= kMaxIncludeDepth) {
    lx_include_files[nestcount] = file;
    svnestlevel[nestcount] = nestlevel;
  }
  reset_input_pos(file->name);
  // lx_open_source keeps lx_main_source null during the open and writes the main file's record
  // itself. After that, an include that is interrupted gets its end record, with zero counts,
  // before the new file's record starts.
  if (lx_main_source != nullptr) {
    if (lx_cur_file != lx_main_source) gen_endfile(lx_main_source, lx_token.pos.line, 0, 0, 0);
    if (file != lx_main_source) gen_file(file, 'H');
  }
  // Set only now, because the test above needs lx_cur_file to be the interrupted file still.
  lx_token.pos.file = file;
  lx_cur_file = file;
}

void LeavingFile(int line) {
  filedef* left = lx_cur_file;
  if (tr(TR_GENERAL1 | TR_GENERAL | TR_JAVA))
    trace_line("LeavingFile prevfile=%s nestcount=%d curfile=%s inconce=%s inconcestmtcnt=%d stmtcnt=%d",
               name_or(left, "???"), nestcount,
               nestcount >= 0 && nestcount <= kMaxIncludeDepth ? name_or(lx_include_files[nestcount], "???") : "-----",
               left != nullptr && left->include_once != nullptr ? left->include_once : "./.",
               left != nullptr ? left->guard_stmtcnt : 0, left != nullptr ? left->stmtcnt : 0);
  // nestcount must already stand at the level being returned to, or the file would find itself
  // here. With levels M, X, Y, X, leaving the inner X at nestcount 2 still finds X at level 1, so
  // gone is 0.
  int gone = file_on_stack(left) ? 0 : 1;
  if (left != lx_main_source)
    gen_endfile(lx_main_source, lx_token.pos.line - 1, gone, lx_pos.codelines, lx_pos.commentlines);
  if (nestcount >= 0 && nestcount <= kMaxIncludeDepth) {
    lx_cur_file = lx_include_files[nestcount];
    lx_token.pos.file = lx_cur_file;
    if (lx_cur_file != lx_main_source) gen_file(lx_cur_file, ' ');
  }
  if (left != lx_main_source && left != nullptr) {
    gen_include(left, gone, line);
    // The mark needs a file that no level holds any more, with include_once set and a statement
    // count still equal to the one kept for the guard.
    if (gone != 0 && left->include_once != nullptr && left->stmtcnt == left->guard_stmtcnt) left->noreopen = 2;
  }
}

// prev trails one character behind: 'a' answers a, while an empty literal answers 0, just as the
// end of input does.
int lx_skip_literal(int quote) {
  int prev = 0;
  for (;;) {
    int c = lx_getc();
    if (c == kEndOfInput) return 0;
    if (c == quote) return prev;
    if (char_class(c) == CC_NEWLINE) {
      // While a line is being skipped, an unclosed literal ends with that line, and the newline
      // goes back to be read again.
      if (lx_skipping_line != 0) {
        lx_ungetc();
        return prev;
      }
      if (c == '\n') lx_newline();
      prev = c;
      continue;
    }
    if (c == '\\') {
      int lead = prev;
      // The character behind a backslash is consumed here, so an escaped quote does not close the
      // literal.
      int d = lx_getc();
      if (d == kEndOfInput) return 0;
      // After a Shift-JIS lead byte the backslash is the second byte of a
      // character: the quote after it closes the literal.
      if (d == quote && is_sjis_lead(lead)) return c;
      if (d == '\n') lx_newline();
      prev = d;
      continue;
    }
    prev = c;
  }
}

filedef* lx_open_source(const char* name, int mode, char kind) {
  java_seams.lx_clear_token_counts();
  lx_token.pos = SourcePos{nullptr, 0, 0};
  lx_cur_file = nullptr;
  lx_line_has_token = 0;
  lx_line_has_comment = 0;
  lx_line_has_directive = 0;
  lx_stmt_lines = 0;
  lx_source_ended = 0;
  nestcount = -1;
  include_nesting_reset();
  lx_main_source = nullptr;
  filedef* file = open_include(name, nullptr, nullptr, 0, true);
  if (file == nullptr) {
    msg_error("no source file %s\n", name);
  } else if (mode != 3 && file->state >= 2) {
    // Unless mode is 3, a file whose state is 2 or more is not read: the caller gets null,
    // lx_main_source stays null and gen_file is not reached.
    CloseInput();
    return nullptr;
  }
  gen_file(file, kind);
  lx_token.class_word = 0;
  lx_bol = 1;
  lx_reset_token_layer(mode);
  lx_main_source = file;
  return file;
}

int file_is_system(filedef* file, const char* path) {
  if (file == nullptr) return 0;
  VdbWritten kept = (file->flags & 0x800) != 0 ? VdbWritten::refused
                    : (file->flags & 1) != 0   ? VdbWritten::written
                                               : VdbWritten::untested;
  VdbWritten written = vdb_file_written(kept, file->name, path, glbOpt.write_sys, glbSystemPaths);
  // Any answer but refused is kept as 1, which the next call passes in as written.
  file->flags |= written == VdbWritten::refused ? 0x800 : 1;
  return written == VdbWritten::refused ? 1 : 0;
}

void lx_reset_input_layers() {
  input_reset();
  skip_depth = 0;
  lx_skipping_line = 0;
  nestlevel = -1;
  svnestlevel[0] = -1;
  nestcount = 0;
}

}  // namespace jv
