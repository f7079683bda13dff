// The directive tokenizer and the evaluator of #if expressions.
//
// Directive lines are read token by token straight from the character
// input: identifiers, strings, file specifiers, integers (64-bit values,
// character constants included) and operators; the end of the line is the
// code -1. Macros are expanded on request through the expander's hook. The
// #if evaluator is an LL(1) recursive-descent parser that computes the value
// while it parses, in 64-bit arithmetic that wraps, with follow-set error
// recovery: a token that no active rule expects is deleted ("%s deleted"),
// a required token that is absent is reported ("%s missing") and the rest of
// the line is skipped.
#pragma once

#include <cstdint>

#include "if_parser.h"

struct defn;


// Kinds of PPValue.
enum : int32_t { PPV_UNSIGNED = 1, PPV_SIGNED = 2 };

struct PPValue {
  int32_t kind;
  int64_t value;
};

constexpr int kPPTextMax = 1024;  // texts keep at most 1023 characters

struct DirectiveToken {
  int32_t code;
  // An identifier, string or file specifier has a text; an integer a value.
  union {
    char text[kPPTextMax];
    PPValue value;
  };
  defn* def;  // for an identifier: what the symbol table found, or null
};

// The token the directive handlers share.
extern DirectiveToken pp_token;
// Set by the include handlers while they read a file name: "<" starts a
// file specifier.
extern int pp_include_name;
// Set by ifexpr while it evaluates: an identifier that is not expanded reads
// as the integer 0, and the expander allows the defined operator.
extern int pp_expr_active;
extern int pp_defined_allowed;

// Reads the next token of the directive line into `t`; returns its code.
// Mode 0: identifiers as they are; 1: macros expanded (expander mode 2);
// 2: macros expanded where an operand is expected (expander mode 3).
int pp_scan(DirectiveToken* t, int mode);
// pp_scan on pp_token in mode 2 when `flag` is set, else mode 1; once the
// line has ended, returns -1 without reading.
int pp_lex(int flag);
void pp_reset_token();
// 1 when the last token's reading already consumed (and counted) the line
// end of the directive line, which the next scan would report; the mark is
// taken away, so that the next scan reads on. A handler that skips the rest
// of a line asks this first, so that no line end is counted twice.
int pp_take_line_end();
char* pp_get_ident(DirectiveToken* t, int mode);
// Reads a literal up to `quote` into `buffer` (kPPTextMax bytes); `what`
// names it in messages. Escape sequences are kept as written.
void get_string(char* buffer, const char* what, int quote);
int get_filespecifier(DirectiveToken* t);
int escape_value(int c);

// Evaluates the expression on the rest of the directive line: 1 when its
// value is not 0, else 0.
int ifexpr();
void eval_binop(PPValue* left, int op, PPValue right);
void eval_unop(int op, PPValue* v);
