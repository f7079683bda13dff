// The statement actions through the recording program: the flow nodes each
// statement shape makes (read back through the node numbers the log
// answers), the statement-level findings and the local variables of catch
// clauses and enhanced for loops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow_run.h"
#include "preprocess_runner.h"

namespace {

using Lines = std::vector<std::string>;

// A class with boolean fields a, b, c, an int field f, a void method v()
// and an int method r(), and the method m with `body` from line 6 on.
std::string with_body(const std::string& body) {
  return "class S {\n  boolean a, b, c;\n  int f;\n  void v() { }\n  int r() { return 1; }\n  void m() " + body +
         "\n}\n";
}

TreeRun run_body(const Scratch& scratch, const std::string& body) {
  return run_tree(scratch, {{"S.java", with_body(body)}}, {"S.java"});
}

struct ShapeCase {
  const char* what;
  std::string body;
  Lines function;  // the kinds the method's "Function" node joins
};

TEST(Statements, FlowShapes) {
  const std::vector<ShapeCase> cases = {
      {"an empty body: one empty Block", "{ }", {"Block"}},
      {"three expression statements: one Block", "{ f = 1; v(); f = 2; }", {"Block"}},
      {"statements around an if", "{ f = 1; if (a) f = 2; f = 3; }", {"Block", "If", "Block"}},
      {"a body that begins with a compound statement", "{ while (a) { } f = 1; }", {"Block", "While", "Block"}},
      {"a block's statements join the run around it", "{ f = 1; { f = 2; } f = 3; }", {"Block"}},
      {"a labelled loop", "{ L: while (a) { break L; } }", {"Block", "Label", "While"}},
      {"if with else", "{ if (a) f = 1; else f = 2; }", {"Block", "IfElse"}},
      {"a for loop", "{ for (int i = 0; i < 3; i++) v(); }", {"Block", "For"}},
      {"an enhanced for loop", "{ for (int i : new int[] {1}) v(); }", {"Block", "For"}},
      {"do, switch, synchronized, return, throw",
       "{ do v(); while (a); switch (f) { case 1: v(); break; default: } synchronized (this) { v(); } return; }",
       {"Block", "Do", "Switch", "If", "Return"}},
  };
  for (const ShapeCase& c : cases) {
    Scratch scratch;
    TreeRun run = run_body(scratch, c.body);
    ASSERT_EQ(run.status, 0) << c.what << "\n" << run.out;
    FlowLog flow(run.writer);
    std::string function = flow.find("Function", "\"m\"");
    ASSERT_FALSE(function.empty()) << c.what << "\n" << run.writer;
    EXPECT_EQ(flow.joined(function), c.function) << c.what << "\n" << run.writer;
  }
}

TEST(Statements, BlockRunsCarryTheirDescriptors) {
  Scratch scratch;
  TreeRun run = run_body(scratch, "{ f = 1; v(); f = 2; }");
  FlowLog flow(run.writer);
  std::string function = flow.find("Function", "\"m\"");
  // The run spans from the body's '{' (where the statement list starts) to
  // the last ';', with the three descriptors.
  EXPECT_EQ(flow.joined_line(function, 0), "gcf_node Block S.java 6.11 - 0.0 S.java 6.30 [] \"\" exprs 3") << run.writer;

  Scratch empty;
  run = run_body(empty, "{ }");
  FlowLog empty_flow(run.writer);
  function = empty_flow.find("Function", "\"m\"");
  EXPECT_NE(empty_flow.joined_line(function, 0).find("[] \"\" exprs 0"), std::string::npos) << run.writer;
}

TEST(Statements, TryCatchFinally) {
  Scratch scratch;
  TreeRun run = run_body(scratch,
                         "{\n    try { v(); } catch (RuntimeException e) { f = 1; } catch (Error e) { }"
                         " finally { f = 2; }\n  }");
  ASSERT_EQ(run.status, 0) << run.out;
  FlowLog flow(run.writer);
  std::string node = flow.find("Try");
  ASSERT_FALSE(node.empty()) << run.writer;
  EXPECT_EQ(flow.joined(node), (Lines{"Block", "Case", "Case", "-1", "Block"})) << run.writer;
  // Each catch parameter is a local variable assigned where it is declared.
  EXPECT_EQ(lines_with(run.writer, "gen_localvar e").size(), 2u) << run.writer;
  std::string first_case = flow.joined_line(node, 1);
  EXPECT_NE(first_case.find("exprs 1"), std::string::npos) << first_case;
  EXPECT_EQ(flow.joined(first_case), Lines{"Block"});
  // The node ends where the finally block's statements end.
  EXPECT_NE(node.find("S.java 7.4 - 0.0 S.java 7.90 "), std::string::npos) << node;
}

TEST(Statements, JumpsAndLabels) {
  Scratch scratch;
  TreeRun run = run_body(scratch, "{ L: while (a) { if (b) break L; if (c) continue; break; } }");
  FlowLog flow(run.writer);
  EXPECT_NE(flow.find("Block", "\"Break L\"").find("S.java 6.35 - 0.0 S.java 6.41 [] \"Break L\" exprs 0"),
            std::string::npos)
      << run.writer;
  EXPECT_FALSE(flow.find("Block", "\"Continue\"").empty()) << run.writer;
  EXPECT_FALSE(flow.find("Block", "\"Break\"").empty()) << run.writer;
  EXPECT_NE(flow.find("Label").find("S.java 6.13 - 0.0 S.java 6.14 [] \"L\" exprs 0"), std::string::npos)
      << run.writer;
}

TEST(Statements, ConditionCounts) {
  struct Case {
    std::string body, kind, count;
  };
  const std::vector<Case> cases = {
      {"{ while (a && b || c) { } }", "While", "#3"},
      {"{ while (a) { } }", "While", "#1"},
      {"{ while ((a && b) || !c) { } }", "While", "#3"},
      {"{ if (a || b) v(); }", "If", "#2"},
      {"{ do { } while (a == b); }", "Do", "#1"},
      {"{ synchronized (c) { } }", "If", "#1"},
  };
  for (const Case& c : cases) {
    Scratch scratch;
    TreeRun run = run_body(scratch, c.body);
    FlowLog flow(run.writer);
    EXPECT_NE(flow.find(c.kind).find(" " + c.count + " exprs 1"), std::string::npos) << c.body << "\n" << run.writer;
  }
}

struct FindingCase {
  const char* what;
  std::string body;
  Lines findings;  // the qcm_info1 lines of the method's line(s) with the keyword given
  std::string keyword;
};

TEST(Statements, Findings) {
  const std::vector<FindingCase> cases = {
      {"an else-if on the line of its else", "{ if (a) { } else if (b) { } }", {}, "StmtCmpnd"},
      {"an else-if on a later line", "{ if (a) { } else\n    if (b) { } }",
       {"qcm_info1 StmtCmpnd S.java 6.24 S.java 7.15 0"}, "StmtCmpnd"},
      {"a branch that is not a block", "{ if (a) v(); }", {"qcm_info1 StmtCmpnd S.java 6.18 S.java 6.23 0"},
       "StmtCmpnd"},
      {"a loop body that is not a block", "{ while (a) v(); }", {"qcm_info1 StmtCmpnd S.java 6.21 S.java 6.26 0"},
       "StmtCmpnd"},
      {"a discarded call result", "{ r(); }", {"qcm_info1 StmtExpRet S.java 6.13 S.java 6.16 0"}, "StmtExpRet"},
      {"an assignment, a void call and an increment keep their results", "{ f = r(); v(); f++; }", {},
       "StmtExpRet"},
      {"an assignment as an operand of ||", "{ boolean z = (a = b) || c; }",
       {"qcm_info1 AssignSusp S.java 6.25 S.java 6.33 0"}, "AssignSusp"},
      {"an assignment as a condition", "{ if (a = b) v(); }", {"qcm_info1 AssignSusp S.java 6.17 S.java 6.22 0"},
       "AssignSusp"},
      {"an assignment as an argument", "{ g(f = 1, 2); }", {"qcm_info1 AssignSusp S.java 6.15 S.java 6.20 0"},
       "AssignSusp"},
  };
  for (const FindingCase& c : cases) {
    Scratch scratch;
    TreeRun run = run_body(scratch, c.body);
    ASSERT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(lines_with(run.writer, "qcm_info1 " + c.keyword), c.findings) << c.what << "\n" << run.writer;
  }
}

// The enhanced for's variable is a local of the method, declared in the loop.
TEST(Statements, EnhancedForVariable) {
  Scratch scratch;
  TreeRun run = run_body(scratch, "{ for (final String s : new String[0]) { } }");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(lines_with(run.writer, "gen_def s m").size(), 1u) << run.writer;
}

// Bad statements: the error is reported, the list goes on, and the nodes
// after it are still made.
TEST(Statements, ErrorStatementsLetTheListGoOn) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"S.java", with_body("{ f = ) ; v(); if (a) v(); }")}}, {"-warn", "S.java"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("S.java, 6: warning - minor syntax problem at )"), std::string::npos) << run.out;
  FlowLog flow(run.writer);
  std::string function = flow.find("Function", "\"m\"");
  EXPECT_EQ(flow.joined(function), (Lines{"Block", "If"})) << run.writer;
}

}  // namespace
