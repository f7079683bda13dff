// The character input of velmor-java: the stack of input sources (files,
// and texts of macro expansion), the include search, and the skippers of
// comments, blanks and the rest of a line.
//
// Characters are delivered as signed bytes (-128..127); the end of all input
// reads as kEndOfInput (253), which no data byte can be. A file is read in
// blocks of 131,072 bytes into a data area behind a margin of 49 bytes: before
// a refill the last bytes of the previous block are copied into the margin,
// so that characters read just before the refill can still be pushed back.
// CR LF pairs read as one LF (a pair split between two blocks too); a CR
// alone stays a line-end character. Every file ends with one extra line end
// that does not count as a line.
#pragma once

#include <cstdint>

#include "char_class.h"
#include "pool.h"
#include "symtab.h"

namespace jv {

constexpr int kBlockData = 131072;
constexpr int kBlockMargin = 49;
// An include met at this depth is refused: levels 0 to 59 are read.
constexpr int kMaxIncludeDepth = 59;
// The out handles of InsertFile for a file that is not read again.
constexpr int kOnceOnlyRead = -999;
constexpr int kGuardDefined = -998;

// The input position, saved and restored with every source.
struct LxPos {
  int32_t line;          // from 1
  int32_t column;        // 0-based; counted only in file input
  const char* file_name; // the current file's name
  const char* dir;       // the current file's directory
  int32_t codelines;     // code lines of the current file
  int32_t commentlines;  // comment lines of the current file
};
extern LxPos lx_pos;

struct InputSource {
  InputSource* prev;
  int32_t count;       // bytes in the buffer
  char* buffer;        // the data (a file's current block, or the text)
  char* saved_ipp;     // the read pointer while a source above is read
  char* saved_limit;   // the pushback limit likewise
  LxPos saved_pos;
  int fd;              // a file source's descriptor, -1 for a text
  bool is_file;
  bool expansion;      // a text that macro expansion pushed: its backquotes are markers
  bool at_end;         // the end of the source's data was reached
  uint8_t last_char;   // the last byte read, '\n' at first; 253 after the extra line end
  bool held_cr;        // a CR at a block end waits for the next block
  char* block;         // a file source's heap block (margin + data + NUL)
};

extern char* _ipp;        // the read pointer
extern char* ipp_limit;   // the lowest address a character may be pushed back to
extern InputSource* cur_input;
extern int32_t skip_depth;        // raised while a comment or a false block is skipped
extern int32_t lx_skipping_line;  // set while skipline runs
extern int32_t lx_newline_seen;
// The include depth (-1 before the first file, 0 for the main source) and
// the #if nesting depth (-1 outside every conditional), with the depth at
// which each include level was entered.
extern int32_t nestcount;
extern int32_t nestlevel;
extern int32_t svnestlevel[kMaxIncludeDepth + 1];

int loadbuf();

inline bool lx_in_file_input() { return cur_input == nullptr || cur_input->is_file; }

// Reads one character.
inline int lx_getc() {
  if (lx_in_file_input()) ++lx_pos.column;
  int c = static_cast<signed char>(*_ipp++);
  return c != 0 ? c : loadbuf();
}

// Pushes the last character back (never below the pushback limit).
inline void lx_ungetc() {
  if (_ipp > ipp_limit) {
    --_ipp;
    if (lx_in_file_input() && lx_pos.column > 0) --lx_pos.column;
  }
}

// ---- sources ----
InputSource* push_input();
int pop_input();
char* alloc_block();
int readblock(int fd);
// Pushes `length` bytes of `text` (NUL-terminated; kept until popped).
int InsertText(char* text, int length);
// One include candidate (see input.cpp); *out_handle gets the descriptor,
// kOnceOnlyRead, kGuardDefined, or -1.
filedef* InsertFile(const char* path, int case_mode, int* out_handle, int fold_from = 0);
filedef* try_include_dirs(PoolList* first, PoolList* second, const char* name, int case_mode, int* out_handle);
// Finds `name` along the lists and pushes it as the new source; the file
// record, or null. `allow_special`: the main source, which may be a FIFO.
filedef* open_include(const char* name, PoolList* first, PoolList* second, int base_name, bool allow_special = false);
void CloseInput();
// Drops every source; reads then give the end of input.
void input_reset();

// ---- skippers ----
void skipcomment();
int skipCPPcomment();
int skip_blanks(int c);
int skip_blanks_nl(int c);
int skip_blanks_cont(int c);
void skipline();

// Whether `source` is a file whose data has ended (its extra line end was
// read): a skip that began in it stops there.
inline bool lx_file_ended(const InputSource* source) {
  return source != nullptr && source->is_file && source->at_end;
}
// Leaves the ended file at the top (its end reports run now) and puts the
// includer's next character back.
void lx_finish_file();

}  // namespace jv
