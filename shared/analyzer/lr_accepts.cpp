// Whether a generated LALR(1) parser would take a token now (see
// lr_accepts.h).
//
// The reductions are made on a stack of their own: the states a reduction
// pops come off that stack first and then uncover the parser's own entries
// (read, never written); the state each reduction enters goes on that stack.
// An automaton never reduces without end on one token, but a bound keeps a
// damaged table from looping: past it the token counts as not taken.
#include "lr_accepts.h"

#include <vector>

namespace {

constexpr int kMaxReductions = 100000;

// The action of `state` on `symbol`: a state to shift to (> 0), a rule to
// reduce by (<= 0, negated), or `error` for none.
int action(const LrTables& t, int state, int symbol, bool* error) {
  const PackedActionTable& a = t.actions;
  *error = false;
  int n = a.pact[state];
  if (n != a.pact_ninf) {
    n += symbol;
    if (n >= 0 && n <= a.last && a.check[n] == symbol) {
      if (a.table[n] == t.table_ninf || a.table[n] == 0) *error = true;
      return a.table[n];
    }
  }
  const int rule = t.defact[state];
  if (rule == 0) *error = true;
  return -rule;
}

// The state that the symbol made by reducing enters from `uncovered`.
int goto_state(const LrTables& t, int uncovered, int lhs) {
  const PackedActionTable& a = t.actions;
  const int nonterminal = lhs - t.ntokens;
  const int i = t.pgoto[nonterminal] + uncovered;
  if (i >= 0 && i <= a.last && a.check[i] == uncovered) return a.table[i];
  return t.defgoto[nonterminal];
}

}  // namespace

bool lr_accepts(const LrTables& tables, const int16_t* bottom, const int16_t* top, int symbol) {
  if (bottom == nullptr || top == nullptr || top < bottom) return false;
  std::vector<int> made;        // states entered by the reductions made here
  const int16_t* own = top;     // the parser's own entry on top of what is left of its stack
  for (int k = 0; k < kMaxReductions; ++k) {
    const int state = made.empty() ? *own : made.back();
    bool error = false;
    const int act = action(tables, state, symbol, &error);
    if (error) return false;
    if (act > 0) return true;
    const int rule = -act;
    for (int length = tables.rule_length[rule]; length > 0; --length) {
      if (!made.empty()) {
        made.pop_back();
      } else if (own > bottom) {
        --own;
      } else {
        return false;
      }
    }
    const int uncovered = made.empty() ? *own : made.back();
    made.push_back(goto_state(tables, uncovered, tables.rule_lhs[rule]));
  }
  return false;
}
