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
//
// Closing: a token the parser is to take (a replayed unit's start, or a
// '}' after a recovery) is kept aside while tokens are made where it stands
// until the parser takes it: a '}' while braces are open above the one it
// belongs to, else the first of ';', ')', ']', '>' and '{' that the parser
// takes. The run is planned on a copy of the stack; where it does not reach
// the kept token within a bound, the kept token is handed on as it is.
#include "brace_recovery.h"

#include <cstddef>
#include <utility>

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
  int since_recovery = 3;         // tokens handed since the last recovery ended (3: long ago)
  bool closing = false;           // the planned tokens are handed before the kept one
  std::vector<int> plan;          // the tokens to make, in order
  std::size_t planned_next = 0;       // the next of them
  bool error_in_unit = false;     // a syntax error since the last unit's start
};

// The most tokens made for one kept token, and of them '{'.
constexpr int kMaxMade = 64;
constexpr int kMaxOpensMade = 4;

// What construct_closed answers when the error state reduces by default:
// the '}' ends the construct and the next token is handed on.
constexpr int kHandNext = -2;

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
  g.as_token(g.semicolon);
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
  rs.error_in_unit = true;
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
  rs.since_recovery = 0;
  return code;
}

// The count of a token handed to the parser outside recovery.
int count_handed(int code) {
  const BraceRecoveryGrammar& g = *rs.grammar;
  rs.planned = false;
  ++rs.handed;
  if (rs.since_recovery < 3) ++rs.since_recovery;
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

// The parser's state stack, bottom first.
std::vector<int> stack_copy() {
  const BraceRecoveryGrammar& g = *rs.grammar;
  std::vector<int> stack;
  for (int back = g.stack_depth(); back >= 0; --back) stack.push_back(g.state_at(back));
  return stack;
}

int braces_on(const std::vector<int>& stack) {
  int open = 0;
  for (int state : stack) open += rs.grammar->brace_weight(state);
  return open;
}

// Runs `code` on `stack` (the caller's copy); `after` gets the stack it
// leaves when the parser takes the token.
bool runs(std::vector<int> stack, int code, std::vector<int>* after) {
  const BraceRecoveryGrammar& g = *rs.grammar;
  if (!packed_run(*g.tables, stack, g.symbol_of(code))) return false;
  if (after != nullptr) *after = std::move(stack);
  return true;
}

// Whether the parser takes `code` now.
bool takes(int code) { return rs.grammar->stack_depth() < 0 || runs(stack_copy(), code, nullptr); }

// The tokens that lead the parser to take `target`: a '}' is to close the
// innermost brace open now (`goal` braces open when it comes), a unit's
// start to find the parser where it takes it. Empty when no run within the
// bound does.
std::vector<int> plan_closing(int target) {
  const BraceRecoveryGrammar& g = *rs.grammar;
  std::vector<int> stack = stack_copy(), plan;
  const int goal = target == g.close_brace ? braces_on(stack) : -1;
  int opens_made = 0;
  while (static_cast<int>(plan.size()) <= kMaxMade) {
    const int braces = braces_on(stack);
    if (goal >= 0 && braces < goal) break;
    if ((goal < 0 || braces == goal) && runs(stack, target, nullptr)) return plan;
    bool made = false;
    for (int code : {g.close_brace, g.semicolon, int{')'}, int{']'}, int{'>'}, g.open_brace}) {
      if (code == g.close_brace && goal >= 0 && braces <= goal) continue;
      if (code == g.open_brace && opens_made >= kMaxOpensMade) continue;
      if (!runs(stack, code, &stack)) continue;
      if (code == g.open_brace) ++opens_made;
      plan.push_back(code);
      made = true;
      break;
    }
    if (!made) break;
  }
  return {};
}

// The next planned token, made where the kept one stands; then the kept one.
int close_next() {
  const BraceRecoveryGrammar& g = *rs.grammar;
  if (rs.planned_next < rs.plan.size()) {
    const int code = rs.plan[rs.planned_next++];
    g.as_token(code);
    return count_handed(code);
  }
  rs.closing = false;
  return count_handed(next_raw());
}

// Keeps the current token aside behind the tokens that lead the parser to
// take it; with no such tokens it is handed on as it is.
int close_for_current(int code) {
  const BraceRecoveryGrammar& g = *rs.grammar;
  std::vector<int> plan = plan_closing(code);
  if (plan.empty()) return count_handed(code);
  g.hold();
  rs.held = true;
  rs.closing = true;
  rs.plan = std::move(plan);
  rs.planned_next = 0;
  return close_next();
}

// A token handed on outside recovery: a unit's start after a syntax error
// in the unit before it, or a '}' right after a recovery, that the parser
// does not take is closed for.
int hand_on(int code) {
  const BraceRecoveryGrammar& g = *rs.grammar;
  if (code == g.unit_start) {
    const bool after_error = rs.error_in_unit;
    rs.error_in_unit = false;
    if (after_error && g.tables != nullptr && !takes(code)) return close_for_current(code);
  } else if (g.tables != nullptr && code == g.close_brace && rs.since_recovery < 3 && !takes(code)) {
    return close_for_current(code);
  }
  return count_handed(code);
}

// The recovery ends at a replayed unit's start.
int end_at_unit_start(int code) {
  end_recovery(code);
  rs.error_in_unit = false;
  return close_for_current(code);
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
    g.as_token(g.semicolon);
    return g.semicolon;
  }
  // An error rule that ends with `error` (the state reduces by default):
  // the construct ended with this brace.
  if (g.reduces_by_default(state)) return kHandNext;
  return -1;
}

