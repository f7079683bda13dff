// The input-source stack and the reader behind next_char.
//
// A file source owns one heap read block (kept for the next file when the
// file is left): a carry-over area of 9 bytes and a text area. readblock
// fills the text area with one system read, narrows UTF-16 data, drops the
// CR of every CR LF pair and ends the data with a NUL.
// A byte that cannot be judged before the next block is known (the odd byte
// of a UTF-16 unit, a CR that may precede an LF) is kept back in the source
// and joined with the next block. loadbuf runs whenever next_char meets a
// NUL; it is the only place where blocks, sources and files change.
#include "input.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "diag.h"
#include "token.h"
#include "file_track.h"
#include "lexer_hooks.h"
#include "pool.h"
#include "source_files.h"
#include "streams.h"

// The read block: the carry-over area directly before the text area, so that
// characters of the previous block can be put back across a refill. One byte
// in front of the data is reserved for a kept-back CR; the tail leaves room
// for the terminating NUL.
struct ReadBlock {
  ReadBlock* next_spare;  // while the block waits in spare_blocks
  char area[kCarryOver + 1 + kReadBlockSize + 8];
  char* text() { return area + kCarryOver; }
};

namespace {
// Blocks of files that have been left, kept for the next file. A compilation
// opens hundreds of headers, and a fresh 256 KB block costs clearing and
// page faults every time. Files nest, so the spares never outnumber the
// deepest include nesting seen. A block is always filled by a read before
// it is read, so a spare needs no clearing.
ReadBlock* spare_blocks = nullptr;

// Records of sources that have been popped, kept for the next push. Every
// macro expansion and every include pushes a source; without reuse a file
// that includes a header a million times, or expands a million macros,
// grows by a record each time. The records are pool memory, so the list is
// only valid within the pool generation it was filled in.
InputSource* spare_sources = nullptr;
uint64_t spare_generation = 0;
uint64_t next_serial = 0;

void release_source(InputSource* s) {
  if (pool_released_since(spare_generation)) spare_sources = nullptr;
  s->prev = spare_sources;
  spare_sources = s;
}

InputSource* take_source() {
  if (pool_released_since(spare_generation)) spare_sources = nullptr;
  InputSource* s = spare_sources;
  if (!s) return static_cast<InputSource*>(pool_alloc(sizeof(InputSource)));
  spare_sources = s->prev;
  *s = InputSource{};
  return s;
}

void release_read_block(ReadBlock* b) {
  b->next_spare = spare_blocks;
  spare_blocks = b;
}
// What _ipp points at when no data is left: reading it meets a NUL at once.
char empty_text[1] = {0};

void point_at_empty() {
  _ipp = empty_text;
  ipp_floor = empty_text;
}

InputPos current_pos() {
  return InputPos{LineNumber, lx_column, lx_filename, WorkingDir, lx_codelines, lx_commentlines};
}

void restore_pos(const InputPos& p) {
  LineNumber = p.line;
  lx_column = p.column;
  lx_filename = p.file_name;
  WorkingDir = p.working_dir;
  lx_codelines = p.code_lines;
  lx_commentlines = p.comment_lines;
}

}  // namespace

char* _ipp = empty_text;
char* ipp_floor = empty_text;
int32_t LineNumber = 0;
int32_t lx_column = 0;
const char* lx_filename = nullptr;
const char* WorkingDir = nullptr;
int32_t lx_codelines = 0;
int32_t lx_commentlines = 0;
InputSource* cur_input = nullptr;
int32_t skip_depth = 0;
int32_t lx_linemode = 0;
int32_t line_has_comment = 0;
int32_t nestcount = -1;
int32_t svnestlevel[kMaxIncludeDepth] = {};
int32_t nestlevel = -1;

InputSource* push_input() {
  if (cur_input) {
    cur_input->saved_ipp = _ipp;
    cur_input->saved_pos = current_pos();
  }
  InputSource* s = take_source();
  s->serial = ++next_serial;
  s->prev = cur_input;
  s->last_char = '\n';
  s->encoding = ENC_BYTES;
  s->kind = SourceKind::text;
  s->fd = -1;
  s->text_mark = kNoTextMark;
  s->unread = -1;
  cur_input = s;
  return s;
}

int pop_input() {
  InputSource* top = cur_input;
  if (!top) return 0;
  if (top->kind == SourceKind::file && top->block) {
    release_read_block(top->block);
    top->block = nullptr;
  }
  cur_input = top->prev;
  release_source(top);
  if (!cur_input) return 0;
  _ipp = cur_input->saved_ipp;
  ipp_floor = _ipp;
  restore_pos(cur_input->saved_pos);
  return 1;
}

