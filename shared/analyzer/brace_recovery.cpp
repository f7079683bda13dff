// Error recovery that keeps to braces (see brace_recovery.h).
//
// Two counts drive it. `owed` is the number of braces the construct with
// the error opened and the parser popped (or the '{' it discards as the
// erroneous lookahead): while it is above zero every token is dropped,
// whatever it is. `base` is the number of braces open below the error
// state: a '}' met at the construct's own level closes one of them, so it
// belongs to the enclosing construct. A reported error plans `owed` from
// the whole stack before the parser pops it; an error within three shifts
// of the last recovery is not reported (the parser calls no hook), and its
// `owed` is estimated from the braces handed to the parser since then.
#include "brace_recovery.h"

namespace {

struct RecoveryState {
  const BraceRecoveryGrammar* grammar = nullptr;
  bool held = false;        // a token waits to be handed on
  bool planned = false;     // the error hook planned the recovery to come
  int planned_owed = 0;
  bool recovering = false;  // the filter reads for the error state on top
  int error_state = -1;
  int owed = 0;
  int base = 0;             // braces open below the error state
  int last_base = 0;        // `base` of the last recovery
  int net_since = 0;        // braces opened minus closed by the tokens handed since
  int block_depth = -1;     // depth in a statement's block parsed after a recovery, -1 none
  int parens = 0;           // parentheses open in what a statement's recovery passes over
  unsigned long handed = 0;       // tokens handed outside recovery
  unsigned long after_block = 0;  // the number of the token right after that block, 0 none
};

RecoveryState rs;

bool opens(int code) {
  const BraceRecoveryGrammar& g = *rs.grammar;
  return code == g.open_brace || code == g.open_brace2;
}

bool opens_paren(int code) {
  const BraceRecoveryGrammar& g = *rs.grammar;
  return code >= 0 && (code == g.open_paren || code == g.open_paren2);
}

int next_raw() {
  if (rs.held) {
    rs.held = false;
    return rs.grammar->release();
  }
  return rs.grammar->lex();
}

// The braces open in the states from `back` entries below the top down to
// the bottom.
int braces_from(int back) {
  const BraceRecoveryGrammar& g = *rs.grammar;
  int open = 0;
  for (int i = back, depth = g.stack_depth(); i <= depth; ++i) open += g.brace_weight(g.state_at(i));
  return open;
}

// The parentheses open in the states from the top down to `back` entries
// below it (those the parser pops).
int parens_above(int back) {
  const BraceRecoveryGrammar& g = *rs.grammar;
  if (g.paren_weight == nullptr) return 0;
  int open = 0;
  for (int i = 0; i < back; ++i) open += g.paren_weight(g.state_at(i));
  return open > 0 ? open : 0;
}

// The current token is handed on after a ';' made at its place.
int semicolon_before_current() {
  const BraceRecoveryGrammar& g = *rs.grammar;
  g.hold();
  rs.held = true;
  g.as_semicolon();
  return g.semicolon;
}

// A statement's '{' is handed on after the ';' that ends the error rule,
// and the block it opens is watched to its end.
int parse_block_next() {
  rs.block_depth = 0;
  return semicolon_before_current();
}

void start_recovery() {
  const BraceRecoveryGrammar& g = *rs.grammar;
  rs.recovering = true;
  rs.error_state = g.state_at(0);
  rs.base = braces_from(1);
  const int estimate = rs.last_base + rs.net_since - rs.base;
  rs.owed = rs.planned ? rs.planned_owed : (estimate > 0 ? estimate : 0);
  if (!rs.planned) rs.parens = 0;
  rs.planned = false;
}

int end_recovery(int code) {
  rs.recovering = false;
  rs.last_base = rs.base;
  rs.net_since = 0;
  return code;
}

// The '}' that closed the construct's last brace: it ends the error rule
// when the rule takes it, else a ';' at its place does. A statement goes on
// after a brace of one of its expressions (a lambda's or an anonymous
// class's body): -1.
int construct_closed(int code) {
  const BraceRecoveryGrammar& g = *rs.grammar;
  const int state = rs.error_state;
  if (g.parses_blocks && g.parses_blocks(state)) return -1;
  if (g.shifts(state, code)) return code;
  if (g.shifts(state, g.semicolon)) {
    g.as_semicolon();
    return g.semicolon;
  }
  return -1;
}

int filter() {
  const BraceRecoveryGrammar& g = *rs.grammar;
  if (!rs.recovering) start_recovery();
  const int state = rs.error_state;
  for (;;) {
    const int code = next_raw();
    if (code <= 0) return end_recovery(code);
    if (rs.owed > 0) {
      if (opens(code)) {
        ++rs.owed;
      } else if (code == g.close_brace && --rs.owed == 0) {
        const int end = construct_closed(code);
        if (end >= 0) return end_recovery(end);
      }
      continue;
    }
    if (opens_paren(code)) {
      ++rs.parens;
    } else if (code == g.close_paren && g.close_paren >= 0 && rs.parens > 0) {
      --rs.parens;
    }
    if (opens(code)) {
      if (rs.parens == 0 && g.parses_blocks && g.parses_blocks(state) && g.shifts(state, g.semicolon))
        return end_recovery(parse_block_next());
      rs.owed = 1;  // the block goes with the construct
      continue;
    }
    if (code == g.close_brace) {
      // It closes an enclosing construct's brace: not the error rule's.
      if (rs.base > 0 && g.shifts(state, g.semicolon)) return end_recovery(semicolon_before_current());
      return end_recovery(code);
    }
    if (g.shifts(state, code)) return end_recovery(code);
  }
}

}  // namespace

