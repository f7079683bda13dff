// The #if expression parser of both analyzers.
//
// An LL(1) recursive-descent parser that computes the value as it parses.
// Both operands of every operator are always parsed and evaluated (there is
// no short circuit: "0 && 1/0" reports the division). The two analyzers
// differ only in their value arithmetic and their token source, which the
// parser takes as its Ops parameter:
//   using Value = ...;                   the value of an operand
//   int lex(int first);                  the next token's code (PP_*, or a character)
//   Value token_value();                 the value of the current integer token
//   Value zero();
//   bool is_true(const Value&);
//   void binop(Value* left, int op, Value right);
//   void unop(int op, Value* v);
//   void give_up_line(bool at_end);      skips the rest of the line unless its end
//                                        was read, and makes the current token the end
//
// Error recovery works with expectation counters: every active rule counts
// the token classes (and token sets) it could accept next. At a decision
// point a token that no active rule expects is deleted ("%s deleted"); a
// required token that is still absent is reported ("%s missing"), the rest
// of the line is skipped, and the rest of the parse sees the end of the line.
// Each evaluation is an object of its own, so an evaluation started inside
// another (a directive met while macro arguments are collected) leaves the
// outer one's state alone.
#pragma once

#include <cstdint>

#include "diag.h"

// Token codes of the directive tokenizers; single characters stand for
// themselves.
enum : int32_t {
  PP_EOL = -1,
  PP_IDENT = 257,
  PP_STRING = 258,
  PP_FILESPEC = 259,
  PP_INTEGER = 260,
  PP_NE = 261,      // !=
  PP_ANDAND = 262,  // &&
  PP_SHL = 263,     // <<
  PP_LE = 264,      // <=
  PP_EQ = 265,      // ==
  PP_GE = 266,      // >=
  PP_SHR = 267,     // >>
  PP_OROR = 268,    // ||
  PP_ERRONEOUS = 269,
};

// Nesting of parentheses, unary operators and conditional arms allowed in
// one #if expression.
constexpr int kMaxIfNesting = 256;

// Precedence level of an operator (a smaller level binds tighter); 0 for a
// token that is no operator.
int op_rank(int op);
// The parser's class of a token code (0-30), -1 for a bad token.
int if_token_class(int code);

namespace if_parser_detail {

constexpr int kClasses = 31;
constexpr int kNoClass = -1;
enum : int { SET_OPERAND = 0, SET_BINARY = 1, SET_BOTH = 2, SET_COND = 3, kSets = 4 };
constexpr uint32_t bit(int cls) { return 1u << cls; }
constexpr uint32_t kOperandStarts = bit(4) | bit(14) | bit(19) | bit(20) | bit(21);
constexpr uint32_t kBinaryOps = bit(5) | bit(6) | bit(7) | bit(8) | bit(9) | bit(10) | bit(11) |
                                bit(12) | bit(19) | bit(22) | bit(23) | bit(24) | bit(25) |
                                bit(26) | bit(27) | bit(28) | bit(29) | bit(30);
constexpr uint32_t kSetBits[kSets] = {kOperandStarts, kBinaryOps, kOperandStarts | kBinaryOps,
                                      kOperandStarts | kBinaryOps | bit(16)};
constexpr int CLS_EOL = 0, CLS_INTEGER = 4, CLS_LPAREN = 14, CLS_RPAREN = 15, CLS_QUEST = 16,
              CLS_COLON = 17, CLS_COMMA = 18;

}  // namespace if_parser_detail

// A digit's value: a decimal digit in every base, a hexadecimal letter in
// base 16; -1 for anything else.
int digit_value(int c, int base);

// The character an escape stands for, `c` being the character after the
// backslash: one to three octal digits give their value modulo 256 (the
// character after them is put back), b f n r t their control characters,
// anything else itself. `read` and `unread` are the reader's; the end of the
// input (`end`) is not put back.
template <class Read, class Unread>
int pp_escape_value(int c, Read read, Unread unread, int end) {
  if (c >= '0' && c <= '7') {
    int v = c - '0';
    for (int i = 0; i < 2; ++i) {
      int n = read();
      if (n < '0' || n > '7') {
        if (n != end) unread();
        break;
      }
      v = v * 8 + (n - '0');
    }
    return v & 255;
  }
  switch (c) {
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    default: return c;
  }
}

// The name of a token code in messages: a printable or a 9-13 control
// character by itself, the named codes by their names, else "bad token".
const char* pp_token_name(int code);

template <class Ops>
class IfParser {
 public:
  using Value = typename Ops::Value;

  explicit IfParser(Ops& ops) : ops_(ops) {}

  // Reads the first token and parses the expression up to the end of the
  // line; "garbage at end of line" drops what follows a complete expression.
  Value parse() {
    advance(1);
    Value v = conditional();
    if (cls_ != if_parser_detail::CLS_EOL) {
      msg_error("garbage at end of line", 0);
      while (ops_.lex(0) != PP_EOL) {
      }
    }
    return v;
  }

