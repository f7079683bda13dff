// Character input: the lowest layer of the C/C++ front end.
//
// A stack of input sources delivers the source text one character at a time.
// A source is a file (read in blocks of 256 KB) or a text held in memory (a
// macro expansion, a definition from the command line). Every buffer ends in
// a NUL; the per-character path is one load, one increment and one test, and
// everything else happens in loadbuf when a NUL is met: a NUL inside the data
// reads as 0, the end of a block refills it, the end of a file leaves it
// (reporting open conditionals), and the end of all input reads as LX_EOI.
//
// Characters are signed byte values. A character that was read ahead and not
// used is put back with unget_char, never below ipp_floor: the start of the
// current text, or up to 9 bytes before a refilled file buffer (the carry-over
// of the previous block's last bytes).
//
// CR LF is read as one line end: the reader drops a CR that stands right
// before an LF, so every later layer sees LF only and line numbers of CR LF
// files equal those of LF files. UTF-16 files (recognised by their byte-order
// mark) are narrowed to one byte per unit as they are read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "char_tables.h"
#include "file_chains.h"  // st_hash_step
#include "token.h"
#include "source_files.h"

struct filedef;
struct PoolList;

constexpr int kReadBlockSize = 262144;
constexpr int kCarryOver = 9;
// Include depth at which a further include is refused (levels 0 to 59).
constexpr int kMaxIncludeDepth = 60;

enum class SourceKind : uint8_t {
  file,       // an open file
  text,       // a text pushed with InsertText
  expansion,  // a text the macro expander pushed; loadbuf reports its end
};

// Encodings of a file source.
enum : uint8_t { ENC_BYTES = 0, ENC_UTF16LE = 5, ENC_UTF16BE = 6 };

// The six position words of the reader, saved in a source while a source
// above it is read.
struct InputPos {
  int32_t line;
  int32_t column;
  const char* file_name;
  const char* working_dir;
  int32_t code_lines;
  int32_t comment_lines;
};

struct ReadBlock;

struct InputSource {
  InputSource* prev;     // the source below; null for the bottom one
  int32_t length;        // bytes in the buffer, or the text's length
  char* text;            // the current buffer, or the text
  char* saved_ipp;       // read pointer while a source above is read
  InputPos saved_pos;
  SourceKind kind;
  int fd;                // file sources only
  filedef* file;         // file sources only
  bool at_end;           // data exhausted / text ended
  uint8_t last_char;     // last byte delivered by the file; LX_EOI after the
                         // artificial final newline
  uint8_t encoding;      // ENC_*
  ReadBlock* block;      // file sources only: the buffer memory
  // Bytes kept back at a block end, to be joined with the next block: an odd
  // byte of a UTF-16 unit, and a CR that may be the first half of CR LF.
  uint8_t held_raw_count;
  char held_raw;
  bool held_cr;
  // Blocks read into the buffer so far: a reader that looks back into the
  // buffer can tell whether its contents were replaced in between.
  uint32_t blocks_read;
  // File sources: bytes of a regular file not read yet, counted down from
  // its size at the opening; -1 when not known (or the file grew). At 0 the
  // end is known without the read that would answer nothing.
  int64_t unread;
  // Records of left sources are reused, so an address does not tell two
  // sources apart over time; this number, given at each push, does.
  uint64_t serial;
  // Expansion sources whose text the expander took from its stack of texts:
  // where that text began (the expander's own numbering), so that leaving
  // the source gives the room back; kNoTextMark for every other source.
  uint64_t text_mark;
  // Expansion sources: the place in the file text that the expansion stands
  // for: the call's name when it was read from the file, else the place of
  // the expansion it was read from. A macro used inside the expansion is
  // recorded there, not at a column counted in the expanded text.
  SourcePos anchor;
  // Expansion sources: the last line the text's line ends may count up to,
  // the line where the call ended in the source below. An argument's line
  // ends are in the text once per use of its parameter, and the ends of an
  // argument read from an expansion were counted there already; counting
  // them again would put tokens on lines past the call, or past the file.
  int32_t last_line;
};
constexpr uint64_t kNoTextMark = ~uint64_t{0};

