// Regressions found by running the analyzer over large trees of real code
// (the Linux kernel and Boost). Each case runs a program on a small fixture
// under fixtures/real/ cut down from the code that showed the fault.
#include <gtest/gtest.h>

#include <string>

#include "spawn_program.h"

namespace {

const std::string kFixtures = "tests/fixtures/real/";

// A forced include that includes another file must not change where the next
// forced include is searched: the kernel's three forced includes failed from
// the second on.
TEST(RealCode, ForcedIncludeAfterOneThatIncludes) {
  std::string out = run_in(kFixtures + "forced_include_chain",
                           std::string(VELMOR_NOLK_BIN) +
                               " -pinclude -I./inc -inc./inc/first.h -inc./inc/third.h main.c");
  EXPECT_EQ(out.find("cannot find file"), std::string::npos) << out;
  EXPECT_NE(out.find("Including"), std::string::npos) << out;
  EXPECT_NE(out.find("inc/third.h"), std::string::npos) << out;
}

// A header name built by stringizing an argument that names a function-like
// macro (the kernel's trace headers: "printk" is one) spells the name, not
// the expander's mark before it.
TEST(RealCode, StringizedMacroNameInIncludeName) {
  std::string out = run_in(kFixtures + "stringize_macro_name",
                           std::string(VELMOR_TOKDUMP_BIN) + " main.c");
  EXPECT_EQ(out.find("error"), std::string::npos) << out;
  EXPECT_NE(out.find("tp/printk.h:1:4 258 IDENTIFIER found"), std::string::npos) << out;
}

// An #if argument that names a function-like macro without calling it is an
// identifier (0) there, with no complaint about the expander's mark.
TEST(RealCode, UnexpandedMacroNameInIfArgument) {
  std::string out = run_in(kFixtures + "if_unexpanded_macro_name",
                           std::string(VELMOR_TOKDUMP_BIN) + " main.c");
  EXPECT_EQ(out.find("unexpected char"), std::string::npos) << out;
  EXPECT_NE(out.find("IDENTIFIER taken"), std::string::npos) << out;
}

// One expansion larger than a pool chunk (a macro that doubles its argument,
// nested twenty-one times) is analysed like any other instead of ending the
// run as out of memory.
TEST(RealCode, ExpansionLargerThanAPoolChunk) {
  std::string out = run_in(kFixtures + "doubling_expansion",
                           std::string(VELMOR_NOLK_BIN) + " -pstats main.c; echo \"exit $?\"");
  EXPECT_EQ(out.find("Out of memory"), std::string::npos) << out;
  EXPECT_NE(out.find("0 errors"), std::string::npos) << out;
  EXPECT_NE(out.find("exit 0"), std::string::npos) << out;
}

// A line splice among a macro call's arguments joins the lines before any
// token is seen (binutils' elf32-arc.c pastes `complain_overflow_##OVERFLOW`
// with the argument on the next line): the name is pasted whole, with a CR
// before the line end too, and the tokens after it keep their own lines.
TEST(RealCode, LineSpliceInsideMacroArguments) {
  std::string out = run_in(kFixtures + "splice_in_arguments",
                           std::string(VELMOR_TOKDUMP_BIN) + " main.c");
  for (const char* expected :
       {"main.c:3:4 258 IDENTIFIER x_y <P", "main.c:6:2 258 IDENTIFIER v <Q",
        "main.c:7:4 258 IDENTIFIER after", "main.c:8:4 258 IDENTIFIER x_z <P",
        "main.c:9:8 258 IDENTIFIER last"})
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
  EXPECT_EQ(out.find("IDENTIFIER x_ "), std::string::npos) << out;
}

}  // namespace