 private:
  Ops& ops_;
  int code_ = 0;
  int cls_ = 0;
  int expect_[if_parser_detail::kClasses] = {};
  int set_expect_[if_parser_detail::kSets] = {};
  int depth_ = 0;
  bool abandoned_ = false;  // the line was given up: no further "missing" reports

  // Reads the next token; a token without a class is deleted at once.
  void advance(int flag) {
    for (;;) {
      code_ = ops_.lex(flag);
      cls_ = if_token_class(code_);
      if (cls_ != if_parser_detail::kNoClass) return;
      msg_error("%s deleted", pp_token_name(code_));
      flag = 0;
    }
  }

  bool expected_now() const {
    using namespace if_parser_detail;
    if (cls_ == CLS_EOL || expect_[cls_] > 0) return true;
    for (int s = 0; s < kSets; ++s)
      if (set_expect_[s] > 0 && (kSetBits[s] & bit(cls_))) return true;
    return false;
  }

  // Deletes the tokens that no active rule expects.
  void skip_unexpected() {
    while (!expected_now()) {
      msg_error("%s deleted", pp_token_name(code_));
      advance(0);
    }
  }

  // The rest of the line is skipped; the parse goes on at its end.
  void abandon_line() {
    abandoned_ = true;
    ops_.give_up_line(code_ == PP_EOL);
    code_ = PP_EOL;
    cls_ = if_parser_detail::CLS_EOL;
  }

  // A required token of class `cls`: true when it is there.
  bool require(int cls, int code) {
    if (cls_ != cls) {
      ++expect_[cls];
      skip_unexpected();
      --expect_[cls];
    }
    if (cls_ == cls) return true;
    if (!abandoned_) msg_error("%s missing", pp_token_name(code));
    abandon_line();
    return false;
  }

  // Counts one level of nesting; false (with the message, the line given up)
  // when the expression nests too deeply.
  bool enter_level() {
    if (depth_ >= kMaxIfNesting) {
      if (!abandoned_) msg_error("#if expression too deeply nested", 0);
      abandon_line();
      return false;
    }
    ++depth_;
    return true;
  }

  // ( or ? followed by a comma list; the opener is the current token.
  Value list() {
    using namespace if_parser_detail;
    ++expect_[CLS_COMMA];
    advance(1);
    Value v = conditional();
    for (;;) {
      skip_unexpected();
      if (cls_ != CLS_COMMA) break;
      advance(0);
      Value r = conditional();
      ops_.binop(&v, ',', r);
    }
    --expect_[CLS_COMMA];
    return v;
  }

  // The set-0 expectation of the binary rule that leads to this primary.
  struct OperandExpect {
    IfParser* p;
    bool on = true;
    void end() {
      if (on) --p->set_expect_[if_parser_detail::SET_OPERAND];
      on = false;
    }
  };

  Value primary(OperandExpect& operand) {
    using namespace if_parser_detail;
    skip_unexpected();
    operand.end();
    if (cls_ == CLS_LPAREN) {
      if (!enter_level()) return ops_.zero();
      ++expect_[CLS_RPAREN];
      Value v = list();
      --expect_[CLS_RPAREN];
      if (require(CLS_RPAREN, ')')) advance(0);
      --depth_;
      return v;
    }
    if (!require(CLS_INTEGER, PP_INTEGER)) return ops_.zero();
    Value v = ops_.token_value();
    advance(0);
    return v;
  }

  Value unary(OperandExpect& operand) {
    skip_unexpected();
    if (code_ == '-' || code_ == '!' || code_ == '~') {
      int op = code_;
      if (!enter_level()) {
        operand.end();
        return ops_.zero();
      }
      advance(0);
      Value v = unary(operand);
      ops_.unop(op, &v);
      --depth_;
      return v;
    }
    return primary(operand);
  }

  static bool is_binary_op(int cls) {
    return cls >= 0 && (if_parser_detail::kBinaryOps & if_parser_detail::bit(cls)) != 0;
  }

  Value binary(int max_rank) {
    using namespace if_parser_detail;
    ++set_expect_[SET_BINARY];
    ++set_expect_[SET_OPERAND];
    OperandExpect operand{this};
    Value v = unary(operand);
    operand.end();
    for (;;) {
      skip_unexpected();
      if (!is_binary_op(cls_) || op_rank(code_) > max_rank) break;
      int op = code_;
      advance(0);
      Value r = binary(op_rank(op) - 1);
      ops_.binop(&v, op, r);
    }
    --set_expect_[SET_BINARY];
    return v;
  }

  Value conditional() {
    using namespace if_parser_detail;
    ++expect_[CLS_QUEST];
    Value v = binary(12);
    skip_unexpected();
    --expect_[CLS_QUEST];
    if (cls_ != CLS_QUEST) return v;
    if (!enter_level()) return v;
    ++expect_[CLS_COLON];
    ++set_expect_[SET_COND];
    Value middle = list();
    bool colon = require(CLS_COLON, ':');
    --set_expect_[SET_COND];
    --expect_[CLS_COLON];
    bool first = ops_.is_true(v);
    Value result = first ? middle : ops_.zero();
    if (colon) {
      advance(0);
      Value last = conditional();
      if (!first) result = last;
    }
    --depth_;
    return result;
  }
};