// ---- reader state ----
extern char* _ipp;
extern char* ipp_floor;
extern int32_t LineNumber;
extern int32_t lx_column;
extern const char* lx_filename;    // name of the current file
extern const char* WorkingDir;     // directory of the current file
extern int32_t lx_codelines;       // code lines of the current file
extern int32_t lx_commentlines;    // comment lines of the current file
extern InputSource* cur_input;
extern int32_t skip_depth;         // raised while comments/blocks are skipped
extern int32_t lx_linemode;        // line ends are visible (skipline, asm bodies)
extern int32_t line_has_comment;
extern int32_t nestcount;          // include depth: -1 before the first file
extern int32_t svnestlevel[kMaxIncludeDepth];  // nestlevel when each file was entered
// The innermost open conditional (-1 when none); the conditional directives
// move it, the reader restores it when a file ends.
extern int32_t nestlevel;
// The conditional level at which the current file was entered: levels above
// it belong to the file.
inline int file_entry_level() {
  return nestcount >= 0 && nestcount < kMaxIncludeDepth ? svnestlevel[nestcount] : -1;
}

int loadbuf();

// The current source is a macro's expansion text.
inline bool in_expansion_text() { return cur_input && cur_input->kind == SourceKind::expansion; }

inline int next_char() {
  ++lx_column;
  int c = static_cast<signed char>(*_ipp++);
  return c != 0 ? c : loadbuf();
}

// Takes the run of name characters at the read pointer straight from the
// buffer, storing them at `out` while it is below `out_end` and adding each
// to the djb2 `hash` (st_hash_step); advances `out`, the read pointer and
// the column. A run of name characters holds no NUL, so it ends no text or
// block: none of the per-character checks of next_char can apply inside it.
// The character that ends the run (or a name character met at `out_end`) is
// left to be read.
inline void take_name_run(char*& out, const char* out_end, uint32_t& hash) {
  const char* p = _ipp;
  char* o = out;
  uint32_t h = hash;
  // Indexed by the signed byte itself, which saves the offset per byte.
  const uint32_t* const flags = char_flags_table.data() + 128;
  while (o < out_end) {
    const signed char b = static_cast<signed char>(*p);
    if (!(flags[static_cast<ptrdiff_t>(b)] & CF_IDENT)) break;
    *o++ = b;
    h = st_hash_step(h, static_cast<char>(b));
    ++p;
  }
  lx_column += static_cast<int32_t>(p - _ipp);
  _ipp = const_cast<char*>(p);
  out = o;
  hash = h;
}

inline void unget_char() {
  if (_ipp > ipp_floor) {
    --_ipp;
    if (lx_column > 0) --lx_column;
  }
}

// ---- sources ----
InputSource* push_input();
int pop_input();
// Pushes `text` (`length` bytes, NUL-terminated, writable memory that lives
// until the source is popped) as a text source.
int InsertText(char* text, int length);
// Refills the top file source's buffer: 1 on success, 0 on a read error.
int readblock(int fd);
// Narrows `length` bytes of UTF-16 at `buffer` in place to one byte per unit
// (little-endian keeps the first byte of each pair); returns the new length.
int narrow_utf16(char* buffer, int length, bool big_endian);
// "TRACE:Line line=%d:%c%s" with up to 99 characters of the current line.
void trace_line(int c);
// Drops every source (closing files, freeing buffers): reads give LX_EOI.
void input_reset();

// ---- include opener ----

// open_include flags.
enum : int {
  OI_QUIET = 1,          // no message when the file is not found
  OI_FORCE = 2,          // try again a file whose earlier opening failed
  OI_ALLOW_SPECIAL = 4,  // the direct name may be a FIFO or device (a source
                         // named on the command line); candidates found along
                         // include lists must be regular files
};

// InsertFile's out-descriptor values for a refused file.
constexpr int kOnceOnlyRead = -999;
constexpr int kGuardDefined = -998;
constexpr int kEarlierFailure = -1;

filedef* open_include(const char* name, PoolList* list1, PoolList* list2, PoolList* list3,
                      int base_retry, int flags);
// One attempt at one candidate path. `fold_from` is the offset in `path` from
// which case mode folds (the part after an include directory).
filedef* InsertFile(int case_mode, const char* path, int force, int* out_fd,
                    int fold_from = 0, bool allow_special = false);
// Drops the remembered absolute forms of include candidates: at the start of
// a compilation and when the current directory changes.
void forget_absolute_candidates();
filedef* try_include_dirs(PoolList* list1, PoolList* list2, PoolList* list3, const char* name,
                          int case_mode, int* out_fd);

// ---- skippers ----
// Each takes the current character (where it has one) and returns the first
// character it does not skip.
void skipcomment();
// Mode 0 plain, 1 from the scanner (answers tok::TKN_ASM for the assembler
// marker comment), 2 inside a #define body (stops at a line continuation).
int skipCPPcomment(int mode);
int skip_blanks(int c);
int skip_blanks_nl(int c);
int skip_blanks_at(int c);
int skip_blanks_cont(int c);
void skipline();