void brace_recovery_begin(const BraceRecoveryGrammar* grammar) {
  rs = RecoveryState{};
  rs.grammar = grammar;
}

int brace_recovery_lex() {
  const BraceRecoveryGrammar& g = *rs.grammar;
  if (g.top_is_error()) return filter();
  rs.planned = false;
  const int code = next_raw();
  ++rs.handed;
  if (opens(code)) {
    ++rs.net_since;
    if (rs.block_depth >= 0) ++rs.block_depth;
  } else if (code == g.close_brace) {
    --rs.net_since;
    if (rs.block_depth > 0 && --rs.block_depth == 0) {
      rs.block_depth = -1;
      rs.after_block = rs.handed + 1;
    }
  }
  return code;
}

bool brace_recovery_continues_statement() {
  return rs.grammar != nullptr && rs.after_block != 0 && rs.after_block == rs.handed;
}

int brace_recovery_at_error(int lookahead) {
  const BraceRecoveryGrammar& g = *rs.grammar;
  rs.planned = false;
  rs.block_depth = -1;
  // The parser pops to the first state that shifts `error`.
  const int depth = g.stack_depth();
  int back = 0, error_state = -1;
  for (; back <= depth && error_state < 0; ++back) error_state = g.error_goto(g.state_at(back));
  if (error_state < 0) return lookahead;
  const int below = braces_from(back - 1);
  int owed = braces_from(0) - below;
  rs.last_base = below;
  rs.net_since = 0;
  const bool blocks = g.parses_blocks && g.parses_blocks(error_state);
  rs.parens = blocks ? parens_above(back - 1) + (opens_paren(lookahead) ? 1 : 0) : 0;
  if (opens(lookahead)) {
    if (owed == 0 && blocks && rs.parens == 0 && g.shifts(error_state, g.semicolon)) return parse_block_next();
    ++owed;  // the parser discards it: its block goes with the construct
  } else if (lookahead == g.close_brace) {
    if (owed == 0 && below > 0 && g.shifts(error_state, g.semicolon)) return semicolon_before_current();
    if (owed > 0 && --owed == 0 && !blocks && !g.shifts(error_state, lookahead) &&
        g.shifts(error_state, g.semicolon)) {
      g.as_semicolon();
      return g.semicolon;
    }
  }
  rs.planned = true;
  rs.planned_owed = owed;
  return lookahead;
}

int packed_shift(const PackedActionTable& tables, int state, int symbol) {
  int n = tables.pact[state];
  if (n == tables.pact_ninf) return -1;
  n += symbol;
  if (n < 0 || n > tables.last || tables.check[n] != symbol) return -1;
  const int to = tables.table[n];
  return to > 0 ? to : -1;
}
