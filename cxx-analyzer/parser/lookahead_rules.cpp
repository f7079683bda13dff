// The lookahead helpers of the token layer: how far a qualified name runs,
// where a parenthesis closes, whether a name is used in an expression or a
// class name before '(' names a constructor, and the skipping of an
// expression.
//
// They peek through preprocess(0, ...), which fills the lookahead queue; the
// queue keeps what they peeked, so the tokens are scanned once. No helper
// peeks past the queue's last entry: there the answer is "end of input".
#include <cstdint>
#include <cstring>

#include "grammar_support.h"
#include "scanner.h"
#include "token_layer.h"
#include "type_queries.h"

namespace {

bool traced() { return maint_bit(8) || maint_bit(2); }
bool has(int code, int bit) { return token_has_property(code, bit); }
bool in_stack(const char* name, int from, int to) { return SymbolInStack(name, from, to) != 0; }
unsigned long hex(const void* p) { return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p)); }

// The entry the last peek returned; the current token when none.
const TokenRecord& peeked() { return LookAheadCount >= 0 ? LookaheadQueue[LookAheadCount] : lx_token; }

// The member scope in which the names after a qualifier are looked up.
scope* qualifier_scope(const defn* d) {
  if (!d) return nullptr;
  // Only a typedef or a tag has its renames skipped before the scope is read; any other
  // definition, such as a variable, passes its type on as written. The result may be null, and
  // LookaheadQualifiedName then falls back to lx_scope.
  typedecl* t = d->kind == DK_TYPEDEF || d->kind == DK_TAG ? skip_renames(d->typeof) : d->typeof;
  return st_get_defof(t);
}

}  // namespace

int lx_peek_code(scope* sc) {
  // A full queue answers 0 and leaves LookAheadCount where it was, so a loop that peeks until 0
  // ends here just as it does at the end of input.
  if (LookAheadCount >= kLookaheadSize - 1) return 0;
  return preprocess(0, sc);
}

// Decides from the tokens around a name and answers 0, 1 or 2, where 2 means that '(' follows. The
// tests run in order, so `previous` matters only for a `next` that no earlier branch has settled.
int LookAheadExpr(int previous, int token2, const char* text, int next) {
  int result;
  if (next == '(') {
    result = 2;
  } else if (next == '*' || next == '&') {
    result = has(previous, 0) ? 1 : 0;
  } else if (has(next, 14)) {
    result = 1;
  } else if (next == ')') {
    if (previous == '(' && has(token2, 24)) {
      result = 1;
    } else {
      const int32_t saved = LookAheadCount;
      const int next2 = lx_peek_code(lx_scope);
      result = 1;
      // After "(name)" a token without property 15 gives 1 only for an empty pair of parentheses:
      // "(name)()" passes, "(name) x" does not. The second peek happens only once the '(' has been
      // seen.
      if (previous == '(' && !has(next2, 15)) result = next2 == '(' && lx_peek_code(lx_scope) == ')' ? 1 : 0;
      // Both peeks are undone, so the caller finds the queue position it had.
      LookAheadCount = saved;
    }
  } else if (previous == ':' || !has(previous, 0)) {
    result = text && std::strcmp(text, "num") == 0 ? 1 : 0;
  } else {
    result = 1;
  }
  if (traced())
    trace_line("LookAheadExpr: previous=%d, next=%d, token2=%d, name=%s, result=%d", previous, next, token2,
               text ? text : "", result);
  return result;
}

// Depth starts at 1 because the caller has already taken the opening parenthesis. The result is 1
// however the loop ends, so it does not tell whether the closing one was found.
int FParseParenExpr() {
  int depth = 1;
  do {
    const int code = lx_peek_code();
    if (code == 0) break;
    if (code == '(' || code == tok::INITPAREN) ++depth;
    else if (code == ')') --depth;
    // A token with property 9 ends the skipping even inside open parentheses. It is un-peeked, not
    // taken, so that whoever reads next still gets it.
    if (has(code, 9)) {
      --LookAheadCount;
      break;
    }
    preprocess(1, nullptr);
  } while (depth > 0);
  return 1;
}

namespace {

// One operand of a skipped expression; false when the token is none.
bool skip_operand() {
  const int code = yylex();
  if (code == '(' || code == tok::INITPAREN) {
    FParseParenExpr();
    return true;
  }
  return has(code, 35);
}

}  // namespace

