// The #if expression evaluator.
//
// An LL(1) recursive-descent parser that computes the value as it parses.
// Both operands of every operator are always parsed and evaluated (there is
// no short circuit: "0 && 1/0" reports the division). Arithmetic is done on
// unsigned 64-bit values, so that overflow wraps instead of trapping; the
// kind of a result follows the C rule that one signed operand makes the
// operation signed.
//
// Error recovery works with expectation counters: every active rule counts
// the token classes (and token sets) it could accept next. At a decision
// point a token that no active rule expects is deleted ("%s deleted"); a
// required token that is still absent is reported ("%s missing"), the rest
// of the line is skipped, and the rest of the parse sees the end of the line.
#include <cstring>

#include "diag.h"
#include "input.h"
#include "pp_lex.h"
#include "streams.h"
#include "token.h"

namespace {

constexpr int kClasses = 31;
constexpr int kNoClass = -1;

// Token sets over the classes.
enum : int { SET_OPERAND = 0, SET_BINARY = 1, SET_BOTH = 2, SET_COND = 3, kSets = 4 };

struct ExprState {
  int code;
  int cls;
  int expect[kClasses];
  int set_expect[kSets];
  int depth;
  bool abandoned;  // the line was given up: no further "missing" reports
};

ExprState st;

int class_of(int code) {
  switch (code) {
    case PP_EOL: return 0;
    case PP_IDENT: return 1;
    case PP_STRING: return 2;
    case PP_FILESPEC: return 3;
    case PP_INTEGER: return 4;
    case PP_NE: return 5;
    case PP_ANDAND: return 6;
    case PP_SHL: return 7;
    case PP_LE: return 8;
    case PP_EQ: return 9;
    case PP_GE: return 10;
    case PP_SHR: return 11;
    case PP_OROR: return 12;
    case PP_ERRONEOUS: return 13;
    case '(': return 14;
    case ')': return 15;
    case '?': return 16;
    case ':': return 17;
    case ',': return 18;
    case '-': return 19;
    case '!': return 20;
    case '~': return 21;
    case '*': return 22;
    case '/': return 23;
    case '%': return 24;
    case '+': return 25;
    case '<': return 26;
    case '>': return 27;
    case '&': return 28;
    case '^': return 29;
    case '|': return 30;
    default: return kNoClass;
  }
}

constexpr uint32_t bit(int cls) { return 1u << cls; }

constexpr uint32_t kOperandStarts = bit(4) | bit(14) | bit(19) | bit(20) | bit(21);
constexpr uint32_t kBinaryOps = bit(5) | bit(6) | bit(7) | bit(8) | bit(9) | bit(10) | bit(11) |
                                bit(12) | bit(19) | bit(22) | bit(23) | bit(24) | bit(25) |
                                bit(26) | bit(27) | bit(28) | bit(29) | bit(30);
constexpr uint32_t kSetBits[kSets] = {kOperandStarts, kBinaryOps, kOperandStarts | kBinaryOps,
                                      kOperandStarts | kBinaryOps | bit(16)};

constexpr int CLS_EOL = 0, CLS_INTEGER = 4, CLS_LPAREN = 14, CLS_RPAREN = 15, CLS_QUEST = 16,
              CLS_COLON = 17, CLS_COMMA = 18;

// Reads the next token; a token without a class is deleted at once.
void advance(int flag) {
  for (;;) {
    st.code = pp_lex(flag);
    st.cls = class_of(st.code);
    if (st.cls != kNoClass) return;
    msg_error("%s deleted", pp_token_name(st.code));
    flag = 0;
  }
}

bool expected_now() {
  if (st.cls == CLS_EOL || st.expect[st.cls] > 0) return true;
  for (int s = 0; s < kSets; ++s)
    if (st.set_expect[s] > 0 && (kSetBits[s] & bit(st.cls))) return true;
  return false;
}

// Deletes the tokens that no active rule expects.
void skip_unexpected() {
  while (!expected_now()) {
    msg_error("%s deleted", pp_token_name(st.code));
    advance(0);
  }
}

// The rest of the line is skipped; the parse goes on at its end.
void abandon_line() {
  st.abandoned = true;
  if (st.code != PP_EOL) skipline();
  pp_token.code = PP_EOL;
  st.code = PP_EOL;
  st.cls = CLS_EOL;
}

// A required token of class `cls` (named `name`): true when it is there.
bool require(int cls, const char* name) {
  if (st.cls != cls) {
    ++st.expect[cls];
    skip_unexpected();
    --st.expect[cls];
  }
  if (st.cls == cls) return true;
  if (!st.abandoned) msg_error("%s missing", name);
  abandon_line();
  return false;
}

// Counts one level of nesting; false (with the message, the line given up)
// when the expression nests too deeply.
bool enter_level() {
  if (st.depth >= kMaxIfNesting) {
    if (!st.abandoned) msg_error("#if expression too deeply nested", 0);
    abandon_line();
    return false;
  }
  ++st.depth;
  return true;
}

PPValue zero() { return PPValue{PPV_SIGNED, 0}; }

PPValue conditional();

// ( or ? followed by a comma list; the opener is the current token.
PPValue list() {
  ++st.expect[CLS_COMMA];
  advance(1);
  PPValue v = conditional();
  for (;;) {
    skip_unexpected();
    if (st.cls != CLS_COMMA) break;
    advance(0);
    PPValue r = conditional();
    eval_binop(&v, ',', r);
  }
  --st.expect[CLS_COMMA];
  return v;
}

// The set-0 expectation of the binary rule that leads to this primary.
struct OperandExpect {
  bool on = true;
  void end() {
    if (on) --st.set_expect[SET_OPERAND];
    on = false;
  }
};

PPValue primary(OperandExpect& operand) {
  skip_unexpected();
  operand.end();
  if (st.cls == CLS_LPAREN) {
    if (!enter_level()) return zero();
    ++st.expect[CLS_RPAREN];
    PPValue v = list();
    --st.expect[CLS_RPAREN];
    if (require(CLS_RPAREN, pp_token_name(')'))) advance(0);
    --st.depth;
    return v;
  }
  if (!require(CLS_INTEGER, pp_token_name(PP_INTEGER))) return zero();
  PPValue v = pp_token.value;
  advance(0);
  return v;
}

PPValue unary(OperandExpect& operand) {
  skip_unexpected();
  if (st.code == '-' || st.code == '!' || st.code == '~') {
    int op = st.code;
    if (!enter_level()) {
      operand.end();
      return zero();
    }
    advance(0);
    PPValue v = unary(operand);
    eval_unop(op, &v);
    --st.depth;
    return v;
  }
  return primary(operand);
}

bool is_binary_op(int cls) { return cls >= 0 && (kBinaryOps & bit(cls)) != 0; }

PPValue binary(int max_rank) {
  ++st.set_expect[SET_BINARY];
  ++st.set_expect[SET_OPERAND];
  OperandExpect operand;
  PPValue v = unary(operand);
  operand.end();
  for (;;) {
    skip_unexpected();
    if (!is_binary_op(st.cls) || op_rank(st.code) > max_rank) break;
    int op = st.code;
    advance(0);
    PPValue r = binary(op_rank(op) - 1);
    eval_binop(&v, op, r);
  }
  --st.set_expect[SET_BINARY];
  return v;
}

PPValue conditional() {
  ++st.expect[CLS_QUEST];
  PPValue v = binary(12);
  skip_unexpected();
  --st.expect[CLS_QUEST];
  if (st.cls != CLS_QUEST) return v;
  if (!enter_level()) return v;
  ++st.expect[CLS_COLON];
  ++st.set_expect[SET_COND];
  PPValue middle = list();
  bool colon = require(CLS_COLON, pp_token_name(':'));
  --st.set_expect[SET_COND];
  --st.expect[CLS_COLON];
  PPValue result = v.value != 0 ? middle : zero();
  if (colon) {
    advance(0);
    PPValue last = conditional();
    if (v.value == 0) result = last;
  }
  --st.depth;
  return result;
}

const char* kind_letter(int32_t kind) { return kind == PPV_UNSIGNED ? "u" : "s"; }

}  // namespace

