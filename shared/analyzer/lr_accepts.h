// Whether a generated LALR(1) parser would take a token now, asked while it
// waits for its next token.
//
// A yacc.c automaton decides on a token only after the reductions its state
// makes: by the token's own entry or, where the state has none, by the
// state's default rule. A state may reduce by default on a token that no
// state after the reductions shifts (the default reductions are what keep
// the tables small), so the entries of the state on top do not tell; the
// reductions have to be made first. This runs them on the side, over the
// stack as the parser holds it (never changing it), until the token is
// shifted or an error is met.
#pragma once

#include <cstdint>

#include "brace_recovery.h"

// The tables of a yacc.c automaton that its driver reads, as the generator
// names them.
struct LrTables {
  PackedActionTable actions;  // yypact, yytable, yycheck
  const short* defact;        // yydefact: each state's default rule, 0 for an error
  const short* pgoto;         // yypgoto
  const short* defgoto;       // yydefgoto
  const short* rule_lhs;      // yyr1: the symbol each rule makes
  const signed char* rule_length;  // yyr2
  int ntokens;                // YYNTOKENS: the first nonterminal's number
  int table_ninf;             // YYTABLE_NINF: an explicit error entry
};

// Whether the parser whose state stack runs from `bottom` to `top` (both
// entries included, `top` the state it is in) shifts `symbol` (a symbol
// number, as the generator translates a token code) after the reductions it
// makes first.
bool lr_accepts(const LrTables& tables, const int16_t* bottom, const int16_t* top, int symbol);
