// The definitions of a small C fixture set (and a .cpp file of plain
// functions) as velmor-nolk writes them, in the single stream and in
// separate database files, and under the options that change the records:
// -locals, -nomacs, -uaggr, -nound, and #byte under -ccs.
//
// fixtures/defs: types.h holds typedefs (of a base type, of an unnamed
// struct, of an unnamed enumeration), a forward-declared struct, a struct
// with a nested struct and bit-fields, a union, an enumeration, an extern
// variable, a macro and a static function; main.c global, static, array and
// pointer variables, a static prototype, a K&R function, a function whose
// name begins with "_", locals; plain.cpp two overloads and a static
// function, written under their C++ path names.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "run_support.h"

namespace {

struct DatabaseCase {
  const char* golden;
  std::vector<std::string> options;
  std::vector<std::string> sources;
};

class DefinitionDatabase : public ::testing::TestWithParam<DatabaseCase> {};

std::string single_stream(const RunScratch& scratch, const DatabaseCase& c) {
  scratch.make_dir("out");
  std::vector<std::string> args = c.options;
  args.push_back("-o../out/defs.vdb");
  args.insert(args.end(), c.sources.begin(), c.sources.end());
  RunResult run = run_velmor_nolk(scratch, args);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  return run.out + "== defs.vdb\n" + scratch.normalize(scratch.read("out/defs.vdb"));
}

TEST_P(DefinitionDatabase, MatchesItsGolden) {
  const DatabaseCase& c = GetParam();
  RunScratch scratch("defs");
  std::string text;
  if (c.options.size() == 1 && c.options[0] == "-genvdb") {
    scratch.make_dir("db");
    std::vector<std::string> args = {"-genvdb../db"};
    args.insert(args.end(), c.sources.begin(), c.sources.end());
    RunResult run = run_velmor_nolk(scratch, args);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    text = run.out + database_listing(scratch, "db");
  } else {
    text = single_stream(scratch, c);
  }
  // -uaggr names hash the file's path, which lies in the scratch directory.
  if (std::find(c.options.begin(), c.options.end(), "-uaggr") != c.options.end())
    text = std::regex_replace(text, std::regex(";[0-9]+"), ";*");
  EXPECT_EQ(text, runs_golden(c.golden, text));
}

const std::vector<std::string> kSources = {"main.c", "plain.cpp"};

INSTANTIATE_TEST_SUITE_P(
    Cases, DefinitionDatabase,
    ::testing::Values(DatabaseCase{"defs_single_stream", {}, kSources},
                      DatabaseCase{"defs_separate_files", {"-genvdb"}, kSources},
                      DatabaseCase{"defs_locals", {"-locals"}, {"main.c"}},
                      DatabaseCase{"defs_nomacs", {"-nomacs"}, {"main.c"}},
                      DatabaseCase{"defs_uaggr", {"-uaggr"}, {"main.c"}},
                      DatabaseCase{"defs_nound", {"-nound"}, {"main.c"}},
                      DatabaseCase{"defs_byte_ccs", {"-ccs"}, {"byte.c"}}),
    [](const ::testing::TestParamInfo<DatabaseCase>& info) { return std::string(info.param.golden); });

// Two runs over the same input write the same records.
TEST(DefinitionDatabaseRuns, TwoRunsWriteTheSameDatabase) {
  RunScratch scratch("defs");
  scratch.make_dir("out");
  std::vector<std::string> first = {"-locals", "-vuid", "-o../out/one.vdb", "main.c", "plain.cpp"};
  std::vector<std::string> second = {"-locals", "-vuid", "-o../out/two.vdb", "main.c", "plain.cpp"};
  ASSERT_EQ(run_velmor_nolk(scratch, first).status, 0);
  ASSERT_EQ(run_velmor_nolk(scratch, second).status, 0);
  // The directory-data values of the directories above the scratch (their
  // modification times) change while other programs run: they are masked.
  std::string one = scratch.normalize(scratch.read("out/one.vdb"));
  std::string two = scratch.normalize(scratch.read("out/two.vdb"));
  ASSERT_EQ(one.substr(0, one.find('\n')), "<../out/one.vdb");
  EXPECT_EQ(one.substr(one.find('\n')), two.substr(two.find('\n')));
}

}  // namespace
