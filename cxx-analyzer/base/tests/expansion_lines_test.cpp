// The lines that tokens of a macro expansion carry, seen where a user sees
// them: velmor-nolk's reports and the token stream. An argument's line ends
// stand in the expansion text once per use of its parameter, and a call read
// from inside another expansion has no position markers; counting those line
// ends as lines put tokens, and the syntax reports at them, on lines past the
// end of the call and of the file, with extents that ended before they began.
// Each fixture under fixtures/expansion_lines/ is analysed with the C options
// of tools/gcc_flags.sh, as a user analyses a C tree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>

#include "nolk_runner.h"
#include "spawn_program.h"

namespace {

const std::string kFixtures = "tests/fixtures/expansion_lines";

struct LineCase {
  const char* file;
  const char* expected;  // a report the run must give ("" for none)
};

const LineCase kCases[] = {
    // A call left open to the end of the file, read from another expansion,
    // whose expansion calls a macro that uses an argument three times.
    {"open_call.c", "open_call.c, 11: error - unterminated macro call FAMILY_TEST"},
    // The same open call with calls nested five deep in its arguments, each
    // using its argument three times: 3^5 copies of two lines, whose counted
    // line ends reached line 619 of a 20-line file.
    {"open_call_nested.c", "open_call_nested.c, 15: syntax error at ) - input ignored up to line 16"},
    // A call read from an expansion, over three lines, its argument used twice.
    {"argument_twice.c", "argument_twice.c, 4: syntax error at integer-literal - input ignored up to line 5"},
};

int count_lines(const std::string& path) {
  std::string text = read_file(path);
  int lines = 0;
  for (char c : text) lines += c == '\n';
  if (!text.empty() && text.back() != '\n') ++lines;
  return lines;
}

std::string scratch_dir() {
  char dir_template[] = "/tmp/velmor-expansion-lines-XXXXXX";
  return mkdtemp(dir_template) ? dir_template : "";
}

TEST(ExpansionLines, ReportsAndTokensStayInsideTheFile) {
  const std::string predefs = scratch_dir();
  ASSERT_FALSE(predefs.empty());
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const std::string options = "$(sh " + std::string(cwd) + "/../../tools/gcc_flags.sh " + predefs + ")";
  for (const LineCase& c : kCases) {
    SCOPED_TRACE(c.file);
    const int lines = count_lines(kFixtures + "/" + c.file);
    ASSERT_GT(lines, 0);
    int status = 0;
    const std::string out = run_in(kFixtures, std::string(VELMOR_NOLK_BIN) + " " + options + " " + c.file, &status);
    EXPECT_EQ(status, 0) << out;
    if (*c.expected) {
      EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    }
    // Every report names a line of the file, and what it says was skipped
    // ends no earlier than it began.
    static const std::regex report(R"re((\S+), (\d+): (.*))re");
    static const std::regex skipped(R"re(input ignored up to line (\d+)$)re");
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (!std::regex_match(line, m, report)) continue;
      const int at = std::stoi(m[2]);
      EXPECT_GE(at, 1) << line;
      EXPECT_LE(at, lines) << line;
      const std::string rest = m[3];
      std::smatch s;
      if (std::regex_search(rest, s, skipped)) {
        EXPECT_GE(std::stoi(s[1]), at) << line;
        EXPECT_LE(std::stoi(s[1]), lines) << line;
      }
    }
    // Every token the scanner hands on stands on a line of the file (the end
    // of the input stands after the last line end, as it always has).
    const std::string tokens = run_in(kFixtures, std::string(VELMOR_TOKDUMP_BIN) + " " + options + " " + c.file);
    static const std::regex token(R"re(^(\S+):(\d+):\d+ (\d+) .*)re");
    std::istringstream tin(tokens);
    int seen = 0;
    while (std::getline(tin, line)) {
      std::smatch m;
      if (!std::regex_match(line, m, token) || m[1] != c.file || m[3] == "0") continue;
      ++seen;
      EXPECT_LE(std::stoi(m[2]), lines) << line;
    }
    EXPECT_GT(seen, 0) << tokens;
  }
  run_in(".", "rm -rf '" + predefs + "'");
}

}  // namespace