int op_rank(int op) {
  switch (op) {
    case '(': return 1;
    case '!': return 2;
    case '*': case '/': case '%': return 3;
    case '+': case '-': return 4;
    case PP_SHL: case PP_SHR: return 5;
    case '<': case '>': case PP_LE: case PP_GE: return 6;
    case PP_EQ: case PP_NE: return 7;
    case '&': return 8;
    case '^': return 9;
    case '|': return 10;
    case PP_ANDAND: return 11;
    case PP_OROR: return 12;
    case '?': case ':': return 13;
    case ',': return 15;
    default: return 0;
  }
}

void eval_binop(PPValue* left, int op, PPValue right) {
  PPValue before = *left;
  bool both_unsigned = left->kind == PPV_UNSIGNED && right.kind == PPV_UNSIGNED;
  int32_t arith_kind = both_unsigned ? PPV_UNSIGNED : PPV_SIGNED;
  uint64_t a = static_cast<uint64_t>(left->value);
  uint64_t b = static_cast<uint64_t>(right.value);
  int64_t sa = left->value, sb = right.value;
  auto set = [&](int32_t kind, uint64_t value) {
    left->kind = kind;
    left->value = static_cast<int64_t>(value);
  };
  auto truth = [&](bool t) { set(PPV_UNSIGNED, t ? 1 : 0); };
  unsigned shift = static_cast<unsigned>(b & 0xFF);
  switch (op) {
    case '+': set(arith_kind, a + b); break;
    case '-': set(arith_kind, a - b); break;
    case '*': set(arith_kind, a * b); break;
    case '&': set(arith_kind, a & b); break;
    case '^': set(arith_kind, a ^ b); break;
    case '|': set(arith_kind, a | b); break;
    case '/':
    case '%':
      if (b == 0) {
        msg_error(op == '/' ? "/ by 0" : "% by 0", 0);
        break;
      }
      if (both_unsigned) {
        set(PPV_UNSIGNED, op == '/' ? a / b : a % b);
      } else if (sb == -1) {
        // INT64_MIN / -1 wraps to INT64_MIN; every remainder by -1 is 0.
        set(PPV_SIGNED, op == '/' ? 0 - a : 0);
      } else {
        set(PPV_SIGNED, static_cast<uint64_t>(op == '/' ? sa / sb : sa % sb));
      }
      break;
    case PP_SHL: set(arith_kind, shift >= 64 ? 0 : a << shift); break;
    case PP_SHR:
      if (both_unsigned)
        set(PPV_UNSIGNED, shift >= 64 ? 0 : a >> shift);
      else if (shift >= 64)
        set(PPV_SIGNED, sa < 0 ? ~uint64_t{0} : 0);
      else
        set(PPV_SIGNED, sa < 0 ? ~(~a >> shift) : a >> shift);
      break;
    case '<': truth(both_unsigned ? a < b : sa < sb); break;
    case '>': truth(both_unsigned ? a > b : sa > sb); break;
    case PP_LE: truth(both_unsigned ? a <= b : sa <= sb); break;
    case PP_GE: truth(both_unsigned ? a >= b : sa >= sb); break;
    case PP_EQ: truth(a == b); break;
    case PP_NE: truth(a != b); break;
    case PP_ANDAND: truth(a != 0 && b != 0); break;
    case PP_OROR: truth(a != 0 || b != 0); break;
    case ',': *left = right; break;
    default: break;
  }
  if (maint_bit(5)) {
    char opc = op >= 128 ? ' ' : static_cast<char>(op);
    trace_line("const expr eval op=%d/%c val1=%llu (%s) val2=%llu (%s) result=%llu (%s)", op, opc,
               static_cast<unsigned long long>(before.value), kind_letter(before.kind),
               static_cast<unsigned long long>(right.value), kind_letter(right.kind),
               static_cast<unsigned long long>(left->value), kind_letter(left->kind));
  }
}

