// Macro definitions: storing a definition in the symbol table, deciding what
// a redefinition does, and reading replacement texts and formal lists.
//
// A definition is a macro `defn` whose body is a MacroBody (macro_body.h).
// The replacement text is stored ready for the expander: formal parameters
// as numbered references, comments as blanks, line continuations as 0x1A,
// and a mask of the formals whose arguments must not be expanded before they
// are pasted. A redefinition with the same text changes nothing, one with a
// different text is reported as information, and an immutable macro keeps
// its text whatever comes.
#pragma once

#include <cstdint>

#include "text.h"

struct defn;
struct PoolList;

// Makes or changes the definition of `name` (a pool copy); the text is kept,
// not copied. Null when the redefinition of an immutable macro was ignored.
defn* macro_def(const char* name, char* text, int nformals, int length, uint8_t flags,
                uint32_t nosubst, char* follow);

// macro_text_equal, the comparison of two replacement texts, is the
// analyzers' common one (text.h).

// The 1-based position of `name` in the formal list, 0 when absent.
int find_formal(const PoolList* formals, const char* name);

// Reads a replacement text from the input up to the end of the line (mode 2:
// up to a line that begins with "PT_end"; mode 1 pastes consecutive names and
// literals together). Returns a pool text; `*length` is its length and
// `*nosubst` the formals whose arguments must not be expanded.
char* scan_macro_body(uint32_t* nosubst, const PoolList* formals, int* length, int mode);

// A -D option's text: name[=value], with the backquote, '?' and '(' forms of
// #define. Quotes around the value were removed by the option parser.
// A definition that would replace or change a body the expander is still
// reading is refused with the warning of #define.
void define_cmdline_macro(const char* option_text);

// Whether storing a definition of `name` with `text` and `follow` would
// replace or change a body that the expander is still reading.
bool redefines_body_in_use(const char* name, const char* text, const char* follow);

// Reads the formal list of a -D option; `*pos` stands after '(' and is left
// after the closing ')' (or after the character that stopped the list).
// Returns 1 when the macro is variadic.
int get_cmdline_formals(const char** pos, PoolList* formals, const char* macro_name);

// Reads `text` as a replacement text (scan_macro_body, mode 0) without
// touching the input the analyzer is reading.
char* define_from_text(const char* text, const PoolList* formals, int* length, uint32_t* nosubst);
