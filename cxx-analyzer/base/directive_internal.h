// Helpers shared by the directive handlers (directives.cpp, conditionals.cpp,
// pragmas.cpp, macro_define.cpp, include_directives.cpp); not for use
// outside them.
#pragma once

#include "file_track.h"
#include "input.h"
#include "macro_body.h"
#include "streams.h"
#include "symtab.h"
#include "token.h"

struct filedef;

// The file the current token belongs to: statement counts, guard marks and
// messages all refer to it.
inline filedef* dir_current_file() { return lx_token.pos.file; }

// Trace bits of the conditional handlers.
inline bool dir_trace_cond() { return maint_bit(14) || maint_bit(2); }

// "Skip the rest of the line" after a token whose code was `code`: nothing
// when that token, or the reading of it, already consumed the line end;
// otherwise the rest of the line is skipped and its end counted.
void dir_skip_after_token(int code);
// "Put back and skip the line" after the character `c` was read: a line end
// is counted, the end of input left alone, anything else put back and the
// line skipped.
void dir_skip_after_char(int c);

// Whether the body of `macro` is in use by the expander: its expansion is
// being read, or the arguments of a call are being collected. Replacing or
// detaching such a body is refused.
inline bool dir_macro_in_use(const defn* macro) {
  return macro && macro->body && macro_flags_in_use(macro->body->flags);
}

// Watches the include depth while whole lines are skipped: once the file in
// which the skipping started has been left, its includer's lines must not
// be skipped any more.
struct FileWatch {
  int depth = nestcount;
  bool left() const { return nestcount < depth; }
};

// Reads an identifier that starts with `c` straight from the input (no
// tokenizer, so no message), into `buffer` of `size` bytes; returns the
// character after it, which is not put back.
int dir_read_word(int c, char* buffer, int size);

// do_define after the macro name `name` has been read (the input stands
// right after it).
void define_after_name(const char* name, int mode);