int FParseExpr() {
  if (traced())
    trace_line("FParseExpr: file=%s line=%d col=%d _ipp=%.50s", lx_file_name(lx_token.pos.file), lx_token.pos.line,
               lx_token.pos.column, "");
  // Peeking restarts at the head of the queue before each test for property 37, since skip_operand
  // has taken tokens in between.
  LookAheadCount = -1;
  if (has(lx_peek_code(), 37)) preprocess(1, nullptr);
  if (!skip_operand()) return 1;
  for (;;) {
    LookAheadCount = -1;
    if (!has(lx_peek_code(), 37)) break;
    preprocess(1, nullptr);
    if (!skip_operand()) return 1;
  }
  // The token that ended the expression was only peeked; stepping back leaves it for the next
  // reader.
  if (LookAheadCount >= 0) --LookAheadCount;
  return 1;
}

// `depth` counts the parentheses open besides the one sought. Starting on '(' with depth -1 finds
// its own partner: '(' gives 0 and ')' gives -1, which stops. With depth 0 the search runs on to
// the ')' of the enclosing pair. The queue position stays advanced.
int LookaheadMatchingParen(int extra, int depth, int token) {
  int code = token;
  for (;;) {
    if (code == ')') {
      if (--depth < 0) break;
    } else if (code == '(') {
      ++depth;
    }
    if (code == 0 || NextTokenCount > 498) break;
    code = lx_peek_code();
  }
  // With `extra` 1 the answer is the token after the closing parenthesis, with 0 the parenthesis
  // itself; a 0 code ends the peeking early.
  for (int i = 0; i < extra && code != 0; ++i) code = lx_peek_code();
  if (traced()) trace_line("LookaheadMatchingParen token=%d", code);
  return code;
}

// A nonzero `first` must be the token peeked last, because its definition is read from that queue
// entry. The answer is SCOPE_OP_PTR for a name ending in that token, otherwise the code of the
// last name, or the first token's code when it cannot start a name.
int LookaheadQualifiedName(int first) {
  int code = first ? first : lx_peek_code(lx_scope);
  if (code == tok::SCOPE_OP) code = lx_peek_code(st_global_scope());
  if (!has(code, 8)) return code;
  for (;;) {
    const int name_code = peeked().code;
    const defn* d = peeked().def;
    scope* members = qualifier_scope(d);
    scope* s = members ? members : lx_scope;
    if (traced())
      trace_line("LookaheadQualifiedName: tokens = %d %d, def=%lx, in_param_list=%d, scope = %lx", name_code,
                 NextTokenCount, hex(d), in_param_list, hex(s));
    // The token after the name is peeked in the name's own member scope, so that a following
    // qualified part is looked up there.
    int next = lx_peek_code(s);
    if (next == '<') {
      // A template argument list: '<' and '>' counted, ">>" closing two.
      const int32_t at_list = LookAheadCount;
      int count = 1;
      bool closed = false;
      for (int peeks = 0; peeks < 20 && LookAheadCount < kLookaheadSize - 1; ++peeks) {
        const int c = lx_peek_code(s);
        if (c == 0) break;
        if (c == '<') ++count;
        else if (c == '>') --count;
        else if (c == tok::RIGHT_OP) count -= 2;
        // In A<B<int>> the count goes 1, 2, then 0 at ">>". Testing for <= 0 also ends a list
        // where ">>" takes it from 1 to -1.
        if (count <= 0) {
          closed = true;
          break;
        }
      }
      if (closed) {
        next = lx_peek_code(s);
      } else {
        // With no end found within 20 tokens the '<' is taken as an ordinary token after the name,
        // and the peeks behind it are undone.
        LookAheadCount = at_list;
      }
    }
    if (next == tok::SCOPE_OP_PTR) return next;
    if (next == tok::SCOPE_OP) {
      const int after = lx_peek_code(s);
      if (has(after, 8)) continue;
      // The token after the "::" is no name, so it is put back here and the "::" itself below.
      --LookAheadCount;
    }
    --LookAheadCount;
    if (traced()) trace_line("LookaheadQualifiedName -> %d", name_code);
    return name_code;
  }
}

