// Statements through velmor-nolk with -genflow and -genqcf: the control-flow
// nodes of function bodies and the statement metrics, as goldens of a
// fixture of C and C++ sources (fixtures/statements).
//
// stmts.c: a run of simple statements after the entry "Block" with a nested
// block joining it; else-if chains; the constant condition classes; breaks
// in a loop and directly in a switch; continue, goto and its label; exit as a
// "Return"; "StmtExpRet" for an unused structure result and not for a void
// cast, a void function or an undeclared one; "AssignSusp" in a condition.
// classes.cpp: a constructor with a member-initializer list out of order
// (its initializer and construction "Block"s), a destructor, a block's
// destructor call, try blocks wrapped and not wrapped, empty and catch-all
// handlers, a range-based for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_support.h"

namespace {

// The statement fixtures through the real binary with -genflow and -genqcf:
// the flow and metrics files against a golden; no syntax error.
struct FlowCase {
  const char* golden;
  std::vector<std::string> args;
};

class StatementFlowRuns : public ::testing::TestWithParam<FlowCase> {};

TEST_P(StatementFlowRuns, MatchGolden) {
  const FlowCase& c = GetParam();
  RunScratch scratch("statements");
  scratch.make_dir("flow");
  scratch.make_dir("qcf");
  std::vector<std::string> args = {"-genflow../flow", "-genqcf../qcf", "-o../out.vdb"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  RunResult run = run_velmor_nolk(scratch, args);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("syntax"), std::string::npos) << run.out;
  std::string text = "-- flow\n" + flow_listing(scratch, "flow") + "-- qcf\n" + flow_listing(scratch, "qcf");
  EXPECT_EQ(text, runs_golden(c.golden, text));
}

// braced.cpp (C++11): braced member and base initializers, one with an
// expression, one empty, out of declaration order.
INSTANTIATE_TEST_SUITE_P(Fixtures, StatementFlowRuns,
                         ::testing::Values(FlowCase{"statement_flow", {"stmts.c", "classes.cpp"}},
                                           FlowCase{"statement_flow_braced", {"-c11", "braced.cpp"}}),
                         [](const ::testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.golden); });

}  // namespace
