// The dialect extensions through velmor-nolk: the database records, the
// control-flow nodes and the statement metrics of each fixture of
// fixtures/dialect, as goldens, with the dialect option that makes its
// keywords.
//
// tasks.c (-neu): two tasks with the same clause get two functions; a
// clause naming two variables names the task after both and reads both; an
// interrupt task; a property list and a function block at file level write
// nothing, and the function after them is analysed as usual.
// costate.c (-cdyn): a costate holding a loop writes the loop's nodes into
// its function as the plain block of the next function does; the segchain
// and subfunc statements are their inner blocks.
// exists.cpp (-msc): blocks under __if_exists and __if_not_exists are both
// analysed, in a body and at file level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_support.h"

namespace {

struct DialectCase {
  const char* golden;
  const char* option;
  const char* source;
};

class DialectRuns : public ::testing::TestWithParam<DialectCase> {};

TEST_P(DialectRuns, MatchesItsGolden) {
  const DialectCase& c = GetParam();
  RunScratch scratch("dialect");
  scratch.make_dir("flow");
  scratch.make_dir("qcf");
  RunResult run = run_velmor_nolk(
      scratch, {c.option, "-warn", "-pstats", "-genflow../flow", "-genqcf../qcf", "-o../out.vdb", c.source});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("syntax"), std::string::npos) << run.out;
  std::string text = "-- database\n" + scratch.normalize(scratch.read("out.vdb")) + "-- flow\n" +
                     flow_listing(scratch, "flow") + "-- qcf\n" + flow_listing(scratch, "qcf");
  EXPECT_EQ(text, runs_golden(c.golden, text));
}

INSTANTIATE_TEST_SUITE_P(Cases, DialectRuns,
                         ::testing::Values(DialectCase{"dialect_tasks", "-neu", "tasks.c"},
                                           DialectCase{"dialect_costate", "-cdyn", "costate.c"},
                                           DialectCase{"dialect_exists", "-msc", "exists.cpp"}),
                         [](const ::testing::TestParamInfo<DialectCase>& info) {
                           return std::string(info.param.golden);
                         });

}  // namespace
