// Error recovery that keeps to braces, for both analyzers' generated parsers.
//
// After a syntax error the parser pops its stack to a state that shifts the
// `error` token and then discards tokens until one fits the error rule
// (`error ';'`, `error '}'`). Left alone, a ';' or '}' inside the body of
// the construct that holds the error ends the recovery too early, and the
// body's closing '}' then closes the class or namespace around it.
//
// This filter sits between the parser and its token layer. It counts the
// braces open on the parse stack (by the symbol that entered each state:
// '{' and the nonterminals that hold a '{' without its '}'). At the error
// it learns how many of them the parser pops with the construct (`owed`);
// while the state on top is the error state it reads the tokens itself and
// drops them until those braces are closed, so that the recovery ends with
// the construct: a '{' met at the construct's own level takes everything
// up to its matching '}' with it; a '}' that closes a brace of an enclosing
// construct is not eaten: a ';' made at its place ends the error rule and
// the '}' is handed on next. Error states of statements (a grammar says
// which) parse their blocks instead: the statement is passed over up to its
// first block, the block is parsed as a block statement, and an error right
// after that block is the same statement going on (no new report).
//
// Every token the filter drops is counted as the parser's error rules count
// the tokens they pass over (the pending report's extent, the statistics).
// The end of input met while braces are open ends the recovery with a
// report of its own, as a construct cut off by the end of input has.
//
// A grammar that replays units after the input (C++'s delayed member
// bodies, each opened by a token of its own) never has a unit's start
// dropped: the recovery ends there and the constructs still open are closed
// with made tokens until the parser takes the unit's start. A closing brace
// that the parser, after a recovery, cannot take is handled the same way,
// so that it closes the brace it belongs to instead of being lost. The
// made tokens are planned on a copy of the parser's stack first: where no
// short run of them leads there, none is made.
//
// A grammar that names its parentheses has a parameter list's error rule
// (one that ends with `error`) met at a token that cannot follow it (a
// header's `throws`, a body's '{', a member's ';'): the list's ')' is
// missing there, and one is made before the token, where the planned run
// shows that the parser then takes it.
//
// The parser is non-reentrant (one per program) and so is this filter: its
// state is process-wide and reset at the start of every parse. Every check
// on a token outside recovery is one call that reads the top state.
#pragma once

#include <vector>

#include "lr_tables.h"

struct BraceRecoveryGrammar {
  int open_brace;   // '{'
  int open_brace2;  // a second token that opens a brace (C++'s INITBRACE), or -1
  int close_brace;  // '}'
  int semicolon;    // ';'
  int (*lex)();                      // the token layer's own yylex
  bool (*top_is_error)();            // the state on top was entered by `error`
  int (*stack_depth)();              // entries above the bottom state (0: only the bottom)
  int (*state_at)(int back);         // the state `back` entries below the top
  int (*brace_weight)(int state);    // +1 a state entered by an opener, -1 by '}', else 0
  int (*error_goto)(int state);      // the state that shifting `error` from `state` enters, or -1
  bool (*shifts)(int state, int code);
  bool (*parses_blocks)(int state);  // an error state of statements (null: none)
  // Parentheses, for statements only: a '{' inside parentheses (an anonymous
  // class's or a lambda's body in a try's resource) is no block of the
  // statement. The tokens that open and close one, -1 where unused, and
  // +1 for a state entered by an opening one, -1 by ')', else 0.
  int open_paren;
  int open_paren2;
  int close_paren;
  int (*paren_weight)(int state);
  void (*hold)();                    // keeps the current token aside (record and value)
  int (*release)();                  // makes the kept token current again; its code
  void (*as_token)(int code);        // the current token becomes `code` (';', '}' ...) where it stands
  void (*skipped)();                 // counts the current token as passed over by the recovery
  void (*end_of_input)();            // reports the end of input inside a construct still open
  bool (*reduces_by_default)(int state);
  // The automaton's tables and the symbol of a token code, to try tokens on
  // a copy of the parser's stack (null: no closing with made tokens).
  const struct PackedParserTables* tables;
  int (*symbol_of)(int code);
  int unit_start;                    // the token that opens a replayed unit, or -1
};

// At the start of every parse.
void brace_recovery_begin(const BraceRecoveryGrammar* grammar);

// The parser's token source: the token layer's next token, filtered while
// an error is being recovered from.
int brace_recovery_lex();

// True when the syntax error at the current lookahead continues a statement
// whose first block was just parsed: it is not reported again.
bool brace_recovery_continues_statement();

// At a reported syntax error, before the parser pops its stack: plans the
// recovery and answers the code the lookahead is to have (a '}' that closes
// an enclosing brace, or a statement's '{', becomes a ';' and is handed on
// after it).
int brace_recovery_at_error(int lookahead);
