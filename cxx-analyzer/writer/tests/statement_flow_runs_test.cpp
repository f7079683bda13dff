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

#include <sstream>
#include <string>
#include <vector>

#include "run_support.h"

namespace {

TEST(StatementFlowRuns, FlowNodesAndStatementMetrics) {
  RunScratch scratch("statements");
  scratch.make_dir("flow");
  scratch.make_dir("qcf");
  RunResult run = run_velmor_nolk(scratch, {"-genflow../flow", "-genqcf../qcf", "-o../out.vdb", "stmts.c", "classes.cpp"});
  EXPECT_EQ(run.status, 0) << run.out;
  std::string text = "-- flow\n" + flow_listing(scratch, "flow") + "-- qcf\n" + flow_listing(scratch, "qcf");
  EXPECT_EQ(text, runs_golden("statement_flow", text));
}

}  // namespace
