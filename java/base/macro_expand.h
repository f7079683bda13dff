// The macro expander of velmor-java: replaces a macro name by its text.
//
// Expansion works on characters. `replace` is called with a name just read
// (by the scanner in mode 1, by the directive tokenizer in modes 2 and 3);
// it collects the actual arguments of a function-like macro straight from
// the input (`getactuals`), substitutes them into the body (`subst_actuals`,
// with '#' and '##'), and pushes the result as a text on the input
// (`push_expansion`): the caller simply reads on.
//
// A macro is disabled (flag MB_EXPANDING) from the push of its text until
// the input layer has used the text up (`mark_expansion_done`, flag
// MB_USED_UP) and the next `EnableMacros` has run; every reader runs
// `EnableMacros` before each character it reads between tokens. So a name
// inside its own expansion is never replaced, and the same name right after
// it is.
//
// Texts the expander writes may hold marks that only it writes (see
// macro_rules.h): "`COL&LINE@" before each argument that the scanner
// collects (the tokens of the argument keep the position of the call),
// "`NAME" for the name of a macro being expanded (delivered as a plain
// identifier), "@NAME" for a macro name left unexpanded in an argument (the
// scanner delivers the at sign as an '@' token). They are honoured only in
// texts that push_expansion pushed.
#pragma once

#include <cstdint>

#include "macro_rules.h"
#include "symtab.h"

namespace jv {

// `replace` modes: who asks.
enum : int {
  RM_SCANNER = 1,    // the scanner: arguments get position markers
  RM_DIRECTIVE = 2,  // a directive line
  RM_OPERAND = 3,    // an #if operand: an empty object-like body reads "1"
};

// `getactuals` stop modes.
enum : int {
  GA_CALL = 0,             // an ordinary call, up to its closing ')'
  GA_DEFINED_PAREN = 1,    // defined( ... )
  GA_DEFINED_BARE = 2,     // defined NAME: up to the first non-name character
  GA_DEFINED_OPERAND = 3,  // defined( after its operand began: a line end ends it
};

// Texts pushed and not yet used up.
extern int32_t expansion_depth;

// 1 when the call of `macro`, whose name was just read, was replaced (its
// text is the next input), 0 when the name stays an identifier.
int replace(defn* macro, int mode);
// The actual texts of a call whose '(' was read (for GA_DEFINED_BARE: the
// name); one entry per formal, at least one.
char** getactuals(defn* macro, int expand, int stop, int mode);
// The body with `actuals` substituted (pool tag 3); its length in *length.
char* subst_actuals(defn* macro, char** actuals, int* length);
// Pushes `text` as the expansion of `macro` and disables the macro.
void push_expansion(defn* macro, char* text);
// The input layer's word that a pushed text is used up.
void mark_expansion_done();
// Re-enables the macros whose texts are used up.
void EnableMacros();
// Empties the expansion stack (every invocation).
void reset_expansions();
// Fills the body of __FILE__ or __LINE__ before its expansion.
void builtin_macro_text(defn* macro);
// Makes `defined`, __FILE__ and __LINE__ (once per process, after st_init).
void create_builtin_macros();
// Whether the input is a text that push_expansion pushed: only there a
// backquote is a marker.
bool lx_in_expansion_text();

}  // namespace jv
