// Entry points of later front-end stages that the input layer calls.
//
// The character input, the directive tokenizer and the file tracking call a
// few routines that belong to stages built on top of them: the macro
// expander, the literal-operator lookup of the scanner, and the parser's
// state. They are reached through this table of function pointers, which
// those stages fill when they start; an empty entry means that the stage is
// not part of the program, and the caller goes on as if the routine had
// declined (no expansion, no literal operator, no function open).
#pragma once

#include <cstdint>

struct defn;
struct filedef;

struct LexerHooks {
  // Expands the macro `def` whose name has just been read; 1 when an
  // expansion was pushed (or the name was consumed), 0 when it declined.
  int (*replace)(defn* def, int mode);
  // A macro expansion's text has been read to its end.
  void (*mark_expansion_done)();
  // Re-enables the macros whose expansions have ended.
  void (*enable_macros)();
  // Reads a user-defined literal suffix that begins with `first` and records
  // the call of its literal operator; returns `code`.
  int (*user_literal)(int first, int code, filedef* file, int32_t line, int32_t column);
  // Whether the parser has a parameter list or a function body open.
  int (*function_open)();
};

extern LexerHooks lx_hooks;
