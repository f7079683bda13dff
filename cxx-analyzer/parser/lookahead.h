// Input that the grammar actions skip or read themselves.
#pragma once

// Skips tokens up to the `stop` that balances the `start` already taken
// (line ends are tokens meanwhile); stops at the end of input.
void lx_scan_asmbody(int start, int stop);
// The text of an assembly statement after its keyword: a braced or
// parenthesised block, or the rest of the line.
void yy_read_asm_text();
// The ';' after an assembly statement, when one follows.
void yy_consume_asm_semicolon();

struct defn;
struct TokenRecord;
struct YYSTYPE;
// Sets aside the body of a member function defined in a class, from `first`
// ('{', ':' before member initializers, or TRY) to the end of the body (and
// of the last handler), for replay after the main input; without a function,
// or where its records are already written, the tokens are skipped.
void lx_scan_fctbody(int first, defn* function);

// Swallows a template argument list: `opened` 0 peeks for the '<', 1 takes
// it, 2 finds it taken already. Its tokens go through yylex (nested lists
// are scanned in turn) and never reach the parser; a type token is copied to
// `out` when given. Gives up with a warning past 101 tokens or 256 nested
// lists. `mode` only tells the trace where it was called from.
void ScanTemplateArgs(int mode, int opened, TokenRecord* out);

// when_clause: the clause after WHEN (a parenthesised condition, or one
// token): the task's name is made of its identifiers, its uses chain the
// definitions they name.
void yy_read_when_clause(YYSTYPE* value);
// task_header -> INTERRUPT2: the keyword's parenthesised part is skipped.
void yy_skip_interrupt_head();
// complete_params: the body of a function named by #pragma inline_asm is
// skipped, and the grammar sees an empty body.
void yy_skip_assembler_body();