void eval_unop(int op, PPValue* v) {
  uint64_t a = static_cast<uint64_t>(v->value);
  switch (op) {
    case '!': v->value = a == 0 ? 1 : 0; break;
    case '-':
      v->value = static_cast<int64_t>(0 - a);
      v->kind = PPV_SIGNED;
      break;
    case '~': v->value = static_cast<int64_t>(~a); break;
    default: break;
  }
}

int ifexpr() {
  if (maint_bit(14) || maint_bit(2))
    trace_line("ifexpr lx_pos.line=%d, LineNumber=%d", lx_token.pos.line, LineNumber);
  // An evaluation inside another (a directive met while macro arguments are
  // collected) starts afresh and gives the outer one its state back.
  ExprState saved = st;
  int saved_active = pp_expr_active, saved_defined = pp_defined_allowed;
  memset(&st, 0, sizeof st);
  lx_token.pos.line = LineNumber;
  pp_expr_active = 1;
  pp_defined_allowed = 1;
  pp_reset_token();
  advance(1);
  PPValue v = conditional();
  if (st.cls != CLS_EOL) {
    msg_error("garbage at end of line", 0);
    while (pp_lex(0) != PP_EOL) {
    }
  }
  pp_expr_active = saved_active;
  pp_defined_allowed = saved_defined;
  st = saved;
  return v.value != 0 ? 1 : 0;
}
