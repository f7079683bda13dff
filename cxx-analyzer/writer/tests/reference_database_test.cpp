// Macro uses and tests of names that are no macros, calls, function
// pointers and set/read links as velmor-nolk writes them, in the single
// stream, in separate database files and under the options that change them
// (-encmac, -nomacs; -locals, -trkarray, -trkmem).
//
// fixtures/refs: macros.h holds an include guard and macros, one whose body
// continues over two lines naming another; macros.c a file-level macro, a
// use in an array bound and an initializer (completed after the
// declaration), #ifdef / #ifndef / defined() / #undef of macros and of names
// that are none, uses inside a function (one expanding into another) and a
// test after #undef.
//
// fixtures/calls: function-pointer typedefs, a table of function pointers,
// a function returning one, a function taking one; run() calls directly,
// through a local pointer, through a table element, the value a function
// returns, a static function defined after the call, and passes a function
// as an argument; it sets and reads globals, array elements and members.
// tables() holds a static table of function pointers, an entity only under
// -locals, and calls through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_support.h"

namespace {

struct RefCase {
  const char* golden;
  const char* fixture;
  const char* source;
  std::vector<std::string> options;
};

class ReferenceDatabase : public ::testing::TestWithParam<RefCase> {};

TEST_P(ReferenceDatabase, MatchesItsGolden) {
  const RefCase& c = GetParam();
  RunScratch scratch(c.fixture);
  std::vector<std::string> args = c.options;
  bool separate = !args.empty() && args[0] == "-genvdb";
  scratch.make_dir(separate ? "db" : "out");
  if (separate)
    args[0] = "-genvdb../db";
  else
    args.push_back("-o../out/refs.vdb");
  args.push_back(c.source);
  RunResult run = run_velmor_nolk(scratch, args);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::string text = run.out + (separate ? database_listing(scratch, "db")
                                         : "== refs.vdb\n" + scratch.normalize(scratch.read("out/refs.vdb")));
  EXPECT_EQ(text, runs_golden(c.golden, text));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceDatabase,
                         ::testing::Values(RefCase{"refs_macros_single_stream", "refs", "macros.c", {}},
                                           RefCase{"refs_macros_separate_files", "refs", "macros.c", {"-genvdb"}},
                                           RefCase{"refs_macros_encmac", "refs", "macros.c", {"-encmac"}},
                                           RefCase{"refs_macros_nomacs", "refs", "macros.c", {"-nomacs"}},
                                           RefCase{"refs_calls", "calls", "calls.c", {}},
                                           RefCase{"refs_calls_locals", "calls", "calls.c", {"-locals"}},
                                           RefCase{"refs_calls_trkarray", "calls", "calls.c", {"-trkarray"}},
                                           RefCase{"refs_calls_trkmem", "calls", "calls.c", {"-trkmem"}},
                                           RefCase{"refs_calls_trkarray_trkmem", "calls", "calls.c",
                                                   {"-trkarray", "-trkmem"}}),
                         [](const ::testing::TestParamInfo<RefCase>& info) { return std::string(info.param.golden); });

}  // namespace

namespace {

size_t count_lines_starting(const std::string& text, const std::string& prefix) {
  size_t n = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, prefix.size(), prefix) == 0) n++;
    at = end + 1;
  }
  return n;
}

// A file-level table of 200,000 function names and an assignment of a sum
// of 100,000 terms: the walks over their descriptors keep what waits on a
// stack of their own, so neither deepens the process stack.
TEST(ReferenceDatabaseRuns, LongListsAndSumsAreWalkedWithoutDeepRecursion) {
  RunScratch scratch("calls");
  std::string text = "void f(void) {}\nvoid (*table[])(void) = {f";
  for (int i = 1; i < 200000; i++) text += ", f";
  text += "};\nint s;\nvoid g(void) { s = s";
  for (int i = 1; i < 100000; i++) text += " + s";
  text += "; }\n";
  scratch.write("src/big.c", text);
  scratch.make_dir("out");
  RunResult run = run_velmor_nolk(scratch, {"-o../out/big.vdb", "big.c"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::string db = scratch.read("out/big.vdb");
  EXPECT_EQ(count_lines_starting(db, "LS ^ s "), 1u);
  EXPECT_EQ(count_lines_starting(db, "LR ^ s "), 100000u);
}

}  // namespace
