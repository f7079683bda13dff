// velmor-java over sources of several packages in one invocation: the
// method bodies, field initializers, static blocks and annotation values are
// parsed after the last source, each in its own file's section again. What
// they declare must be named in their own package, and what they open and
// close must stay inside the part of the database they were appended as.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "block_structure.h"
#include "java_runner.h"

namespace {

const std::string kTree = std::string(JAVA_WRITER_FIXTURES) + "/replayed_units";

// The fixture's sources, in the order of the run (byte order of the paths):
// package a first, package e last.
const std::vector<std::string> kSources = {"src/a/Anon.java",  "src/b/Other.java", "src/c/Guess.java",
                                           "src/c/Named.java", "src/d/Shared.java", "src/e/Late.java",
                                           "src/e/Later.java"};

struct Tree : Scratch {
  Tree() { std::filesystem::copy(kTree, dir, std::filesystem::copy_options::recursive); }
};

// A part appended to a database for a file entered again opens with
// "{/#root..." and ends with its "}": a record after that "}" and before the
// next part would stand in no file's section (a unit's end that closed a
// block it never opened). Null when every record stands inside its part,
// else the first record outside.
::testing::AssertionResult records_inside_appended_parts(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  int depth = -1;  // -1: before the first appended part
  int number = 0;
  while (std::getline(in, line)) {
    number++;
    const bool opens = !line.empty() && line[0] == '{';
    if (depth < 0) {
      if (line.rfind("{/#root", 0) == 0) depth = 1;
    } else if (depth > 0) {
      if (opens) depth++;
      if (line == "}") depth--;
    } else if (opens) {
      depth = 1;  // the next part, or a file's first section in the single stream
    } else if (!line.empty() && line[0] != '#' && line[0] != 'G' && line[0] != 'S') {
      // Between parts only the header line of an appended database, or in
      // the single stream the next file's directory-data records, may stand.
      return ::testing::AssertionFailure() << "line " << number << " outside its part: " << line;
    }
  }
  return ::testing::AssertionSuccess();
}

bool holds(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

// Each source's own database: the classes that its delayed units declare
// carry its own package, the class imported across packages keeps its own
// name, and the blocks stay balanced inside every appended part.
TEST(JavaReplayedUnits, OwnDatabasesNameTheirOwnPackage) {
  Tree tree;
  ASSERT_EQ(mkdir(tree.path("db").c_str(), 0755), 0);
  std::vector<std::string> args = {"-genvdbdb"};
  args.insert(args.end(), kSources.begin(), kSources.end());
  JavaRun run = run_java(tree, args);
  ASSERT_EQ(run.status, 0) << run.all;

  std::string anon = read_file(tree.path("db/Anon.vdb"));
  // The field initializers' anonymous classes (lines 7 and 28) and the
  // constructor body's (line 18).
  EXPECT_TRUE(holds(anon, "Gc /#a/#a##Anon.java@7 #Anon.java@7")) << anon;
  EXPECT_TRUE(holds(anon, "Gc /#a/#a##Anon.java@28 #Anon.java@28")) << anon;
  EXPECT_TRUE(holds(anon, "Gc ./#a##Anon.java@18 #Anon.java@18")) << anon;
  EXPECT_TRUE(holds(anon, "Gf #a##Anon.java@7::#nrun(#A#E)")) << anon;
  EXPECT_EQ(anon.find("#e##Anon"), std::string::npos) << anon;
  EXPECT_TRUE(vdb_blocks_balanced(anon, VdbStream::own_file)) << anon;
  EXPECT_TRUE(records_inside_appended_parts(anon)) << anon;

  // d.Shared was named at the imports of package c before its declaration
  // and met placeholders of packages c and e: it stays #d#Shared throughout.
  std::string shared = read_file(tree.path("db/Shared.vdb"));
  EXPECT_TRUE(holds(shared, "Gc /#d/#d#Shared Shared")) << shared;
  EXPECT_TRUE(holds(shared, "{#d#Shared")) << shared;
  EXPECT_TRUE(holds(shared, "LS . #d#Shared::#x 7.4")) << shared;
  EXPECT_TRUE(holds(read_file(tree.path("db/Named.vdb")), "Lq #d#Shared | 7.2"));
  EXPECT_TRUE(holds(read_file(tree.path("db/Later.vdb")), "Lq #d#Shared | 7.2"));

  for (const auto& entry : std::filesystem::directory_iterator(tree.path("db"))) {
    if (entry.path().extension() != ".vdb") continue;
    std::string text = read_file(entry.path());
    EXPECT_TRUE(vdb_blocks_balanced(text, VdbStream::own_file)) << entry.path() << "\n" << text;
    EXPECT_TRUE(records_inside_appended_parts(text)) << entry.path() << "\n" << text;
  }
}

// The same run into one stream, with and without the locals (whose method
// blocks the bodies' ends close): balanced, every record in its section,
// the same names.
TEST(JavaReplayedUnits, SingleStreamStaysBalanced) {
  for (bool locals : {false, true}) {
    Tree tree;
    std::vector<std::string> args = {"-oall.vdb"};
    if (locals) args.push_back("-locals");
    args.insert(args.end(), kSources.begin(), kSources.end());
    JavaRun run = run_java(tree, args);
    ASSERT_EQ(run.status, 0) << run.all;
    std::string all = read_file(tree.path("all.vdb"));
    EXPECT_TRUE(vdb_blocks_balanced(all, VdbStream::single)) << "locals " << locals << "\n" << all;
    EXPECT_TRUE(records_inside_appended_parts(all)) << "locals " << locals << "\n" << all;
    EXPECT_TRUE(holds(all, "Gc /#a/#a##Anon.java@7 #Anon.java@7")) << all;
    EXPECT_TRUE(holds(all, "Gc /#d/#d#Shared Shared")) << all;
    EXPECT_EQ(all.find("#e##Anon"), std::string::npos) << all;
    EXPECT_EQ(all.find("#e#Shared::"), std::string::npos) << all;
  }
}

}  // namespace
