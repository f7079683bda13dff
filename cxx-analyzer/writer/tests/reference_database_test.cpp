// Macro uses and tests of names that are no macros as velmor-nolk writes
// them, in the single stream, in separate database files and under the
// options that change them (-encmac, -nomacs).
//
// fixtures/refs: macros.h holds an include guard and macros, one whose body
// continues over two lines naming another; macros.c a file-level macro, a
// use in an array bound and an initializer (completed after the
// declaration), #ifdef / #ifndef / defined() / #undef of macros and of names
// that are none, uses inside a function (one expanding into another) and a
// test after #undef.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_support.h"

namespace {

struct RefCase {
  const char* golden;
  std::vector<std::string> options;
};

class ReferenceDatabase : public ::testing::TestWithParam<RefCase> {};

TEST_P(ReferenceDatabase, MatchesItsGolden) {
  const RefCase& c = GetParam();
  RunScratch scratch("refs");
  std::vector<std::string> args = c.options;
  bool separate = !args.empty() && args[0] == "-genvdb";
  scratch.make_dir(separate ? "db" : "out");
  if (separate)
    args[0] = "-genvdb../db";
  else
    args.push_back("-o../out/refs.vdb");
  args.push_back("macros.c");
  RunResult run = run_velmor_nolk(scratch, args);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::string text = run.out + (separate ? database_listing(scratch, "db")
                                         : "== refs.vdb\n" + scratch.normalize(scratch.read("out/refs.vdb")));
  EXPECT_EQ(text, runs_golden(c.golden, text));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceDatabase,
                         ::testing::Values(RefCase{"refs_macros_single_stream", {}},
                                           RefCase{"refs_macros_separate_files", {"-genvdb"}},
                                           RefCase{"refs_macros_encmac", {"-encmac"}},
                                           RefCase{"refs_macros_nomacs", {"-nomacs"}}),
                         [](const ::testing::TestParamInfo<RefCase>& info) { return std::string(info.param.golden); });

}  // namespace