int InsertText(char* text, int length) {
  if (maint_bit(9)) trace_line("InsertText: %s", text);
  InputSource* s = push_input();
  s->kind = SourceKind::text;
  s->text = text;
  s->length = length;
  _ipp = text;
  ipp_floor = text;
  return 1;
}

int narrow_utf16(char* buffer, int length, bool big_endian) {
  int units = length / 2;
  int pick = big_endian ? 1 : 0;
  for (int i = 0; i < units; ++i) buffer[i] = buffer[2 * i + pick];
  buffer[units] = 0;
  return units;
}

namespace {

// Where the raw data (with a held UTF-16 byte first) starts in the text
// area: after the held CR, which goes to text[0], else at text[0] itself, so
// that the bytes of a file read as they are stay where the read put them
// (moving every block down by one byte was a copy of all input).
int raw_start(const InputSource* s) { return s->held_cr ? 1 : 0; }

// Reads once into the raw area after the held UTF-16 byte; retries only an
// interrupted read. Returns the number of bytes in the raw area (held byte
// included) or -1; *eof tells whether the read found the end of the file.
long read_raw(InputSource* s, int fd, bool* eof) {
  char* raw = s->block->text() + raw_start(s);
  int held = s->held_raw_count;
  if (held) raw[0] = s->held_raw;
  s->held_raw_count = 0;
  long n = 0;
  // A header is read in one block; the read that would find its end costs a
  // system call per header. (With the reader's trace on, it is made, so
  // that the trace shows it.)
  const bool end_known = s->unread == 0 && !maint_bit(7);
  if (!end_known) {
    do {
      n = read(fd, raw + held, static_cast<size_t>(kReadBlockSize - held));
    } while (n < 0 && errno == EINTR);
  }
  if (n > 0 && s->unread >= 0) s->unread = n <= s->unread ? s->unread - n : -1;
  if (maint_bit(7))
    trace_line("input:readblock fd=%x len=%d last_char=%x", static_cast<unsigned>(fd),
               static_cast<int>(n), n > 0 ? static_cast<unsigned char>(raw[held + n - 1]) : 0u);
  if (n < 0) return -1;
  *eof = n == 0;
  return held + n;
}

// Turns `raw_len` raw bytes (starting `skip` bytes into the raw area) into
// the prepared data at the start of the text area; returns its length. At
// the end of the file (`eof`) nothing is kept back.
int prepare_block(InputSource* s, long raw_len, int skip, bool eof) {
  char* text = s->block->text();
  char* raw = text + raw_start(s) + skip;
  long avail = raw_len - skip;
  if (avail < 0) avail = 0;
  int out = 0;
  if (s->held_cr) text[out++] = '\r';
  s->held_cr = false;
  if (s->encoding == ENC_UTF16LE || s->encoding == ENC_UTF16BE) {
    long units = avail / 2;
    int pick = s->encoding == ENC_UTF16BE ? 1 : 0;
    for (long i = 0; i < units; ++i) text[out++] = raw[2 * i + pick];
    if ((avail & 1) && !eof) {
      s->held_raw = raw[avail - 1];
      s->held_raw_count = 1;
    }
  } else {
    // The data only ever moves down (out is the raw offset), and only past
    // a byte-order mark.
    if (raw != text + out) memmove(text + out, raw, static_cast<size_t>(avail));
    out += static_cast<int>(avail);
  }
  // CR LF becomes LF; a CR at the end waits for the next block.
  bool held = false;
  int w = fold_cr_lf(text, out, eof, &held);
  s->held_cr = held;
  return w;
}

// The body of readblock; `first` says that the block is the file's first,
// whose byte-order mark decides the encoding (the mark itself is dropped).
// Returns 1, or 0 on a read error.
int fill_block(InputSource* s, int fd, bool first) {
  ++s->blocks_read;
  if (s->last_char == LX_EOI) {
    s->length = 0;
    s->text[0] = 0;
    s->last_char = '\n';
    return 1;
  }
  int len = 0;
  bool eof = false;
  // A block that holds nothing after the kept-back bytes is read again, so
  // that an empty buffer always means the end of the file.
  while (len == 0 && !eof) {
    long raw_len = read_raw(s, fd, &eof);
    if (raw_len < 0) return 0;
    int skip = 0;
    if (first) {
      const char* raw = s->block->text() + raw_start(s);
      const auto* b = reinterpret_cast<const unsigned char*>(raw);
      skip = utf8_bom_length(raw, raw_len);
      if (skip == 0 && raw_len >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        skip = 2;
        s->encoding = ENC_UTF16LE;
      } else if (skip == 0 && raw_len >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        skip = 2;
        s->encoding = ENC_UTF16BE;
      }
      first = false;
    }
    len = prepare_block(s, raw_len, skip, eof);
  }
  if (len == 0) {
    // End of the file. A file whose last character is not a line end gets
    // one artificial LF, marked so that the next refill reports the end.
    if (char_class(static_cast<signed char>(s->last_char)) != CC_NEWLINE) {
      s->text[0] = '\n';
      s->text[1] = 0;
      s->length = 1;
      s->last_char = LX_EOI;
    } else {
      s->text[0] = 0;
      s->length = 0;
    }
    return 1;
  }
  unsigned char last = static_cast<unsigned char>(s->text[len - 1]);
  // A real 0xFD byte must not be taken for the artificial-newline mark.
  s->last_char = last == LX_EOI ? '?' : last;
  s->text[len] = 0;
  s->length = len;
  return 1;
}

}  // namespace

