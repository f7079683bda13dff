// Directives: the dispatcher that the scanner calls after a '#' at a line
// start, the conditional-compilation state with its block skipper, the
// include-guard marks, and the handlers of #define, #undef, #line, #error,
// #pragma, #asm and #byte. The include directives are in
// include_directives.h; storing a macro definition (macro_def and the
// replacement-text reader) is in macro_def.h.
//
// Every handler consumes its directive up to and including the line end, so
// that the input stands at the start of the next line afterwards, and counts
// that line end exactly once: a line end that a token already consumed is
// not read again. The one exception is `#pragma analyze`, whose rest of line
// is left to the scanner as ordinary source text.
//
// Conditional levels are numbered from 0 (`nestlevel`, input.h; -1 when none
// is open). A level opened in a file belongs to that file: the reader notes
// `nestlevel` when a file is entered (svnestlevel) and restores it when the
// file ends, so #else, #elif and #endif act only on levels above that entry.
#pragma once

#include <cstdint>

struct defn;
struct typedecl;
struct filedef;
struct PoolList;

// ---- dispatcher ----

// Called after '#': reads the directive name and runs its handler.
void do_directive();
// Called by the scanner instead of do_directive when, under -cfrontpt, a
// line starts with "PT_names" or "PT_define" (the scanner has read the 'P').
void do_ptmacro();

// ---- conditional compilation ----

// Levels 0..255; opening one more is fatal.
constexpr int kMaxIfLevels = 256;
// One byte per level: 0 until an #else is met at that level, raised by one
// at each #else.
extern uint8_t ifstate[kMaxIfLevels];

// Modes of skip_block.
enum : int {
  SKIP_FALSE_BRANCH = 0,  // up to a branch that is read (#else, a true #elif) or #endif
  SKIP_TO_ENDIF = 1,      // a branch was taken: everything up to the #endif
  SKIP_ASM = 2,           // an #asm block, up to #endasm
};

void push_ifstate();
void do_if();
// `test_defined`: 1 for #ifdef, 0 for #ifndef.
void do_ifdef(int test_defined);
void do_elif();
void do_else();
void do_endif();
void skip_block(int mode);

// ---- other directives ----

void do_undef();
// `number`: the line number the directive gives; line numbering is not
// changed by it (positions always refer to physical lines).
void do_line(long long number);
void do_error();
void do_pragma();
// The pragma operator's text, _Pragma("TEXT") with its escapes undone: the
// same pragma as "#pragma TEXT", read from the text instead of the line.
void do_pragma_text(const char* text);

// #define (mode 0), a line of a PT names block (1), a PT define block (2).
void do_define(int mode);
// Reads a formal parameter list after '(' into `list` (names as pool
// copies; "..." as "__VA_ARGS__"); 1 when the macro is variadic.
int get_formals(PoolList* list);

// The function names given by `#pragma inline_asm` (pool copies, newest
// first); the function-definition rules skip the bodies of these functions.
extern PoolList* sem_AsmFunctions;

// ---- per compilation ----

// Forgets the marks that one compilation leaves in a file record: the
// once-only and guard marks (noreopen 1 and 2; 3, a failed opening, stays),
// the guard name and the statement counts. Run for every file record when a
// compilation starts, and by the writer when it finishes a file.
void reset_file_marks(filedef* file);
// The start of a compilation: no conditional open, no pending #pragma
// inline_asm names, and reset_file_marks for every file record.
void directives_init();

// ---- seams to later stages ----

// What the directives need of the parser, which comes later: the class,
// struct, union or enum body being read (an include inside it marks the
// class with TAG_INCLUDE_IN_BODY), the function being defined, and the
// compilation's int type (for #byte). Empty until the parser joins; #byte
// then makes an int type record of its own and names no function.
struct DirectiveHooks {
  defn* (*current_class)();
  defn* (*current_function)();
  typedecl* (*int_type)();
};
extern DirectiveHooks dir_hooks;
