// The expression actions: constant folding (in process, and through the
// program, where a constant division by zero shows what a constant folded
// to), the dimensions of array creations, calls and overloads, the operator
// metrics "ExpUnclear", "ExpOpCnt" and "ExpCallCnt", casts and the other
// primaries, through the recording writer's log.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "expr_actions.h"
#include "preprocess_runner.h"
#include "token_codes.h"

namespace {

using Lines = std::vector<std::string>;

TEST(Expressions, FoldTable) {
  struct Case {
    int op;
    int32_t left, right, result;
    bool division_by_zero;
  };
  const Case cases[] = {
      {'+', INT32_MAX, 1, INT32_MIN, false},
      {'-', INT32_MIN, 1, INT32_MAX, false},
      {'*', 65536, 65536, 0, false},
      {'/', -7, 2, -3, false},
      {'%', -7, 2, -1, false},
      {'/', INT32_MIN, -1, INT32_MIN, false},
      {'%', INT32_MIN, -1, 0, false},
      {'/', 5, 0, 0, true},
      {'%', 5, 0, 0, true},
      {jv::RSIGN_OP, -8, 1, 2147483644, false},
      {jv::RIGHT_OP, -8, 1, -4, false},
      {jv::LEFT_OP, 1, 33, 2, false},
      {jv::RIGHT_OP, -8, 33, -4, false},
      {jv::RSIGN_OP, -1, 32, -1, false},
      {jv::LEFT_OP, 1, 31, INT32_MIN, false},
      {'<', -1, 0, 1, false},
      {jv::GE_OP, -1, 0, 0, false},
      {jv::EQ_OP, 3, 3, 1, false},
      {jv::NE_OP, 3, 3, 0, false},
      {jv::OR_OP, 0, 5, 1, false},
      {jv::AND_OP, 2, 0, 0, false},
      {'|', 5, 2, 7, false},
      {'^', 5, 1, 4, false},
      {'&', 6, 3, 2, false},
  };
  for (const Case& c : cases) {
    bool zero = false;
    EXPECT_EQ(jv::yy_fold(c.op, c.left, c.right, &zero), c.result) << c.op << " " << c.left << " " << c.right;
    EXPECT_EQ(zero, c.division_by_zero) << c.op << " " << c.left << " " << c.right;
  }
}

// A class whose method m's body is `body`, on line 3.
std::string method_body(const std::string& body, const std::string& members = "") {
  return "class E {\n" + members + "  void m() {\n    " + body + "\n  }\n}\n";
}

int count_of(const std::string& text, const std::string& part) { return static_cast<int>(lines_with(text, part).size()); }

// Through the program: 1 / (((EXPR) == (VALUE)) ^ 1) divides by zero
// exactly when EXPR folds to VALUE (a parenthesized operand followed by a
// sign would read as a cast); the grammar groups every binary operator from
// the left at one level.
TEST(Expressions, FoldsThroughTheGrammar) {
  struct Case {
    const char* expr;
    const char* value;
  };
  const Case cases[] = {
      {"1 + 2 * 3", "9"},
      {"8 - 2 - 1", "5"},
      {"-8 >>> 1", "2147483644"},
      {"-8 >> 1", "-4"},
      {"5 << 33", "5 << 1"},
      {"3 >> 33", "1"},
      {"(-2147483647 - 1) / -1", "-2147483647 - 1"},
      {"(-2147483647 - 1) % -1", "0"},
      {"~5", "-6"},
      {"-(-2147483647 - 1)", "-2147483647 - 1"},
      {"'a' + 1", "98"},
      {"(2 + 3) * 2", "10"},
      {"0x10 | 1", "17"},
      {"2 < 3 == true", "1"},
  };
  for (const Case& c : cases) {
    for (bool equal : {true, false}) {
      Scratch scratch;
      std::string body = std::string("int v = 1 / (((") + c.expr + ") == (" + c.value + (equal ? "" : " ^ 1") + ")) ^ 1);";
      TreeRun run = run_tree(scratch, {{"E.java", method_body(body)}}, {"E.java"});
      ASSERT_EQ(run.status, 0) << body;
      EXPECT_EQ(count_of(run.out, "division by zero in expression"), equal ? 1 : 0) << body << "\n" << run.out;
    }
  }
}

TEST(Expressions, ConstantDivisionByZero) {
  Scratch scratch;
  TreeRun run = run_tree(scratch,
                         {{"E.java", method_body("int v = 7 / 0;\n    int w = 1 / (7 % 0);\n    int x = v / 0;")}},
                         {"-maint28", "E.java"});
  EXPECT_EQ(run.status, 0);
  // Reported at its place; the quotient folds to 0, a known constant, so the
  // second line divides by zero twice; a variable is no constant.
  EXPECT_EQ(lines_with(run.out, "division by zero"),
            (Lines{"E.java, 3: error - division by zero in expression near symbol ;",
                   "E.java, 4: error - division by zero in expression near symbol )",
                   "E.java, 4: error - division by zero in expression near symbol ;"}))
      << run.out;
  EXPECT_NE(run.out.find("3 errors"), std::string::npos) << run.out;
  // The run goes on: the method is ended.
  EXPECT_EQ(count_of(run.writer, "gcf_node Function"), 1) << run.writer;
}

// new int[3][] has two dimensions and new int[][]{...} one: assigned to an
// int[], only the first is a conversion of arrays of different depth.
TEST(Expressions, ArrayCreationDimensions) {
  struct Case {
    const char* creation;
    int conversions;
  };
  const Case cases[] = {
      {"new int[3][]", 1},
      {"new int[][] {{1}}", 0},
      {"new int[3]", 0},
      {"new int[2][3]", 1},
      {"new String[2][][]", 1},
  };
  for (const Case& c : cases) {
    Scratch scratch;
    std::string body = std::string("int[] a;\n    a = ") + c.creation + ";";
    TreeRun run = run_tree(scratch, {{"E.java", method_body(body)}}, {"E.java"});
    ASSERT_EQ(run.status, 0) << body;
    EXPECT_EQ(count_of(run.writer, "qcm_info3 ExpConvert"), c.conversions) << body << "\n" << run.writer;
  }
}

TEST(Expressions, OverloadsAndCalls) {
  Scratch scratch;
  TreeRun run = run_tree(scratch,
                         {{"O.java",
                           "class O {\n  void m(int x) { }\n  void m(long x) { }\n  void t() { m(1); }\n"
                           "  int f;\n  int g(int x) { return x; }\n  void h() { f = g(g(1)); }\n}\n"}},
                         {"O.java"});
  ASSERT_EQ(run.status, 0) << run.out;
  Lines calls = lines_with(run.writer, "callee_of_call m");
  EXPECT_EQ(calls, Lines{"callee_of_call m O.java 2.7"}) << run.writer;
  EXPECT_EQ(lines_with(run.writer, "gen_call m"), Lines{"gen_call m t 1 O.java 4.13"});
  // Nested calls: each is written, the inner one first; two calls in one
  // statement make an "ExpCallCnt" record.
  EXPECT_EQ(lines_with(run.writer, "gen_call g"),
            (Lines{"gen_call g h 1 O.java 7.19", "gen_call g h 1 O.java 7.17"}))
      << run.writer;
  EXPECT_EQ(lines_with(run.writer, "ExpCallCnt"), Lines{"qcm_info3 ExpCallCnt O.java 7.13 O.java 7.24 2"})
      << run.writer;
}

struct MetricCase {
  const char* expr;
  Lines unclear;
};

// The grouping findings of the operator table (fields a, b, c boolean, i, j
// int; the expression on line 5 from column 15).
TEST(Expressions, UnclearGrouping) {
  const std::vector<MetricCase> cases = {
      {"a | b || c", {"qcm_info1 ExpUnclear E.java 5.15 E.java 5.21 0"}},
      {"a && b | c", {}},
      {"a | b && c", {"qcm_info1 ExpUnclear E.java 5.15 E.java 5.21 0"}},
      {"a || b && c", {}},
      {"a || (b | c)", {}},
      {"i + j << 2 == 0", {"qcm_info1 ExpUnclear E.java 5.15 E.java 5.21 0"}},
      {"i < j == a", {"qcm_info1 ExpUnclear E.java 5.15 E.java 5.21 0"}},
      {"a ? b : c ? a : b", {"qcm_info1 ExpUnclear E.java 5.21 E.java 5.32 0"}},
  };
  const std::string members = "  boolean a, b, c;\n  int i, j;\n";
  for (const MetricCase& c : cases) {
    Scratch scratch;
    std::string body = std::string("Object z = ") + c.expr + ";";
    TreeRun run = run_tree(scratch, {{"E.java", method_body(body, members)}}, {"E.java"});
    ASSERT_EQ(run.status, 0) << c.expr;
    EXPECT_EQ(lines_with(run.writer, "qcm_info1 ExpUnclear"), c.unclear) << c.expr << "\n" << run.writer;
  }
}

TEST(Expressions, ReturnedExpressionMetrics) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"M.java", "class M {\n  boolean a, b, c;\n  boolean f() { return a | b || c; }\n}\n"}},
                         {"M.java"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(lines_with(run.writer, "ExpUnclear"), Lines{"qcm_info1 ExpUnclear M.java 3.23 M.java 3.29 0"});
  EXPECT_EQ(lines_with(run.writer, "ExpOpCnt"), Lines{"qcm_info3 ExpOpCnt M.java 3.23 M.java 3.33 2"});
}

