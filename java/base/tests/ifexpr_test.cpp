// #if conditions through velmor-java: each row is a condition followed by
// an #error probe; the probe fires when the condition is true.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preprocess_runner.h"

namespace {

// value is the expected truth of the condition, seen only through the probe. The probe's own
// message is not listed in messages; the loop adds it. args go before the file name on the command
// line.
struct IfCase {
  const char* condition;
  bool value;
  std::vector<std::string> messages;  // besides the probe, in order
  std::vector<std::string> args = {};
};

TEST(IfExpr, ConditionTable) {
  // Rows fix the arithmetic as 32-bit signed: 4294967295 wraps to -1, and 1 << 33 shifts by 33
  // modulo 32, that is by 1, giving 2. A two-character constant packs its bytes, so 'AB' is 65 *
  // 256 + 66 = 16706. The right side of && is evaluated even after a 0, which is why 0 && 1 / 0
  // still reports the division. A condition with a reported error still gets a value.
  const std::vector<IfCase> cases = {
      {"NOT_A_MACRO", false, {}},
      {"!NOT_A_MACRO", true, {}},
      {"1 / 0", true, {"a.java, 1: error - / by 0"}},
      {"0 % 0", false, {"a.java, 1: error - % by 0"}},
      {"1 ? 2 : 0", true, {}},
      {"0 ? 1 : 0", false, {}},
      {"(1, 0)", false, {}},
      {"010 == 8", true, {}},
      {"0x10 == 16", true, {}},
      {"09 == 9", true, {}},
      {"'AB' == 16706", true, {}},
      {"'\\101' == 65 && '\\n' == 10", true, {}},
      {"-1 >> 1 == -1", true, {}},
      {"1 << 33 == 2", true, {}},
      {"2147483647 + 1 == -2147483647 - 1", true, {}},
      {"(-2147483647 - 1) / -1 == -2147483647 - 1", true, {}},
      {"(-2147483647 - 1) % -1 == 0", true, {}},
      {"1 + 2 * 3 == 7 && (1 || 0) && !(2 < 1) && ~0 == -1", true, {}},
      {"0 && 1 / 0", false, {"a.java, 1: error - / by 0"}},
      {"4294967295 == -1", true, {}},
      {"sizeof(int) == 4", true, {}},
      {"sizeof(int) == 4", true, {"a.java, 1: warning - sizeof in preprocessor directive"}, {"-warn", "-maint24"}},
      // A byte from 0x80 begins a name, defined or not.
      {"\xc3\xa9t\xc3\xa9 == 2 && caf\xc3\xa9 == 0", true, {}, {"-warn", "-D\xc3\xa9t\xc3\xa9=2"}},
      {"1 { == 1", true, {"a.java, 1: error - { deleted"}},
      {"1 : 2", true, {"a.java, 1: error - : deleted", "a.java, 1: error - integer deleted"}},
      {"\"s\"", false, {"a.java, 1: error - string deleted", "a.java, 1: error - integer missing"}},
      {"1 = 1", true, {"a.java, 1: error - illegal character", "a.java, 1: error - integer deleted"}},
  };
  for (const IfCase& c : cases) {
    Scratch scratch;
    std::vector<std::string> args = c.args;
    args.push_back("a.java");
    TreeRun run = run_tree(scratch, {{"a.java", std::string("#if ") + c.condition + "\n#error PROBE\n#endif\n"}}, args);
    std::vector<std::string> expected = c.messages;
    if (c.value) expected.push_back("a.java, 2: error - PROBE");
    std::vector<std::string> got;
    for (const std::string& line : lines_with(run.out, "a.java, ")) {
      // msg_syntax names the current token after the text.
      std::string trimmed = line.substr(0, line.find(" at end-of-file"));
      // Without the suffix, find gives npos and substr keeps the whole line, so both forms of
      // message compare alike.
      got.push_back(trimmed);
    }
    EXPECT_EQ(got, expected) << c.condition << "\n" << run.out;
    // Reported errors leave the exit status at 0, also in the rows that expect them.
    EXPECT_EQ(run.status, 0) << c.condition;
  }
}

TEST(IfExpr, MissingOperandSkipsNoFollowingLine) {
  // The line end was read when the operand was found missing: the next
  // line is read as a line of its own.
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"a.java", "#if 1 +\n#error NEXT\n#endif\n#error AFTER\n"}}, {"a.java"});
  EXPECT_EQ(lines_with(run.out, "a.java, "),
            (std::vector<std::string>{"a.java, 1: error - integer missing", "a.java, 2: error - NEXT",
                                      "a.java, 4: error - AFTER"}))
      << run.out;
}

TEST(IfExpr, AssignmentCharacterAtTheEndOfInput) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"a.java", "#if 1 ="}}, {"a.java"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(lines_with(run.out, "a.java,"),
            (std::vector<std::string>{"a.java, 1: error - illegal character", "a.java, 2: error - missing #endif"}));
}

TEST(IfExpr, DeepNestingIsReportedOnce) {
  Scratch scratch;
  // 300 levels are refused and 200 accepted, so a changed limit has to stay between the two. The
  // refused condition counts as false, and DEEP does not fire.
  std::string deep = std::string(300, '(') + "1" + std::string(300, ')');
  std::string ok = std::string(200, '(') + "1" + std::string(200, ')');
  TreeRun run = run_tree(scratch,
                         {{"a.java", "#if " + deep + "\n#error DEEP\n#endif\n#if " + ok + "\n#error OK\n#endif\n"}},
                         {"a.java"});
  EXPECT_EQ(lines_with(run.out, "a.java, "),
            (std::vector<std::string>{"a.java, 1: error - #if expression too deeply nested", "a.java, 5: error - OK"}))
      << run.out;
}

TEST(IfExpr, ElifConditionsAreReportedAtTheirLine) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"a.java", "#if 0\n\n#elif 1 / 0\n#error E\n#endif\n"}}, {"a.java"});
  EXPECT_EQ(lines_with(run.out, "a.java, "),
            (std::vector<std::string>{"a.java, 3: error - / by 0", "a.java, 4: error - E"}))
      << run.out;
}

}  // namespace
