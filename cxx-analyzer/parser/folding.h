// Constant folding of the expression rules: the binary and unary operators
// on 32-bit values that wrap around, as the analysed program's own int
// arithmetic is taken to.
//
// Everything is computed in unsigned 32-bit arithmetic, so that no folded
// input (an overflowing sum, a negated minimum, a shifted negative value)
// can reach undefined behaviour in the analyzer itself.
#pragma once

#include <cstdint>

enum class FoldOp : uint8_t {
  none,  // not folded (the segment operator)
  mul,
  div,
  mod,
  add,
  sub,
  shl,
  shr,
  lt,
  gt,
  le,
  ge,
  eq,
  ne,
  bit_and,
  bit_xor,
  bit_or,
  log_and,
  log_or,
};

struct FoldResult {
  int32_t value;
  bool divide_by_zero;  // `/` or `%` by 0: the value is 0
};

// L op R on signed 32-bit values. Products, sums and differences keep their
// low 32 bits; a shift uses the low five bits of its count and `>>` fills
// with the sign; division truncates toward zero, the most negative value
// divided by -1 is itself and its remainder 0.
FoldResult fold_binary(FoldOp op, int32_t left, int32_t right);

// Unary '+', '-', '~' and '!' on a known value.
int32_t fold_unary(char op, int32_t value);
