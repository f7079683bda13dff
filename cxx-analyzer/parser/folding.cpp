/*
 * Evaluates binary and unary operators on constant 32-bit signed operands. Arithmetic that could
 * overflow runs on unsigned copies, where wraparound is defined, and from_bits turns the result
 * back into a signed value. In fold_binary only a zero divisor sets the result's second member;
 * comparisons and logical operators give 1 or 0.
 */
#include "folding.h"

#include <limits>

namespace {

int32_t from_bits(uint32_t bits) {
  // Two's complement without an implementation-defined conversion.
  if (bits <= static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return static_cast<int32_t>(bits);
  // For 0xFFFFFFFF the subtraction leaves 2147483647, and adding the minimum gives -1; neither
  // step overflows.
  return static_cast<int32_t>(bits - 0x80000000u) + std::numeric_limits<int32_t>::min();
}

uint32_t bits_of(int32_t value) { return static_cast<uint32_t>(value); }

}  // namespace

FoldResult fold_binary(FoldOp op, int32_t left, int32_t right) {
  const uint32_t l = bits_of(left);
  const uint32_t r = bits_of(right);
  // Shifting by 32 or more is undefined, so only the low five bits count: 33 shifts by 1, -1 by
  // 31.
  const unsigned count = r & 31u;
  switch (op) {
    case FoldOp::none:
      return {0, false};
    case FoldOp::mul:
      return {from_bits(l * r), false};
    case FoldOp::div:
      if (right == 0) return {0, true};
      if (right == -1) return {from_bits(0u - l), false};  // the minimum stays the minimum
      return {left / right, false};
    case FoldOp::mod:
      if (right == 0) return {0, true};
      // The minimum % -1 is undefined in C++, although the remainder is 0.
      if (right == -1) return {0, false};
      return {left % right, false};
    case FoldOp::add:
      return {from_bits(l + r), false};
    case FoldOp::sub:
      return {from_bits(l - r), false};
    case FoldOp::shl:
      return {from_bits(l << count), false};
    // For -8 >> 1, the complement 7 shifts to 3, whose complement is -4.
    case FoldOp::shr:
      // Sign-filling: shift the complement of a negative value and undo it.
      return {from_bits(left < 0 ? ~(~l >> count) : l >> count), false};
    case FoldOp::lt:
      return {left < right, false};
    case FoldOp::gt:
      return {left > right, false};
    case FoldOp::le:
      return {left <= right, false};
    case FoldOp::ge:
      return {left >= right, false};
    case FoldOp::eq:
      return {left == right, false};
    case FoldOp::ne:
      return {left != right, false};
    case FoldOp::bit_and:
      return {from_bits(l & r), false};
    case FoldOp::bit_xor:
      return {from_bits(l ^ r), false};
    case FoldOp::bit_or:
      return {from_bits(l | r), false};
    case FoldOp::log_and:
      return {left != 0 && right != 0, false};
    case FoldOp::log_or:
      return {left != 0 || right != 0, false};
  }
  return {0, false};
}

int32_t fold_unary(char op, int32_t value) {
  switch (op) {
    case '-':
      return from_bits(0u - bits_of(value));
    case '~':
      return from_bits(~bits_of(value));
    case '!':
      return value == 0;
    // Any other operator, '+' included, leaves the value unchanged.
    default:
      return value;
  }
}
