// Constant folding on 32-bit values that wrap around.
#include <gtest/gtest.h>

#include <climits>

#include "folding.h"

namespace {

// Runs a table of operand pairs through fold_binary and a few single values through fold_unary,
// comparing each result with a fixed 32-bit value. Both fields of the binary result are checked
// for each row, so a zero divisor must set divide_by_zero and also leave the value 0.
struct Case {
  FoldOp op;
  int32_t left, right, value;
  bool divide_by_zero;
};

TEST(Folding, BinaryOperators) {
  // Shift counts are taken modulo 32: 1 << 33 shifts by 1 and gives 2, a count of -1 shifts by 31
  // and gives INT_MIN, and 16 >> 36 shifts by 4 and gives 1. INT_MIN / -1 wraps to INT_MIN and
  // does not raise the zero-divisor flag.
  const Case cases[] = {
      {FoldOp::div, 7, 2, 3, false},
      {FoldOp::div, -7, 2, -3, false},
      {FoldOp::mod, -7, 2, -1, false},
      {FoldOp::mod, 7, -2, 1, false},
      {FoldOp::div, 5, 0, 0, true},
      {FoldOp::mod, 5, 0, 0, true},
      {FoldOp::div, INT_MIN, -1, INT_MIN, false},
      {FoldOp::mod, INT_MIN, -1, 0, false},
      {FoldOp::div, 9, -1, -9, false},
      {FoldOp::shl, 1, 33, 2, false},
      {FoldOp::shl, 1, -1, INT_MIN, false},
      {FoldOp::shl, -1, 4, -16, false},
      {FoldOp::shr, -8, 1, -4, false},
      {FoldOp::shr, INT_MIN, 31, -1, false},
      {FoldOp::shr, 16, 36, 1, false},
      {FoldOp::add, INT_MAX, 1, INT_MIN, false},
      {FoldOp::sub, INT_MIN, 1, INT_MAX, false},
      {FoldOp::mul, 65536, 65536, 0, false},
      {FoldOp::mul, INT_MIN, -1, INT_MIN, false},
      {FoldOp::lt, -1, 0, 1, false},
      {FoldOp::gt, -1, 0, 0, false},
      {FoldOp::le, 3, 3, 1, false},
      {FoldOp::ge, 2, 3, 0, false},
      {FoldOp::eq, 4, 4, 1, false},
      {FoldOp::ne, 4, 4, 0, false},
      {FoldOp::bit_and, 12, 10, 8, false},
      {FoldOp::bit_xor, 12, 10, 6, false},
      {FoldOp::bit_or, 12, 10, 14, false},
      {FoldOp::log_and, 2, 3, 1, false},
      {FoldOp::log_and, 2, 0, 0, false},
      {FoldOp::log_or, 0, 5, 1, false},
      {FoldOp::log_or, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    FoldResult r = fold_binary(c.op, c.left, c.right);
    EXPECT_EQ(r.value, c.value) << static_cast<int>(c.op) << " " << c.left << " " << c.right;
    EXPECT_EQ(r.divide_by_zero, c.divide_by_zero) << static_cast<int>(c.op) << " " << c.left << " " << c.right;
  }
}

TEST(Folding, UnaryOperators) {
  EXPECT_EQ(fold_unary('-', 5), -5);
  // 2147483648 does not fit in 32 bits, so the negation wraps back to INT_MIN.
  EXPECT_EQ(fold_unary('-', INT_MIN), INT_MIN);
  EXPECT_EQ(fold_unary('~', 0), -1);
  EXPECT_EQ(fold_unary('!', 7), 0);
  EXPECT_EQ(fold_unary('!', 0), 1);
  EXPECT_EQ(fold_unary('+', -3), -3);
}

}  // namespace
