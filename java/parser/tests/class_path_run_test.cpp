// The words of -cp through the real program: a word that names no
// directory and no readable jar (a colon-separated list as other Java tools
// take it, a missing path, a file that is no jar) is named in one warning,
// shown without -warn and sent where -msg sends messages; a directory and a
// jar are taken silently, and their classes are found.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "java_runner.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::string kFixtures = JAVA_PARSER_FIXTURES;
const char kWarning[] = "Warning: class path entry ";

Lines lines_with(const std::string& text, const std::string& part) {
  Lines out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(part) != std::string::npos) out.push_back(line);
  return out;
}

std::string warning_for(const std::string& word) { return kWarning + word + " is no directory and no readable jar"; }

// A scratch tree with the class q.Util as a class file under cp/ and in
// lib.jar, a text file notes.jar, and U.java, which calls the class.
void make_tree(const Scratch& scratch) {
  fs::create_directories(scratch.path("cp/q"));
  fs::copy(kFixtures + "/classes/v8/q/Util.class", scratch.path("cp/q/Util.class"));
  fs::copy(kFixtures + "/jars/util-stored.jar", scratch.path("lib.jar"));
  write_file(scratch.path("notes.jar"), "not a zip file\n");
  write_file(scratch.path("U.java"), "import q.Util;\nclass U { int f() { return Util.twice(3); } }\n");
}

TEST(ClassPathRun, AWordThatGivesNoClassesIsNamedOnce) {
  struct Case {
    const char* what;
    std::vector<std::string> words;
    Lines warned;   // the words named in warnings, in order
    bool imported;  // q.Util is found
  };
  const Case cases[] = {
      {"a colon-separated list", {"-cp", "lib.jar:cp"}, {"lib.jar:cp"}, false},
      {"a missing directory", {"-cp", "classes"}, {"classes"}, false},
      {"a file that is no jar", {"-cp", "notes.jar"}, {"notes.jar"}, false},
      {"a bad word before a good one", {"-cp", "nosuch", "-cp", "lib.jar"}, {"nosuch"}, true},
      {"a directory", {"-cp", "cp"}, {}, true},
      {"a jar", {"-classpath", "lib.jar"}, {}, true},
      {"a directory given with a trailing slash", {"-cp", "cp/"}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    make_tree(scratch);
    std::vector<std::string> args = c.words;
    args.insert(args.end(), {"-o/dev/null", "U.java"});
    JavaRun run = run_java(scratch, args);
    EXPECT_EQ(run.status, 0);
    Lines expected;
    for (const std::string& word : c.warned) expected.push_back(warning_for(word));
    // Shown without -warn, before the first source is read.
    EXPECT_EQ(lines_with(run.out, kWarning), expected) << run.out;
    if (!c.warned.empty()) {
      EXPECT_LT(run.out.find(kWarning), run.out.find("Analyzing U.java")) << run.out;
    }
    EXPECT_EQ(run.out.find("could not locate import for /q/Util") == std::string::npos, c.imported) << run.out;
  }
}

// The warnings count as warnings, and go where -msg sends messages even
// when -msg comes after -cp; a -cp of a source's #pragma cmdflag is checked
// as it is read.
TEST(ClassPathRun, TheWarningFollowsTheMessageStream) {
  Scratch scratch;
  make_tree(scratch);
  write_file(scratch.path("P.java"), "#pragma cmdflag -cp gone\nclass P { }\n");
  JavaRun run = run_java(scratch, {"-cp", "lib.jar:cp", "-msgmessages.txt", "-maint28", "-o/dev/null", "P.java"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(lines_with(run.out, kWarning), Lines{}) << run.out;
  std::string messages = read_file(scratch.path("messages.txt"));
  EXPECT_EQ(lines_with(messages, kWarning), (Lines{warning_for("lib.jar:cp"), warning_for("gone")})) << messages;
  EXPECT_LT(messages.find(warning_for("lib.jar:cp")), messages.find("Analyzing P.java")) << messages;
  EXPECT_LT(messages.find("Analyzing P.java"), messages.find(warning_for("gone"))) << messages;
}

}  // namespace
