// The constructs of later Java versions that the grammar does not take: each
// fixture of tests/fixtures/unsupported/ holds one, and velmor-java reports a
// syntax error at its line, goes on, and ends with status 0. The README's
// "What does not work" names them; a construct that starts to parse drops
// out of this table and that list together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preprocess_runner.h"

namespace {

struct Construct {
  const char* file;
  int line;  // the line of the construct, where the first report stands
};

// The first report of a syntax error or a minor syntax problem, or "".
std::string first_syntax_report(const std::string& out) {
  for (const std::string& line : lines_with(out, "syntax")) return line;
  return "";
}

TEST(UnsupportedConstructs, EachIsRejectedAtItsLine) {
  const std::vector<Construct> constructs = {
      {"AnnotatedInstanceofType.java", 3},
      {"ArrayConstructorReference.java", 2},
      {"BinaryLiteral.java", 2},
      {"ConstructorReference.java", 2},
      {"DefaultMethod.java", 2},
      {"InstanceofPattern.java", 3},
      {"IntersectionCastOfLambda.java", 2},
      {"LambdaCast.java", 2},
      {"LambdaTypedParameters.java", 2},
      {"MethodReference.java", 2},
      {"MultiCatch.java", 5},
      {"ReceiverParameter.java", 2},
      {"Record.java", 2},
      {"SealedClass.java", 2},
      {"SwitchArrow.java", 4},
      {"SwitchExpression.java", 3},
      {"TextBlock.java", 2},
      {"TryWithResources.java", 3},
      {"TypeAnnotation.java", 2},
      {"UnderscoredLiteral.java", 2},
      {"module-info.java", 1},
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
  }
}

}  // namespace
