// The option parser of velmor-nolk: turns an argument vector into the option
// words of option_words.h, the streams and trace mask of streams.h, macros and
// include directories.
//
// Options are applied again and again: every invocation resets them, every
// compilation re-applies them after its predefined macros exist (so that -D,
// -U and -I act in each compilation), the end of the run applies the fixed
// arguments once more in clean-up mode, and a `#pragma cmdflag` line runs the
// parser on its own text. Files (-o, -msg, the trace file) are opened only by
// the first parse of the process.
#pragma once

#include <cstdint>

#include "text.h"

// Modes of parse_options and do_option.
enum : int {
  OPT_NORMAL = 0,
  OPT_CLEANUP = 1,
  OPT_RESTRICTED = 2,  // do_option only: after an argument that begins with "="
};

// Applies argv[1..argc-1]; argv[0] is the program name.
void parse_options(int argc, char** argv, int mode);
// Restores the switches that are reset per invocation; LanguageFlags := 0.
void reset_options();
// Handles a letter option. `text` is the option without its "-"; `next` the
// following argument or "". Returns 1 when `next` was taken as the value.
int do_option(const char* text, const char* next, int mode);
// 1 for an argument that begins with "-", 2 for one that begins with "="
// (which switches the rest of the process to restricted mode), 0 otherwise.
// An argument that begins with "/" is a path, never an option.
int is_option_arg(const char* argument);
// unquote_arg, an option value without its quotes, is the analyzers'
// common one (text.h).
// Warns about an unbalanced apostrophe or double quote in `argument`.
void check_quotes(const char* argument);
// Runs the option parser on the text of a `#pragma cmdflag` line. Words that
// would change the process (the directory, output locations, trace files,
// the parser's mode, the end of the run) are refused with a warning.
void do_cmdflag(const char* text);

// Source classification by the text after the last "." of a name.
int is_cpp_file(const char* name);
int is_c_file(const char* name);
// 1 for a .NET assembly (".dll", ".exe"), 2 for a type library (".tlb",
// ".olb"), 0 otherwise.
int binary_input_kind(const char* name);

// Chooses the multi-byte table: 0 ASCII, 1 Shift-JIS, 2 UTF-8, 3 EUC, any
// other value the generic table; reports the change as information.
void set_codepage(int page);

// The start-of-compilation defaults: preprocessor state, include lists,
// keywords and the predefined macros.
void init_predefined_macros();
// Appends "/usr/include" to the user list (and makes it the insertion point)
// and makes the system list hold it alone.
void add_usr_include();

// 1 until the end of the first parse_options call of the process.
extern int opt_first_pass;
// Set for the rest of the process by an argument that begins with "=".
extern int opt_restricted;
// The number of fixed arguments (the process's own command line less the
// command-file option) once a command file is in use; arguments of an
// invocation from this index on came from a command-file line.
extern int opt_fixed_argc;