TEST(Expressions, CastsInstanceofAndClassLiterals) {
  Scratch scratch;
  TreeRun run = run_tree(
      scratch,
      {{"E.java", method_body("long l = 1;\n    int i = (int) l;\n    boolean s = l instanceof Object;\n"
                              "    Object k = String.class;\n    int n = (int) i++;",
                              "")}},
      {"E.java"});
  ASSERT_EQ(run.status, 0) << run.out;
  // A narrowing cast: reason 3, from '(' to the operand.
  EXPECT_EQ(lines_with(run.writer, "ExpConvert"), Lines{"qcm_info3 ExpConvert E.java 4.12 E.java 4.18 3"})
      << run.writer;
  // The basic types of the casts and the tested type are the method's types.
  EXPECT_EQ(lines_with(run.writer, "gen_hasref"),
            (Lines{"gen_hasref m E.java 4.12", "gen_hasref m E.java 5.29", "gen_hasref m E.java 7.12"}))
      << run.writer;
  EXPECT_EQ(count_of(run.writer, "gen_typeref String E.java 6.15"), 1) << run.writer;
  // A cast of a postfix increment.
  EXPECT_EQ(lines_with(run.writer, "qcm_info1 ExpUnclear"), Lines{"qcm_info1 ExpUnclear E.java 7.18 E.java 7.21 0"})
      << run.writer;
}

