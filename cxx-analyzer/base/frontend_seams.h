// The calls from the driver into front-end stages that are built on top of
// the analyzer base: the token layer's source opener, the declaration-file
// generator of binary inputs, the parser with its start and its syntax
// report, the template state of the semantic routines, and the per-layer
// resets that start a compilation.
//
// They are reached through this one table, so that the driver builds and runs
// before those stages exist. Every entry starts as a default of the driver's
// own (frontend_seams.cpp says what each does); a stage puts its own routine
// into its entry there when it joins the program.
#pragma once

struct filedef;

struct FrontendSeams {
  // lx_open_source: starts a main source file (search 1: along the include
  // lists, for a forced include) and makes it the writer's current file;
  // null when it cannot be opened.
  filedef* (*open_source)(const char* name, int search);
  // generate_inc: writes the declaration file of a .NET assembly (kind 1) or
  // type library (kind 2) into `dir`; its heap-allocated name, or null.
  char* (*generate_inc)(const char* name, const char* dir, int kind);
  // sem_parse_init: clears the parser's per-compilation words.
  void (*parse_init)();
  // yyparse: parses the input until it ends.
  int (*parse)();
  // yyerror: reports a syntax error; the driver calls it once after each
  // compilation to flush the pending report.
  void (*report_syntax_error)(const char* message);
  // sem_reset_template_state: forgets the template state of a compilation.
  void (*reset_template_state)();
  // Empties the macro-expansion stack (start of a compilation).
  void (*reset_expansions)();
  // Clears the token layer's token counts (start of a compilation).
  void (*clear_token_counts)();
};

extern FrontendSeams nolk_seams;