namespace {

// `result` is the answer of LookAheadConstructor; `number` only identifies the deciding case in
// the trace.
struct Verdict {
  int result;
  int number;
};

// The first case that fits wins, so their order is part of the rule. `next` is already peeked, so
// a further peek gives the token after it. Peeks may be left standing, as the caller restores the
// position.
Verdict constructor_cases(int previous, int next) {
  const int lt = lx_lookup_typename;
  const bool cpp = (LanguageFlags & LF_ANY_CPP) != 0;
  if (has(previous, 16)) return {0, 1};
  if (previous == '(' && in_stack("TKN_NEW", 0, 2)) return {0, 2};
  if (previous == ')' && (lt == 3 || in_stack("TKN_NEW", 0, 4))) return {0, 3};
  // This must precede the parameter list test below, which would otherwise answer 0 for a "T()"
  // after a comma.
  if (previous == ',' && next == ')') return {1, 20};
  // The parameter list stays open through an exception specification, whose
  // noexcept(...) holds an expression: T() there builds a T.
  if (in_param_list && lt != 4 && !in_stack("NOEXCEPT", 0, 32)) return {0, 4};
  if (previous == tok::RETURN) return {1, 21};
  if (previous == tok::TYPE_NAME) return {0, 19};
  if (has(previous, 28)) return {1, 22};
  if (previous == tok::TKN_INLINE) {
    if (next == ')') return {1, 23};
    if (has(next, 7)) {
      const int32_t at = LookAheadCount;
      const int q = LookaheadQualifiedName(next);
      // The position is restored because the identifier test below must peek the token directly
      // after `next` again.
      LookAheadCount = at;
      if (q == tok::SCOPE_OP_PTR) return {0, 5};
    }
    if (next == tok::IDENTIFIER) {
      const int32_t at = LookAheadCount;
      const int after = lx_peek_code();
      LookAheadCount = at;
      if (after == tok::IDENTIFIER) return {1, 24};
    }
    if (has(next, 2) && next > 284) return {1, 25};
    return {0, 6};
  }
  if (cpp && (in_stack("assignment_operator", 0, 0) || in_stack("initializer_list", 0, 1))) return {1, 29};
  // Tells a declarator from an expression: "T(*p)(", "T(*p)[", "T(*p(" and "T(*)" give 0, while a
  // plain "T(*p)" gives 1.
  if (next == '*' || next == '&') {
    const int t2 = lx_peek_code();
    if (t2 == tok::IDENTIFIER) {
      if (cpp && in_stack("postfix_expr", 1, 5)) return {1, 30};
      const int t3 = lx_peek_code();
      if (t3 == ')') {
        const int t4 = lx_peek_code();
        if (t4 == '(' || t4 == '[') return {0, 7};
        return {1, 26};
      }
      if (t3 == '(' || t3 == '[') return {0, 8};
      return {1, 26};
    }
    if (t2 == ')') return {0, 9};
    return {1, 26};
  }
  if (next == tok::TKN_CDECL) return {0, 10};
  if (next == tok::CLASS_NAME)
    return LookaheadQualifiedName(next) == tok::SCOPE_OP_PTR ? Verdict{0, 11} : Verdict{1, 27};
  if (next == tok::IDENTIFIER) {
    // "T(name)(" reads as a declarator, except after a comma, where the peeks are not even tried
    // and the answer is 1.
    if (previous != ',' && lx_peek_code() == ')' && lx_peek_code() == '(') return {0, 12};
    return {1, 28};
  }
  if ((LanguageFlags & LF_C11) && in_stack("TKN_USING", 0, 5)) return {0, 13};
  return {1, 0};
}

}  // namespace

// The verdict rests on `previous`, the tokens after the '(' and the parser's state; `preprevious`
// and `token` serve only the trace.
int LookAheadConstructor(int preprevious, int previous, const TokenRecord& token) {
  // The caller has peeked the '('; the token after it decides.
  const int32_t at = LookAheadCount;
  const int next = lx_peek_code();
  const Verdict v = constructor_cases(previous, next);
  // Drops `next` and whatever constructor_cases peeked, leaving the queue at the caller's '('.
  LookAheadCount = at;
  if (traced())
    trace_line("LookAheadConstructor %s: case %d line=%d preprevious=%d previous=%d tcode=%d tcode2=%d "
               "lx_lookup=%d in_param_list=%d new in stack=%d",
               v.result ? "true" : "false", v.number, token.pos.line, preprevious, previous, token.code, next,
               lx_lookup_typename, in_param_list, SymbolInStack("TKN_NEW", 0, 10));
  return v.result;
}
