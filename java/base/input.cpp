// The input-source stack of velmor-java, the reader behind lx_getc, the
// include search and the skippers (see input.h).
//
// loadbuf runs whenever lx_getc meets a NUL; it is the only place where
// blocks, sources and files change. A file source owns one heap block: the
// 49-byte margin, the 131,072-byte data area and a terminating NUL.
#include "input.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "diag.h"
#include "file_track.h"
#include "include_nesting.h"
#include "macro_def.h"
#include "memory.h"
#include "options.h"
#include "paths.h"
#include "run_state.h"
#include "seams.h"
#include "source_files.h"
#include "text.h"
#include "token.h"
#include "trace_bits.h"
#include "writer.h"

namespace jv {

namespace {

constexpr size_t kBlockBytes = kBlockMargin + kBlockData + 8;

// What the read pointer points at when no data is left: reading it meets a
// NUL at once.
char empty_text[1] = {0};

void point_at_empty() {
  _ipp = empty_text;
  ipp_limit = empty_text;
}

const char* current_file_name() { return lx_token.pos.file != nullptr ? lx_file_name(lx_token.pos.file) : "???"; }

}  // namespace

LxPos lx_pos = {0, 0, nullptr, nullptr, 0, 0};
char* _ipp = empty_text;
char* ipp_limit = empty_text;
InputSource* cur_input = nullptr;
int32_t skip_depth = 0;
int32_t lx_skipping_line = 0;
int32_t lx_newline_seen = 0;
int32_t nestcount = -1;
int32_t nestlevel = -1;
int32_t svnestlevel[kMaxIncludeDepth + 1] = {};

InputSource* push_input() {
  if (cur_input != nullptr) {
    cur_input->saved_ipp = _ipp;
    cur_input->saved_limit = ipp_limit;
    cur_input->saved_pos = lx_pos;
  }
  auto* s = static_cast<InputSource*>(pool_alloc(sizeof(InputSource), TAG_INPUT));
  s->prev = cur_input;
  s->fd = -1;
  s->last_char = '\n';
  s->expansion = false;
  cur_input = s;
  return s;
}

namespace {

// One read block of a closed file kept for the next file: a fresh block is
// cleared in full (128 KB), a twentieth of reading a small source. Nothing
// reads a block beyond the NUL that ends its data, so a kept block needs no
// clearing.
char* spare_block = nullptr;

void release_block(InputSource* s) {
  if (s->block == nullptr) return;
  if (spare_block == nullptr)
    spare_block = s->block;
  else
    xfree(s->block, kBlockBytes);
  s->block = nullptr;
}

}  // namespace

int pop_input() {
  InputSource* top = cur_input;
  if (top == nullptr) return 0;
  release_block(top);
  cur_input = top->prev;
  if (cur_input == nullptr) return 0;
  _ipp = cur_input->saved_ipp;
  ipp_limit = cur_input->saved_limit;
  lx_pos = cur_input->saved_pos;
  return 1;
}

char* alloc_block() {
  char* block = spare_block != nullptr ? spare_block : static_cast<char*>(xmalloc(kBlockBytes));
  spare_block = nullptr;
  cur_input->block = block;
  return block + kBlockMargin;
}

int readblock(int fd) {
  InputSource* s = cur_input;
  char* data = s->buffer;
  if (s->last_char == kEndOfInput) {
    s->count = 0;
    s->last_char = '\n';
    data[0] = 0;
    return 1;
  }
  int len = 0;
  bool eof = false;
  // A read that leaves nothing after folding (a lone CR kept back) is
  // repeated, so that an empty block always means the end of the file.
  while (len == 0 && !eof) {
    int start = 0;
    if (s->held_cr) data[start++] = '\r';
    s->held_cr = false;
    long n;
    do {
      n = read(fd, data + start, static_cast<size_t>(kBlockData - start));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      s->count = 0;
      data[0] = 0;
      return 0;
    }
    eof = n == 0;
    bool held = false;
    len = fold_cr_lf(data, start + static_cast<int>(n), eof, &held);
    s->held_cr = held;
  }
  if (len == 0) {
    // A file whose last character is no line end gets one artificial LF,
    // marked so that the next refill reports the end.
    if (char_class(static_cast<signed char>(s->last_char)) != CC_NEWLINE) {
      data[0] = '\n';
      data[1] = 0;
      s->count = 1;
      s->last_char = kEndOfInput;
    } else {
      data[0] = 0;
      s->count = 0;
    }
    return 1;
  }
  auto last = static_cast<unsigned char>(data[len - 1]);
  // A real 253 byte must not be taken for the artificial-newline mark.
  s->last_char = last == kEndOfInput ? '?' : last;
  data[len] = 0;
  s->count = len;
  return 1;
}

int InsertText(char* text, int length) {
  if (tr(TR_SYMTAB)) trace_line("InsertText: %s", text);
  InputSource* s = push_input();
  s->buffer = text;
  s->count = length;
  _ipp = text;
  ipp_limit = text;
  return 1;
}

namespace {

// The end of a file source read to its end: reports what it left open,
// restores the #if depth, leaves the file and closes it.
void leave_file(InputSource* s, const char* how) {
  if (tr(0x4100) || tr(TR_GENERAL))
    trace_line("%s: leaving file=%s line=%d nestlevel=%d nestcount=%d", how, current_file_name(), lx_pos.line,
               nestlevel, nestcount);
  if (nestcount >= 0 && nestcount <= kMaxIncludeDepth) nestlevel = svnestlevel[nestcount];
  --nestcount;
  LeavingFile(s->prev != nullptr ? s->prev->saved_pos.line : 0);
  if (s->fd >= 0) close(s->fd);
  s->fd = -1;
}

}  // namespace

int loadbuf() {
  for (;;) {
    InputSource* s = cur_input;
    if (s == nullptr) {
      point_at_empty();
      return kEndOfInput;
    }
    if (!s->at_end) {
      if (_ipp <= s->buffer + s->count) return 0;  // a NUL byte of the data
      if (s->is_file && s->count > 0) {
        // The last bytes of this block stay readable in the margin, so that
        // characters read before the refill can be pushed back across it.
        int keep = s->count < kBlockMargin ? s->count : kBlockMargin;
        std::memmove(s->buffer - keep, s->buffer + s->count - keep, static_cast<size_t>(keep));
        if (readblock(s->fd) == 0) {
          msg_error("reading include file \"%s\"", lx_pos.file_name != nullptr ? lx_pos.file_name : "");
        } else if (s->count > 0) {
          _ipp = s->buffer;
          ipp_limit = s->buffer - keep;
          // lx_getc counted the column for the NUL that ended the block;
          // that count stands for this character.
          return static_cast<signed char>(*_ipp++);
        }
      }
      s->at_end = true;
      if (s->is_file) {
        point_at_empty();
        if (lx_skipping_line != 0) return kEndOfInput;
        // One extra line end lets the reader finish the file's last line;
        // the newline count raises the line again.
        --lx_pos.line;
        return '\n';
      }
    } else if (s->is_file) {
      // The end of the file is where the next token would have started.
      lx_token.pos.line = lx_pos.line;
      // A conditional left open is reported for every file, the main
      // source included: its false branch ran to the end of the file.
      if (nestcount >= 0 && nestcount <= kMaxIncludeDepth && nestlevel > svnestlevel[nestcount])
        msg_error("missing #endif", 0);
      else if (nestcount > 0 && skip_depth != 0)
        msg_error("unexpected EOF", 0);
      leave_file(s, "loadbuf");
    }
    if (!s->is_file) java_seams.mark_expansion_done();
    if (pop_input() == 0) {
      point_at_empty();
      return kEndOfInput;
    }
    if (*_ipp != 0) {
      if (lx_in_file_input()) ++lx_pos.column;
      return static_cast<signed char>(*_ipp++);
    }
    ++_ipp;  // over the NUL, as lx_getc would have stepped
  }
}

void lx_finish_file() {
  lx_getc();
  lx_ungetc();
}

// ---- the include search ----

namespace {

void fold_case(char* p, int mode) {
  for (; *p != '\0'; ++p) {
    auto c = static_cast<unsigned char>(*p);
    *p = static_cast<char>(mode > 0 ? std::tolower(c) : std::toupper(c));
  }
}

bool list_empty(const PoolList* l) { return l == nullptr || l->first == nullptr; }

bool allow_special_open = false;  // set while the main source is opened

void trace_insert(const char* path, int fd, const filedef* f) {
  if (!tr(TR_GENERAL1 | TR_GENERAL)) return;
  const defn* guard = f != nullptr && f->include_once != nullptr ? st_get_macro(f->include_once) : nullptr;
  trace_line("InsertFile: try include %s, open=%d, filedef=%lx(%s), filedef->include_once=%lx, macdef=%lx, "
             "st_get_noreopen(filedef)=%d",
             path, fd, hx(f), f != nullptr ? lx_file_name(f) : "", hx(f != nullptr ? f->include_once : nullptr),
             hx(guard), f != nullptr ? f->noreopen : 0);
}

}  // namespace

filedef* InsertFile(const char* path, int case_mode, int* out_handle, int fold_from) {
  *out_handle = -1;
  char buf[kPathBufSize];
  size_t n = std::strlen(path);
  // A candidate that does not fit the path buffer is not found.
  if (n >= sizeof buf) {
    trace_insert(path, -1, nullptr);
    return nullptr;
  }
  std::memcpy(buf, path, n + 1);
  if (case_mode != 0 && fold_from >= 0 && static_cast<size_t>(fold_from) <= n) fold_case(buf + fold_from, case_mode);
  if (MkAbsolute(buf, nullptr, false, glbOpt.keeplinks) == 0 || buf[0] == '\0') {
    trace_insert(path, -1, nullptr);
    return nullptr;
  }
  filedef* f = st_find_file(buf);
  bool refused = false;
  if (f != nullptr) {
    if (f->noreopen == 1) {
      *out_handle = kOnceOnlyRead;
    } else if (f->noreopen == 2 && f->include_once != nullptr) {
      defn* guard = st_get_macro(f->include_once);
      if (guard != nullptr && guard->body != nullptr) *out_handle = kGuardDefined;
    }
    if (*out_handle < -1) {
      trace_insert(buf, *out_handle, f);
      return f;
    }
    if (f->noreopen == 3) {
      trace_insert(buf, -1, f);
      return nullptr;
    }
    int fd = open_include_candidate(buf, allow_special_open, &refused);
    trace_insert(buf, fd, f);
    if (fd < 0) {
      if (refused)
        f->noreopen = 3;
      else
        msg_error("cannot reopen source file %s\n", buf);
      return nullptr;
    }
    *out_handle = fd;
    return f;
  }
  int fd = open_include_candidate(buf, allow_special_open, &refused);
  f = st_add_file(buf);
  trace_insert(buf, fd, f);
  if (fd < 0) {
    f->noreopen = 3;
    return nullptr;
  }
  *out_handle = fd;
  return f;
}

// Whether `file` is open at some level of the include stack.
static bool file_is_open(const filedef* file) {
  for (int depth = 0; depth <= nestcount && depth <= kMaxIncludeDepth; ++depth)
    if (lx_include_files[depth] == file) return true;
  return false;
}

filedef* try_include_dirs(PoolList* first, PoolList* second, const char* name, int case_mode, int* out_handle) {
  for (PoolList* list : {first, second}) {
    if (list == nullptr) continue;
    for (PoolNode* node = list->first; node != nullptr; node = node->next) {
      const char* dir = node->value.as<const char>();
      if (dir == nullptr) continue;
      std::string path = std::string(dir) + "/" + name;
      filedef* f = InsertFile(path.c_str(), case_mode, out_handle, static_cast<int>(std::strlen(dir)) + 1);
      if (f != nullptr) return f;
    }
  }
  return nullptr;
}

filedef* open_include(const char* name, PoolList* first, PoolList* second, int base_name, bool allow_special) {
  int case_mode = glbOpt.lc ? 1 : 0;
  int handle = -1;
  filedef* f = nullptr;
  const char* slash = std::strrchr(name, '/');
  allow_special_open = allow_special;
  // Every try is made with the -lc case mode, and once more in upper case
  // when -lc is on and the first try fails.
  auto direct = [&](const char* n) {
    filedef* r = InsertFile(n, case_mode, &handle);
    if (r == nullptr && case_mode > 0) r = InsertFile(n, -1, &handle);
    return r;
  };
  auto along = [&](const char* n, bool retry) {
    filedef* r = try_include_dirs(first, second, n, case_mode, &handle);
    if (r == nullptr && retry && case_mode > 0) r = try_include_dirs(first, second, n, -1, &handle);
    return r;
  };
  if (list_empty(second) || name[0] == '/') {
    f = direct(name);
    if (f == nullptr && base_name != 0 && slash != nullptr) f = direct(slash + 1);
  } else {
    f = along(name, true);
    const char* dot = std::strrchr(name, '.');
    if (f == nullptr && (dot == nullptr || std::strlen(dot + 1) >= 5)) {
      std::string with_h = std::string(name) + ".h";
      f = along(with_h.c_str(), true);
    }
    if (f == nullptr && base_name != 0 && slash != nullptr) f = along(slash + 1, false);
  }
  allow_special_open = false;
  if (f == nullptr) {
    msg_error("cannot find file \"%s\"", name);
    return nullptr;
  }
  if (handle < -1) {
    gen_include(f, 0, lx_token.pos.line + 1);
    return f;
  }
  if (include_refused(name, nestcount >= kMaxIncludeDepth, [f] { return file_is_open(f); })) {
    close(handle);
    return nullptr;
  }
  InputSource* s = push_input();
  s->is_file = true;
  s->buffer = alloc_block();
  if (readblock(handle) == 0) {
    close(handle);
    pop_input();
    msg_error("reading include file \"%s\"", name);
    return nullptr;
  }
  s->fd = handle;
  // A UTF-8 byte-order mark is no text of the file: its bytes are name
  // characters, and would begin the file's first name.
  _ipp = s->buffer + utf8_bom_length(s->buffer, s->count);
  ipp_limit = _ipp;
  EnteringFile(f);
  return f;
}

void CloseInput() {
  InputSource* s = cur_input;
  if (s != nullptr && s->is_file) leave_file(s, "CloseInput");
  pop_input();
  point_at_empty();
}

void input_reset() {
  while (cur_input != nullptr) {
    InputSource* s = cur_input;
    if (s->fd >= 0) close(s->fd);
    s->fd = -1;
    release_block(s);
    cur_input = s->prev;
  }
  point_at_empty();
}

// ---- skippers ----

namespace {

// Steps over the comment text ahead that holds nothing the comment readers
// look at (no line end, no NUL that ends a block, and in a block comment no
// '*' or '/'), counting the columns lx_getc would count: comments are a
// good part of every source, and one character at a time was a sixth of
// reading java.base.
void skip_plain_comment_text(bool block) {
  if (!lx_in_file_input()) return;
  char* p = _ipp;
  for (;;) {
    int c = static_cast<signed char>(*p);
    if (c == 0 || char_class(c) == CC_NEWLINE || (block && (c == '*' || c == '/'))) break;
    ++p;
  }
  lx_pos.column += static_cast<int32_t>(p - _ipp);
  _ipp = p;
}

}  // namespace

void skipcomment() {
  ++skip_depth;
  int first_line = lx_pos.line;
  InputSource* source = cur_input;
  int depth = 0;
  lx_line_has_comment = 1;
  int c = lx_getc();
  for (;;) {
    if (c == kEndOfInput) {
      // Inside skipline the end of an included file reads as the end of
      // input: the comment ends with that file.
      if (nestcount > 0 && lx_file_ended(source))
        lx_finish_file();
      else
        msg_warning("premature end of file in C comment", 0);
      break;
    }
    if (char_class(c) == CC_NEWLINE) {
      lx_newline_seen = 1;
      if (c == '\n') lx_newline();
      lx_line_has_comment = 1;
      // A comment left open in an included file ends with that file.
      if (nestcount > 0 && lx_file_ended(source)) {
        lx_finish_file();
        break;
      }
      skip_plain_comment_text(true);
      c = lx_getc();
      continue;
    }
    if (c == '*') {
      c = lx_getc();
      if (c != '/') continue;
      if (depth == 0) break;
      --depth;
    } else if (c == '/') {
      c = lx_getc();
      if (c != '*' || !glbOpt.nestcom) continue;
      ++depth;
    }
    skip_plain_comment_text(true);
    c = lx_getc();
  }
  --skip_depth;
  lx_newline_seen = 1;
  if (tr(0x4100) || tr(TR_GENERAL))
    trace_line("Skipping C comment from line %d to line %d col %d", first_line, lx_pos.line, lx_pos.column);
}

int skipCPPcomment() {
  lx_line_has_comment = 1;
  for (;;) {
    skip_plain_comment_text(false);
    int c = lx_getc();
    if (c == kEndOfInput) {
      lx_newline_seen = 1;
      return kEndOfInput;
    }
    if (char_class(c) == CC_NEWLINE) {
      lx_newline_seen = 1;
      return '\n';
    }
  }
}

namespace {

enum class BlankMode { plain, newlines, continuation };

int skip_blanks_in(int c, BlankMode mode) {
  for (;;) {
    while (char_class(c) == CC_BLANK) c = lx_getc();
    if (c == '/') {
      int d = lx_getc();
      if (d == '*') {
        skipcomment();
        c = lx_getc();
        continue;
      }
      if (d == '/') {
        int end = skipCPPcomment();
        if (mode != BlankMode::newlines || end == kEndOfInput) return end;
        lx_newline();
        c = ' ';
        continue;
      }
      lx_ungetc();
      return '/';
    }
    if (mode == BlankMode::newlines && char_class(c) == CC_NEWLINE) {
      if (c == '\n') lx_newline();
      c = lx_getc();
      continue;
    }
    if (mode == BlankMode::continuation && c == '\\') {
      int d = lx_getc();
      if (char_class(d) == CC_NEWLINE) {
        if (d == '\n') lx_newline();
        c = lx_getc();
        continue;
      }
      lx_ungetc();
      return '\\';
    }
    return c;
  }
}

}  // namespace

int skip_blanks(int c) { return skip_blanks_in(c, BlankMode::plain); }
int skip_blanks_nl(int c) { return skip_blanks_in(c, BlankMode::newlines); }
int skip_blanks_cont(int c) { return skip_blanks_in(c, BlankMode::continuation); }

void skipline() {
  lx_skipping_line = 1;
  InputSource* source = cur_input;
  int c = lx_getc();
  for (;;) {
    // A comment or literal that ran to the end of the file ends the line.
    if (lx_file_ended(source) && c != kEndOfInput && cur_input != source) {
      lx_ungetc();
      break;
    }
    if (c == kEndOfInput) {
      if (nestcount > 0) msg_error("unexpected EOF while skipping text", 0);
      lx_ungetc();
      break;
    }
    if (char_class(c) == CC_NEWLINE) {
      if (c == '\n') lx_newline();
      break;
    }
    if (c == '"') {
      lx_skip_literal('"');
    } else if (c == '/') {
      int d = lx_getc();
      if (d == '*') {
        skipcomment();
      } else if (d == '/') {
        if (skipCPPcomment() == '\n') {
          lx_newline();
          break;
        }
        c = kEndOfInput;
        continue;
      } else {
        c = d;
        continue;
      }
    } else if (c == '\\') {
      int d = lx_getc();
      if (d == '\n') {
        lx_newline();
      } else {
        c = d;
        continue;
      }
    }
    c = lx_getc();
  }
  lx_skipping_line = 0;
}

}  // namespace jv
