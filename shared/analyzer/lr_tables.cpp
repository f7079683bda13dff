// The tables of a generated LALR(1) parser, read on the side of the parser
// (see lr_tables.h).
#include "lr_tables.h"

#include <cstddef>

namespace {

// Whether the packed table has an entry for `symbol` in `state`; *entry gets
// it (a state to shift to, minus a rule to reduce by, 0 or the table's
// error value). Without one the state's default rule decides.
bool packed_entry(const PackedActionTable& tables, int state, int symbol, int* entry) {
  int n = tables.pact[state];
  if (n == tables.pact_ninf) return false;
  n += symbol;
  if (n < 0 || n > tables.last || tables.check[n] != symbol) return false;
  *entry = tables.table[n];
  return true;
}

}  // namespace

int packed_shift(const PackedActionTable& tables, int state, int symbol) {
  int to = 0;
  return packed_entry(tables, state, symbol, &to) && to > 0 ? to : -1;
}

bool packed_run(const PackedParserTables& tables, std::vector<int>& stack, int symbol) {
  const PackedActionTable& a = tables.actions;
  // A bound keeps a damaged table from reducing without end.
  for (int steps = 0; steps < 100000 && !stack.empty(); ++steps) {
    const int state = stack.back();
    int rule = tables.defact[state];
    int entry = 0;
    if (packed_entry(a, state, symbol, &entry)) {
      if (entry == tables.table_ninf || entry == 0) return false;
      if (entry > 0) {
        stack.push_back(entry);
        return true;
      }
      rule = -entry;
    }
    if (rule == 0) return false;
    const std::size_t length = static_cast<std::size_t>(tables.rule_length[rule]);
    if (length >= stack.size()) return false;
    stack.resize(stack.size() - length);
    const int uncovered = stack.back();
    const int nonterminal = tables.rule_lhs[rule] - tables.ntokens;
    const int i = tables.pgoto[nonterminal] + uncovered;
    stack.push_back(i >= 0 && i <= a.last && a.check[i] == uncovered ? a.table[i] : tables.defgoto[nonterminal]);
  }
  return false;
}

bool lr_accepts(const PackedParserTables& tables, const int16_t* bottom, const int16_t* top, int symbol) {
  if (bottom == nullptr || top == nullptr || top < bottom) return false;
  std::vector<int> stack(bottom, top + 1);
  return packed_run(tables, stack, symbol);
}
