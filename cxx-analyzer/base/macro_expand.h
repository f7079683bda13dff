// The macro expander: replaces a macro name by its replacement text.
//
// Expansion works on characters, not tokens. `replace` collects the actual
// arguments of a call straight from the character input (`getactuals`),
// substitutes them into the prepared replacement text (`subst_actuals`, with
// the `#` and `##` rules), trims the result and pushes it as an expansion
// source on the input stack. Whoever asked (the scanner, the directive
// tokenizer, or the argument collector itself) simply reads on.
//
// Recursion is prevented by disabling a macro while its text is on the input
// stack: `push_expansion` disables it and records it on the ExpansionStack;
// when the text has been read to its end the reader calls
// `mark_expansion_done`, and the next `EnableMacros` (which every reader runs
// before each character or token) pops the finished entries and enables their
// macros again.
//
// So that tokens from an argument are reported where the user wrote them,
// calls made from the scanner get small markers in their argument texts:
//   `COL&LINE@   a position marker: the text after it stands at LINE, COL;
//   `NAME        the name is not expanded again (its macro is disabled);
//   @NAME        the name is a macro that was not expanded in the argument.
// The markers live only in expansion sources, which nothing but this file
// writes: a backquote met in a file or in a macro's own text is dropped, so a
// source can never forge one.
#pragma once

#include <cstdint>

#include "macro_rules.h"  // the markers, the nesting limit and int_to_text, shared with velmor-java
#include "token.h"

struct defn;
struct PoolList;
struct PoolNode;

// `replace` modes: who asked for the expansion.
enum : int {
  RM_SCANNER = 1,    // the main scanner: position markers are written
  RM_DIRECTIVE = 2,  // a directive line, a file specifier
  RM_OPERAND = 3,    // an #if operand: an empty object-like macro reads "1"
};

// `getactuals` end modes.
enum : int {
  GA_CALL = 0,            // a normal call: commas separate the arguments
  GA_DEFINED_PAREN = 1,   // defined(NAME)
  GA_DEFINED_BARE = 2,    // defined NAME
  GA_DEFINED_OPERAND = 3, // defined( followed by its operand (entered from 1)
};

// The active expansions, newest first; each node's value is the macro's
// defn. Tokens keep a node of it (TokenRecord::expansion).
extern PoolList ExpansionStack;
// Raised by every push, lowered by every finished text; only compared with
// an earlier value (a comma read while it differs comes from an expansion).
extern int32_t expansion_depth;

// Expands `def`, whose name has just been read. 1 when an expansion was
// pushed (or an eat-next-word macro consumed its word), 0 when declined.
int replace(defn* def, int mode);
// Where the use of a macro that replace has just expanded is recorded: its
// name's position `name_pos` when the name stood in the file text, else the
// place in the file text of the expansion it was read from (the outermost
// call that produced it).
SourcePos macro_use_position(SourcePos name_pos);
// Collects the actual arguments of a call whose "(" has been read (or, for
// `defined NAME`, the operand). Returns max(nformals, 1) texts.
char** getactuals(defn* def, int expand, int end_mode, int mode);
// The replacement text with the actuals substituted; `actuals` may be null
// (every formal then stands for nothing). `*out_length` gets its length.
// The text lies on the expander's stack of expansion texts: it lasts until
// the expansion source pushed above it, or the next compilation, is left.
char* subst_actuals(defn* def, char** actuals, int* out_length);
// Cuts blanks from both ends in place (see macro_expand.cpp).
char* trim_blanks(char* text);
// Pushes `text` (pool memory) as the expansion of `def`, standing for the
// place `anchor` in the file text (see macro_use_position). (replace pushes
// texts of the text stack and gives the source their mark.)
void push_expansion(defn* def, char* text, SourcePos anchor);
// The reader has used up an expansion text.
void mark_expansion_done();
// Enables the macros whose expansion texts have been used up. Readers call
// it before nearly every character, and nearly always nothing is used up:
// the count of expansions marked done and not yet popped answers that
// without a call.
extern int32_t mx_done_expansions;
void enable_used_up_macros();
inline void EnableMacros() {
  if (mx_done_expansions != 0) enable_used_up_macros();
}
// The macro whose expansion contains the current one (second-newest entry),
// or null.
defn* enclosing_macro();
// The oldest active expansion, or null: what a token records as its origin.
const PoolNode* outermost_expansion();
// The macro of an ExpansionStack node (a token's `expansion`), or null.
defn* expansion_macro(const PoolNode* node);
// Starts a compilation: empties the stack and the function-marker table and
// hooks the expander into the input layer.
void reset_expansions();
// Fills in the text of __FILE__ and __LINE__.
void builtin_macro_text(defn* def);

// Function-start markers name function definitions by number. Only numbers
// handed out here are ever accepted: the table lives for one compilation.
// Returns the marker number of `function` (at least 65536, a multiple of 4).
uint32_t mx_function_marker(defn* function);
// The function a marker number stands for, or null.
defn* mx_marked_function(uint32_t number);