int readblock(int fd) { return fill_block(cur_input, fd, false); }

// open_include's first read of a new file source; handles the byte-order
// mark. Declared in include_open.cpp's translation unit through this name.
int readblock_first(int fd) { return fill_block(cur_input, fd, true); }

ReadBlock* new_read_block() {
  ReadBlock* b = spare_blocks;
  if (!b) return static_cast<ReadBlock*>(xmalloc(sizeof(ReadBlock)));
  spare_blocks = b->next_spare;
  return b;
}
char* read_block_text(ReadBlock* b) { return b->text(); }

namespace {

// The end of a file source that has been read to its end: report what the
// file left open, leave it, close it.
void leave_file(InputSource* s) {
  if (maint_bit(14) || maint_bit(2))
    trace_line("loadbuf: leaving file=%s line=%d nestlevel=%d nestcount=%d",
               lx_token.pos.file ? lx_file_name(lx_token.pos.file) : "???", LineNumber,
               nestlevel, nestcount);
  // A conditional left open is reported for every file, the main source
  // included: its false branch ran to the end of the file, and without the
  // report a run that lost the rest of its main source would say "0 errors".
  // It stands where the #endif is missing, at the file's end.
  if (nestcount >= 0 && nestlevel > file_entry_level())
    msg_error_at("missing #endif", 0, s->file, LineNumber, 0);
  else if (nestcount > 0 && skip_depth != 0)
    msg_error("unexpected EOF", 0);
  if (nestcount >= 0 && nestcount < kMaxIncludeDepth) nestlevel = svnestlevel[nestcount];
  --nestcount;
  int below_line = s->prev ? s->prev->saved_pos.line : 0;
  LeavingFile(s->file, below_line);
}

}  // namespace

int loadbuf() {
  for (;;) {
    InputSource* s = cur_input;
    if (!s) {
      point_at_empty();
      return LX_EOI;
    }
    if (!s->at_end) {
      if (_ipp <= s->text + s->length) return 0;  // a NUL byte of the data
      if (s->kind == SourceKind::file && s->length > 0) {
        // Keep the last bytes readable in front of the new data.
        int keep = s->length < kCarryOver ? s->length : kCarryOver;
        memcpy(s->text - keep, s->text + s->length - keep, static_cast<size_t>(keep));
        if (readblock(s->fd) && s->length > 0) {
          _ipp = s->text;
          ipp_floor = s->text - keep;
          // next_char counted the column for the NUL that ended the block;
          // that count stands for this character.
          return static_cast<signed char>(*_ipp++);
        }
      }
      s->at_end = true;
      if (s->kind == SourceKind::file) {
        point_at_empty();
        if (lx_linemode) return LX_EOI;
        // One extra line end lets the scanner finish the file's last line;
        // the newline counter raises LineNumber again.
        --LineNumber;
        return '\n';
      }
      if (s->kind == SourceKind::expansion && lx_hooks.mark_expansion_done)
        lx_hooks.mark_expansion_done();
    } else if (s->kind == SourceKind::file) {
      leave_file(s);
    }
    if (s->kind == SourceKind::file && s->fd >= 0) {
      close(s->fd);
      s->fd = -1;
    }
    if (!pop_input()) {
      point_at_empty();
      return LX_EOI;
    }
    if (*_ipp != 0) {
      ++lx_column;
      return static_cast<signed char>(*_ipp++);
    }
    ++_ipp;  // step over the NUL, as next_char would have
  }
}

void trace_line(int c) {
  char line[100];
  int n = 0;
  for (const char* p = _ipp; n < 99 && *p && *p != '\n'; ++p) line[n++] = *p;
  line[n] = 0;
  if (n == 0) return;
  trace_line("Line line=%d:%c%s", LineNumber, c, line);
}

void input_reset() {
  while (cur_input) {
    if (cur_input->kind == SourceKind::file && cur_input->fd >= 0) {
      close(cur_input->fd);
      cur_input->fd = -1;
    }
    InputSource* s = cur_input;
    if (s->kind == SourceKind::file && s->block) release_read_block(s->block);
    s->block = nullptr;
    cur_input = s->prev;
  }
  point_at_empty();
}
