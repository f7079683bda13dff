// File tracking beside the scanner: the include stack, entering and leaving
// files (reported to the database writer, with include-guard detection),
// the counting of line ends with the code-line and comment-line metrics, and
// the skipping of string and character literals.
#pragma once

#include <cstdint>

#include "input.h"

struct filedef;
struct TokenRecord;

// The include stack: entry i is the file entered at include depth i; the top
// is entry nestcount (input.h).
extern filedef* lx_filestack[kMaxIncludeDepth];
// The file the current parse started from.
extern filedef* lx_mainfile;

// Line flags, all cleared by lx_newline.
extern int32_t line_has_code;       // a token was produced on the line
extern int32_t line_has_directive;  // a directive was executed on the line
// (line_has_comment lives with the comment skippers in input.h.)

extern int32_t lx_skipping;    // a conditional block is being skipped: no line marking
extern int32_t fct_linecount;  // code lines of the function body being read
extern int32_t lx_linestart;   // the scanner stands at a line start

// Sets the reader's position to line 1, column 0 of file `name` and zeroes
// the code-line and comment-line counters.
void reset_input_pos(const char* name);
// 1 when `file` is one of the entries 0..nestcount of the include stack.
int file_on_stack(const filedef* file);
// Called by the include opener after it has pushed a newly opened file.
void EnteringFile(filedef* file);
// Called by the reader at the end of a file, before its source is popped;
// a null `file` means the current token's file; `arg` goes to gen_include.
void LeavingFile(filedef* file, int arg);
// Called for every token a consumer of the token stream takes (the parser,
// the token dumper): a token of a header's own text after the #endif of its
// include guard means the guard does not cover the whole file, so a second
// inclusion must read it again.
void lx_end_guard_after_endif(const TokenRecord& t);
// Called wherever a line end is consumed.
void lx_newline();
// Skips a literal whose opening quote has been read. Returns the last
// character inside it (the quote for an empty literal), or 0 at the end of
// input; the input then stands after the closing quote and any suffix.
int lx_skip_literal(int quote, filedef* file, int32_t line, int32_t column);
