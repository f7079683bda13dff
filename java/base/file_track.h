// The line and file bookkeeping of velmor-java's token layer: the per-line
// flags and counters, the include stack, entering and leaving files (the
// writer's file, end-of-file and include records), and the opening of a
// source.
#pragma once

#include <cstdint>

#include "input.h"
#include "symtab.h"

namespace jv {

// Per-line flags, cleared at every newline.
extern int32_t lx_line_has_token;
extern int32_t lx_line_has_comment;
extern int32_t lx_line_has_directive;
// Set after every newline: a '#' starts a directive only while it is set.
extern int32_t lx_bol;
// Lines that hold code.
extern int32_t lx_stmt_lines;
// The include stack: the file record of each level 0..nestcount.
extern filedef* lx_include_files[kMaxIncludeDepth + 1];
// The file the scanner reads now (the current token may be an older one
// when tokens were peeked).
extern filedef* lx_cur_file;
// The source lx_open_source opened (null after a failed open).
extern filedef* lx_main_source;

// lx_pos for a new file: line 1, column 0, the name, both counters 0.
void reset_input_pos(const char* name);
// Line bookkeeping at a newline; answers 0.
int lx_newline();
void EnteringFile(filedef* file);
void LeavingFile(int line);
int file_on_stack(const filedef* file);
// Skips a literal whose opening `quote` was read; answers the character
// before the closing quote, or 0 at the end of input.
int lx_skip_literal(int quote);
// Opens a Java source (see file_track.cpp).
filedef* lx_open_source(const char* name, int mode, char kind);
// The writer's system-file test (both writers', shared/vdb/file_written.h):
// without -nosys every file is a user file; with it, a file below a system
// include directory (compared without regard to case) is a system file; a
// file whose name holds a quote or a control character is never written.
// The answer is kept in the file's flags (0x800 not written, 1 checked).
int file_is_system(filedef* file, const char* path);
// The start of an invocation for the input layers: no sources, depths -1.
void lx_reset_input_layers();

}  // namespace jv
