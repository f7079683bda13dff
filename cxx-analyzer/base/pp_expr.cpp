// The #if evaluation of the C/C++ analyzer: the shared parser (if_parser.h)
// over 64-bit values and the directive tokenizer.
//
// Arithmetic is done on unsigned 64-bit values, so that overflow wraps
// instead of trapping; the kind of a result follows the C rule that one
// signed operand makes the operation signed.
#include "diag.h"
#include "if_parser.h"
#include "input.h"
#include "pp_lex.h"
#include "streams.h"
#include "token.h"

namespace {

const char* kind_letter(int32_t kind) { return kind == PPV_UNSIGNED ? "u" : "s"; }

// Adapter through which the shared parser reaches this tokenizer and evaluator. Its tokens all
// pass through the single global pp_token, so a value must be copied out before the next lex call
// overwrites it.
struct CxxIfOps {
  using Value = PPValue;
  int lex(int first) { return pp_lex(first); }
  Value token_value() { return pp_token.value; }
  Value zero() { return PPValue{PPV_SIGNED, 0}; }
  bool is_true(const Value& v) { return v.value != 0; }
  void binop(Value* left, int op, Value right) { eval_binop(left, op, right); }
  void unop(int op, Value* v) { eval_unop(op, v); }
  // Ends the directive early. Setting PP_EOL makes each later pp_lex return at once without
  // reading into the next line, until pp_reset_token clears it; at_end means the line end is
  // already consumed, so skipping again would lose a line.
  void give_up_line(bool at_end) {
    if (!at_end) skipline();
    pp_token.code = PP_EOL;
  }
};

}  // namespace

// Folds `right` into `*left`. An operator not listed leaves `*left` as it was.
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
  // Only the low 8 bits count: -1 becomes 255 and so takes the branches for 64 and above, which
  // exist because C++ leaves such shifts of a 64-bit value undefined.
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
      // After the error `*left` stays unchanged, so 5 / 0 goes on as 5.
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
    // A negative value is shifted through its complement to fill with sign bits: for -8 >> 1, ~a
    // is 7, shifted 3, complemented -4.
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
    // Both operands are already evaluated here; nothing is short-circuited at this point.
    case PP_ANDAND: truth(a != 0 && b != 0); break;
    case PP_OROR: truth(a != 0 || b != 0); break;
    case ',': *left = right; break;
    default: break;
  }
  // `before` is needed because `*left` already holds the result.
  if (maint_bit(5)) {
    char opc = op >= 128 ? ' ' : static_cast<char>(op);
    trace_line("const expr eval op=%d/%c val1=%llu (%s) val2=%llu (%s) result=%llu (%s)", op, opc,
               static_cast<unsigned long long>(before.value), kind_letter(before.kind),
               static_cast<unsigned long long>(right.value), kind_letter(right.kind),
               static_cast<unsigned long long>(left->value), kind_letter(left->kind));
  }
}

// Negation makes the result signed, while ! and ~ keep the operand's kind; unary plus changes
// nothing.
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
  // collected) gives the outer one its flags back.
  int saved_active = pp_expr_active, saved_defined = pp_defined_allowed;
  // pp_scan updates only the column of this position, so the line is set here.
  lx_token.pos.line = LineNumber;
  // While this is set, pp_scan yields unsigned 0 for a name left unexpanded, instead of PP_IDENT.
  pp_expr_active = 1;
  pp_defined_allowed = 1;
  // Without this, a PP_EOL left by the previous directive would end the expression before its
  // first token.
  pp_reset_token();
  CxxIfOps ops;
  PPValue v = IfParser<CxxIfOps>(ops).parse();
  pp_expr_active = saved_active;
  pp_defined_allowed = saved_defined;
  // Compared in 64 bits, since narrowing 0x100000000 to int would give 0.
  return v.value != 0 ? 1 : 0;
}
