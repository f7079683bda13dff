// The directive tokenizer of velmor-java and the evaluation of #if
// conditions.
//
// Directive lines are read token by token straight from the character
// input: identifiers (256 characters kept), strings and file specifiers
// (1,023 kept), integers (32-bit values, character constants included) and
// the operators of #if expressions; the end of the line is PP_EOL. The
// evaluator is the shared #if parser over 32-bit arithmetic that wraps.
#pragma once

#include <cstdint>

#include "if_parser.h"
#include "symtab.h"

namespace jv {

constexpr int kPPTextSize = 1024;

struct DirectiveToken {
  int32_t code;
  char text[kPPTextSize];  // an identifier, string or file specifier
  int32_t value;           // an integer
  defn* def;               // an identifier's keyword, or null
};
extern DirectiveToken pp_token;

// Set by the include directives while they read the operand: '<' starts a
// file specifier.
extern int32_t pp_filespec_mode;
// Set by ifexpr: the #if context (read by macro expansion) and identifiers
// read as the integer 0.
extern int32_t pp_if_context;
extern int32_t pp_ident_zero;

void pp_reset_token();
// The next token into pp_token (scan mode 2 when `first`, else 1); once the
// token is the end of the line it stays there without reading.
int pp_lex(int first);
// The tokenizer proper; mode 0 expands no macros.
int pp_scan(DirectiveToken* token, int mode);
// Reads a string or file specifier up to `terminator` into the token's text.
void get_string(DirectiveToken* token, const char* kind, int terminator);
int escape_value(int c);
// The next token's text when it is an identifier, else null.
char* pp_get_ident(int mode);
// Consumes the rest of the directive line unless its end was read already.
void pp_skip_rest();

// 1 when the #if/#elif condition on the rest of the line is non-zero.
int ifexpr();
void eval_binop(int32_t* left, int op, int32_t right);
void eval_unop(int op, int32_t* value);

// The directives (directives.cpp).
void do_directive();
void push_ifstate();
void skip_block(int mode);
// The conditional depth's state bytes (raised by #else).
extern uint8_t if_state[256];

}  // namespace jv
