// The constructs of later Java versions that the grammar does not take: each
// fixture of tests/fixtures/unsupported/ holds one, and velmor-java reports a
// syntax error at its line, goes on, and ends with status 0. The README's
// "What does not work" names them; a construct that starts to parse drops
// out of this table and that list together.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "preprocess_runner.h"

namespace {

struct Construct {
  const char* file;
  int line;           // the line of the construct, where the first report stands
  const char* token;  // the token the report names
};

// The first report of a syntax error or a minor syntax problem, or "".
std::string first_syntax_report(const std::string& out) {
  for (const std::string& line : lines_with(out, "syntax")) return line;
  return "";
}

TEST(UnsupportedConstructs, EachIsRejectedAtItsLine) {
  const std::vector<Construct> constructs = {
      {"AnnotatedInstanceofType.java", 3, "@"},
      {"ArrayConstructorReference.java", 2, "::"},
      {"BinaryLiteral.java", 2, "b1010"},
      {"ConstructorReference.java", 2, "::"},
      {"InstanceofPattern.java", 3, "s"},
      {"IntersectionCastOfLambda.java", 2, "("},
      {"LambdaCast.java", 2, "("},
      {"LambdaTypedParameters.java", 2, "s"},
      {"MethodReference.java", 2, "::"},
      {"MultiCatch.java", 5, "|"},
      {"ReceiverParameter.java", 2, "this"},
      {"Record.java", 2, "record"},
      {"SealedClass.java", 2, "sealed"},
      {"SwitchArrow.java", 4, "->"},
      {"SwitchExpression.java", 3, "switch"},
      {"TextBlock.java", 2, "string-literal"},
      {"TryWithResources.java", 3, "("},
      {"TypeAnnotation.java", 2, "@"},
      {"UnderscoredLiteral.java", 2, "_000_000"},
      {"module-info.java", 1, "module"},
  };
  for (const Construct& c : constructs) {
    Scratch scratch;
    std::string name = c.file;
    TreeRun run = run_tree(scratch, {{name, read_file("tests/fixtures/unsupported/" + name)}}, {"-warn", name});
    EXPECT_EQ(run.status, 0) << name << "\n" << run.out;
    std::string report = first_syntax_report(run.out);
    EXPECT_EQ(report.rfind(name + ", " + std::to_string(c.line) + ":", 0), 0u)
        << name << ": expected a syntax report at line " << c.line << "\n"
        << run.out;
    // Keywords and operators carry no text of their own, and a token of a
    // delayed body is replayed without one: the report still names it.
    std::string at = std::string(" at ") + c.token;
    size_t pos = report.find(at);
    EXPECT_TRUE(pos != std::string::npos &&
                (pos + at.size() == report.size() || report.compare(pos + at.size(), 3, " - ") == 0))
        << name << ": expected the report to name " << c.token << "\n"
        << report;
  }
}

// A switch arrow and a switch expression stand in method bodies, which are
// parsed after the whole file (and after every file of the invocation): the
// report names the token and the lines of the file, however many files
// came before (a record's header is reported in the first pass).
TEST(UnsupportedConstructs, ReportsOfDelayedBodiesNameTheTokenAndTheLines) {
  Scratch scratch;
  std::map<std::string, std::string> files;
  std::vector<std::string> args = {"-warn"};
  for (const char* name : {"Record.java", "SwitchArrow.java", "SwitchExpression.java"}) {
    files[name] = read_file(std::string("tests/fixtures/unsupported/") + name);
    args.push_back(name);
  }
  TreeRun run = run_tree(scratch, files, args);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(lines_with(run.out, "syntax"),
            (std::vector<std::string>{
                // The record is passed over to its closing brace.
                "Record.java, 2: syntax error at record - input ignored up to line 3",
                "SwitchArrow.java, 4: syntax error at -> - input ignored up to line 7",
                // The statement is passed over up to its first block, on the
                // same line; the block is parsed as a block.
                "SwitchExpression.java, 3: warning - minor syntax problem at switch",
            }))
      << run.out;
}

}  // namespace
