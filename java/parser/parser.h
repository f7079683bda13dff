// The Java parser's frame: the generated LALR(1) parser over the grammar of
// grammar/*.y, the globals it publishes, and the look-back into its state
// stack that the token layer uses.
#pragma once

#include <cstdint>

#include "yylex.h"

namespace jv {

// 0 when the input was accepted, 1 after an unrecoverable syntax error, 2
// after "memory exhausted", -1 when an on-demand import asked for another
// source to be analysed first.
int yyparse();

// The lookahead token code (-2: none held) and the syntax errors of the
// current parse. yylval is the token layer's (yylex.h).
extern int yychar;
extern int yynerrs;

// Where the live stacks of the running parse are: the addresses of the
// parser's state-stack bottom and top pointers and of its value-stack top
// pointer; all null when no parse runs.
extern int16_t* const* yy_state_bottom;
extern int16_t* const* yy_state_top;
extern YYSTYPE_JAVA* const* yy_value_top;
// The parse's initial action publishes them.
void yy_publish_stacks(int16_t** bottom, int16_t** top, YYSTYPE_JAVA** values);

// SymbolInStack(name, back, back2): without a name, the name of the symbol
// that entered the state `back` entries below the top (0 = top), or null;
// with a name, the address of the value of the first symbol of that name
// from depth `back` down to depth `back2`, or null. Null when no parse runs.
void* SymbolInStack(const char* name, int back, int back2);

// The symbol tables of the generated parser: 117 terminals then 112
// nonterminals.
constexpr int kSymbolCount = 229;
const char* yy_symbol_name(int symbol);   // null outside the table
int yy_symbol_of_state(int state);        // the symbol that enters a state
int yy_token_number(int symbol);          // a terminal's token code, else -1
int yy_symbol_of_token(int code);         // the terminal of a token code
int yy_traced_number(int symbol);         // token code or nonterminal number

// The generated driver under the frame's wrapper (parser_frame.cpp).
int yy_run_parse(int (*tables)());
// The generator's reports: "syntax error" goes to the syntax-error
// reporter; "memory exhausted" names the method of a replayed body.
void yy_parser_error(const char* message);
// The end of input met by a recovery inside a construct still open: the
// report a construct cut off by the end of input has.
void yy_recovery_end_of_input();
// Rule 245's stop: set by the action before it aborts the parse.
void yy_stop_for_import();

}  // namespace jv