int filter() {
  const BraceRecoveryGrammar& g = *rs.grammar;
  if (!rs.recovering) start_recovery();
  const int state = rs.error_state;
  for (;;) {
    const int code = next_raw();
    if (code <= 0) {
      if (rs.owed > 0 || rs.base > 0) g.end_of_input();
      return end_recovery(code);
    }
    if (code == g.unit_start && g.tables != nullptr) return end_at_unit_start(code);
    if (rs.owed > 0) {
      if (opens(code)) {
        ++rs.owed;
      } else if (code == g.close_brace && --rs.owed == 0) {
        const int end = construct_closed(code);
        if (end >= 0) return end_recovery(end);
        if (end == kHandNext) {
          g.skipped();
          end_recovery(code);
          return hand_on(next_raw());
        }
      }
      g.skipped();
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
      g.skipped();
      continue;
    }
    if (code == g.close_brace) {
      // It closes an enclosing construct's brace: not the error rule's.
      if (rs.base > 0 && g.shifts(state, g.semicolon)) return end_recovery(semicolon_before_current());
      return end_recovery(code);
    }
    if (g.shifts(state, code)) return end_recovery(code);
    g.skipped();
  }
}

// The parser's stack once it has popped `back` - 1 states and shifted
// `error` into `error_state`.
std::vector<int> stack_at_error(int back, int error_state) {
  std::vector<int> stack = stack_copy();
  stack.resize(stack.size() - static_cast<std::size_t>(back - 1));
  stack.push_back(error_state);
  return stack;
}

// A list's own error rule (one that ends with `error`, as a parameter's)
// met at a token that the parser cannot take after it (`at_error`, the
// stack once `error` is shifted): the list's closing parenthesis is missing
// before the rest of the header, the body or the member's end (`void m(int
// a throws E {`, `void m(int a {`, `void m(int a;`). Left alone, the parser
// would drop every token up to a ')' or ',' it takes, far into the members
// after. True when a ')' made at the token ends the list so that the parser
// takes the token next.
bool closes_list_before(const std::vector<int>& at_error, int lookahead, int error_state) {
  const BraceRecoveryGrammar& g = *rs.grammar;
  if (g.tables == nullptr || g.close_paren < 0 || !g.reduces_by_default(error_state)) return false;
  std::vector<int> closed;
  return runs(at_error, g.close_paren, &closed) && runs(closed, lookahead, nullptr);
}

}  // namespace

void brace_recovery_begin(const BraceRecoveryGrammar* grammar) {
  rs = RecoveryState{};
  rs.grammar = grammar;
}

int brace_recovery_lex() {
  if (rs.closing) return close_next();
  if (rs.grammar->top_is_error()) return filter();
  return hand_on(next_raw());
}

bool brace_recovery_continues_statement() {
  return rs.grammar != nullptr && rs.after_block != 0 && rs.after_block == rs.handed;
}

int brace_recovery_at_error(int lookahead) {
  const BraceRecoveryGrammar& g = *rs.grammar;
  rs.planned = false;
  rs.block_depth = -1;
  rs.since_recovery = 0;
  rs.error_in_unit = true;
  // The parser pops to the first state that shifts `error`.
  const int depth = g.stack_depth();
  int back = 0, error_state = -1;
  for (; back <= depth && error_state < 0; ++back) error_state = g.error_goto(g.state_at(back));
  if (error_state < 0) return lookahead;
  // Whether the parser takes the lookahead once it has shifted `error`;
  // without the tables, as far as the error state alone tells.
  std::vector<int> at_error;
  bool taken = g.shifts(error_state, lookahead) || g.reduces_by_default(error_state);
  if (g.tables != nullptr) {
    at_error = stack_at_error(back, error_state);
    taken = runs(at_error, lookahead, nullptr);
  }
  if (lookahead > 0 && !taken && closes_list_before(at_error, lookahead, error_state)) {
    g.hold();
    rs.held = true;
    g.as_token(g.close_paren);
    return g.close_paren;
  }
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
      g.as_token(g.semicolon);
      return g.semicolon;
    }
  }
  rs.planned = true;
  rs.planned_owed = owed;
  // The parser drops the lookahead that, from the error state, it cannot
  // take: passed over as the filter's tokens are.
  if (lookahead > 0 && !taken) g.skipped();
  return lookahead;
}
