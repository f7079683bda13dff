// The tables of a generated LALR(1) parser (Bison's yacc.c automaton), read
// on the side of the parser: whether a state shifts a symbol, and what the
// parser would do with a token after the reductions it makes first.
//
// A yacc.c automaton decides on a token only after the reductions its state
// makes: by the token's own entry or, where the state has none, by the
// state's default rule. A state may reduce by default on a token that no
// state after the reductions shifts (the default reductions are what keep
// the tables small), so the entries of the state on top do not tell; the
// reductions have to be made first, on a copy of the stack.
#pragma once

#include <cstdint>
#include <vector>

// The action table, packed as the generator packs it: enough of it to tell
// whether a state shifts a symbol.
struct PackedActionTable {
  const short* pact;
  const short* table;
  const short* check;
  int last;       // YYLAST
  int pact_ninf;  // YYPACT_NINF: a state with its default reduction only
};

// The state that shifting `symbol` (a symbol number) from `state` enters,
// or -1 when the state does not shift it.
int packed_shift(const PackedActionTable& tables, int state, int symbol);

// The rest of the tables that a yacc.c driver reads to reduce.
struct PackedParserTables {
  PackedActionTable actions;
  const short* defact;             // yydefact: each state's default rule, 0 for none
  const short* pgoto;              // yypgoto
  const short* defgoto;            // yydefgoto
  const short* rule_lhs;           // yyr1: the symbol each rule makes
  const signed char* rule_length;  // yyr2: the symbols each rule pops
  int ntokens;                     // YYNTOKENS: the first nonterminal's number
  int table_ninf;                  // YYTABLE_NINF: an explicit error entry of the packed table
};

// Runs `symbol` on a parser's state stack (`stack`, bottom first): the
// reductions the parser makes first, then the shift. False when the parser
// meets an error instead (the stack is then left as the reductions made it).
bool packed_run(const PackedParserTables& tables, std::vector<int>& stack, int symbol);

// Whether the parser whose state stack runs from `bottom` to `top` (both
// entries included, `top` the state it is in) shifts `symbol` after the
// reductions it makes first. Its stack is read, never changed.
bool lr_accepts(const PackedParserTables& tables, const int16_t* bottom, const int16_t* top, int symbol);