// A method name used as a value is the same-named field; a creation of a
// class with a constructor calls it; an anonymous class is made and ended.
TEST(Expressions, NamesAndCreations) {
  Scratch scratch;
  TreeRun run = run_tree(scratch,
                         {{"N.java",
                           "class N {\n  int size;\n  int size() { return size; }\n  N(int x) { }\n"
                           "  void m() {\n    N n = new N(size);\n    Runnable r = new Runnable() { };\n  }\n}\n"}},
                         {"N.java"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(lines_with(run.writer, "gen_call @N"), Lines{"gen_call @N m 1 N.java 6.14"}) << run.writer;
  Lines anonymous = lines_with(run.writer, "gen_classdef #N.java@7");
  ASSERT_EQ(anonymous.size(), 1u) << run.writer;
  EXPECT_EQ(count_of(run.writer, "gen_endaggr #N.java@7 N.java 7.34"), 1) << run.writer;
  EXPECT_EQ(count_of(run.writer, "gen_typeref #N.java@7"), 1) << run.writer;
}

// Names nothing declares, used whole as operands (fields of the unknown base
// U): they stay unresolved names, not classes, so that the later `c < 256`
// and `LIMIT < 3` are comparisons. A bare name in parentheses before an
// operand still names a cast's class.
TEST(Expressions, UnknownNamesAsOperands) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"UnknownOperands.java", read_file("tests/fixtures/UnknownOperands.java")}},
                         {"-warn", "UnknownOperands.java"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("syntax"), std::string::npos) << run.out;
  for (const char* name : {"c", "LIMIT", "d"})
    EXPECT_EQ(count_of(run.writer, std::string("gen_typeref ") + name + " "), 0) << name << "\n" << run.writer;
  EXPECT_EQ(lines_with(run.writer, "gen_classref c "), Lines{}) << run.writer;
  EXPECT_EQ(lines_with(run.writer, "gen_classref LIMIT "), Lines{}) << run.writer;
  // The casts' classes, referenced where they are written.
  EXPECT_EQ(lines_with(run.writer, "gen_classref Bar "), Lines{"gen_classref Bar UnknownOperands.java 8.16 1"})
      << run.writer;
  EXPECT_EQ(count_of(run.writer, "gen_typeref Bar UnknownOperands.java 8.16"), 1) << run.writer;
  EXPECT_EQ(lines_with(run.writer, "gen_classref Qux "), Lines{"gen_classref Qux UnknownOperands.java 9.20 1"})
      << run.writer;
  EXPECT_EQ(count_of(run.writer, "gen_typeref Qux UnknownOperands.java 9.20"), 1) << run.writer;
}

}  // namespace
