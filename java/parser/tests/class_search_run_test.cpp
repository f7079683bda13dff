// The class search through the real program: classes found in a class-path
// directory and in jars, jars named on the command line, an on-demand import
// that needs a source first, a chain of class files read while method
// bodies are parsed, and what a class read changes in the database and flow
// files. The class files and jars are committed fixtures
// (tests/fixtures/classes, tests/fixtures/jars, tests/fixtures/search), each
// made by the script beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "block_structure.h"
#include "java_runner.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::string kFixtures = JAVA_PARSER_FIXTURES;

Lines lines_of(const std::string& text) {
  Lines out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

Lines starting(const std::string& text, const std::string& head) {
  Lines out;
  for (const std::string& line : lines_of(text))
    if (line.rfind(head, 0) == 0) out.push_back(line);
  return out;
}

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Copies a fixture file or folder into the scratch tree.
void copy_in(const Scratch& scratch, const std::string& fixture, const std::string& to) {
  fs::path target = scratch.path(to);
  fs::create_directories(target.parent_path());
  fs::copy(kFixtures + "/" + fixture, target, fs::copy_options::recursive);
}

// Whether `wanted` occur in `text` as whole lines in this order (others
// between them); the first one missing is named.
::testing::AssertionResult in_order(const std::string& text, const Lines& wanted) {
  Lines lines = lines_of(text);
  size_t at = 0;
  for (const std::string& w : wanted) {
    while (at < lines.size() && lines[at] != w) at++;
    if (at == lines.size()) return ::testing::AssertionFailure() << "missing in order: \"" << w << "\"";
    at++;
  }
  return ::testing::AssertionSuccess();
}

// ---- a class-path directory ----

// U.java imports q.Util (compiled with --release 8 into cp) and calls it in
// a method body.
TEST(ClassSearchRun, AClassOfAClassPathDirectory) {
  Scratch scratch;
  copy_in(scratch, "classes/v8/q/Util.class", "cp/q/Util.class");
  write_file(scratch.path("U.java"), "import q.Util;\nclass U { int f() { return Util.twice(3); } }\n");
  JavaRun run = run_java(scratch, {"-oout.vdb", "-cp", "cp", "-pimport", "-impmin", "U.java"});
  EXPECT_EQ(run.status, 0);
  Lines importing = starting(run.all, "Importing ");
  ASSERT_EQ(importing.size(), 1u) << run.out;
  EXPECT_TRUE(ends_with(importing[0], "q/Util.class")) << importing[0];
  EXPECT_EQ(run.out.find("could not locate import "), std::string::npos) << run.out;
  std::string vdb = read_file(scratch.path("out.vdb"));
  EXPECT_TRUE(in_order(vdb, {"Iz #q q", "Ic /#q/#q#Util Util", "LI | @ 1",
                             "GV \"/#root" + real_dir(scratch) + "/cp/q/Util.class\"", "Gc /#q/#q#Util Util", "Sl 0.0",
                             "Ld #q#Util #java#lang#Object 0.0", "Cv ./name", "Ss 16", "Mh #java#lang#String 0.0",
                             "Gf ./#q#Util::#ntwice(#Aint#E) twice", "Ss 18", "Lh ^ int",
                             "Lc ^ #q#Util::#ntwice(#Aint#E) 2.32"}))
      << vdb;
  EXPECT_TRUE(vdb_blocks_balanced(vdb, VdbStream::single));
  // The class was read once, before the bodies: its records are not repeated.
  EXPECT_EQ(starting(vdb, "Gc /#q/#q#Util Util").size(), 1u);
}

// ---- jars ----

TEST(ClassSearchRun, JarsOnTheCommandLine) {
  Scratch scratch;
  for (const char* jar : {"util-deflated.jar", "util-stored.jar", "hello.jar"})
    copy_in(scratch, std::string("jars/") + jar, jar);
  JavaRun run = run_java(scratch, {"-oout.vdb", "-pimport", "util-deflated.jar", "util-stored.jar", "hello.jar"});
  EXPECT_EQ(run.status, 0);
  for (const char* jar : {"util-deflated.jar", "util-stored.jar"}) {
    SCOPED_TRACE(jar);
    EXPECT_NE(run.all.find(std::string("Importing ") + jar + "->q/Util.class\n"), std::string::npos) << run.out;
    EXPECT_NE(run.all.find(std::string("Importing ") + jar + "->a/b/Outer$Inner.class\n"), std::string::npos);
  }
  EXPECT_NE(run.out.find("Analyzing hello.jar...\nWarning: no .class files found in hello.jar\n"), std::string::npos)
      << run.out;
  std::string vdb = read_file(scratch.path("out.vdb"));
  for (const char* jar : {"util-deflated.jar", "util-stored.jar"})
    EXPECT_TRUE(in_order(vdb, {"GV \"/#root" + real_dir(scratch) + "/" + jar + "/q/Util.class\"", "Gc /#q/#q#Util Util",
                               "Gf ./#q#Util::#ntwice(#Aint#E) twice"}))
        << jar << "\n" << vdb;
  EXPECT_TRUE(vdb_blocks_balanced(vdb, VdbStream::single));
}

TEST(ClassSearchRun, AJarOnTheClassPathResolvesACall) {
  Scratch scratch;
  copy_in(scratch, "jars/util-stored.jar", "lib.jar");
  write_file(scratch.path("U.java"), "import q.Util;\nclass U { int f() { return Util.twice(3); } }\n");
  JavaRun run = run_java(scratch, {"-oout.vdb", "-cp", "lib.jar", "-pimport", "U.java"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(starting(run.all, "Importing "), Lines{"Importing lib.jar->q/Util.class"}) << run.out;
  std::string vdb = read_file(scratch.path("out.vdb"));
  EXPECT_TRUE(in_order(vdb, {"GV \"/#root" + real_dir(scratch) + "/lib.jar/q/Util.class\"",
                             "Lc ^ #q#Util::#ntwice(#Aint#E) 2.32"}))
      << vdb;
}

// A class file named on the command line that cannot be read: the reader's
// reason, then the file named; nothing written of it, and the run goes on.
TEST(ClassSearchRun, BrokenClassFilesOnTheCommandLine) {
  Scratch scratch;
  write_file(scratch.path("Cut.class"), read_file(kFixtures + "/classes/v8/q/Util.class").substr(0, 40));
  write_file(scratch.path("Not.class"), "hello\n");
  write_file(scratch.path("A.java"), "class A { }\n");
  JavaRun run = run_java(scratch, {"-warn", "-oout.vdb", "Cut.class", "Not.class", "Missing.class", "A.java"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.all.find("Analyzing Cut.class...\nwarning - reading beyond end of .class file Cut.class\n"
                         "Error: analyzing .class file Cut.class\nAnalyzing Not.class...\n"
                         ".class file Not.class incorrect magic number\nError: analyzing .class file Not.class\n"
                         "Analyzing Missing.class...\nError: not able to open Missing.class\nAnalyzing A.java...\n"),
            std::string::npos)
      << run.all;
  std::string vdb = read_file(scratch.path("out.vdb"));
  EXPECT_TRUE(starting(vdb, "GV ").empty()) << vdb;
  EXPECT_EQ(starting(vdb, "Gc "), Lines{"Gc ./#A A"});
}

// ---- an on-demand import that needs a source first ----

TEST(ClassSearchRun, AnOnDemandImportAnalysesTheSourceFirst) {
  Scratch scratch;
  fs::create_directories(scratch.path("a/b"));
  write_file(scratch.path("a/b/C.java"), "package a.b;\npublic class C { }\n");
  write_file(scratch.path("Main.java"), "import a.b.C.*;\nclass Main { }\n");
  JavaRun run = run_java(scratch, {"-oout.vdb", "Main.java"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Warning: could not locate imports for java/lang/\nAnalyzing Main.java...\nAnalyzing " +
                         real_dir(scratch) + "/a/b/C.java...\nAnalyzing Main.java...\n");
  EXPECT_EQ(starting(read_file(scratch.path("out.vdb")), "Gc /#a#b/#a#b#C C").size(), 1u);
}

// ---- a chain of class files read while method bodies are parsed ----

// p.A0 names p.A1 in a field's type, A1 names A2, ... A10: the local of
// type p.A0 loads A0 during the delayed body, and each class read asks for
// the next.
void chain_tree(const Scratch& scratch, const char* local = "p.A0 a = null; ") {
  copy_in(scratch, "search/chain", "cp");
  write_file(scratch.path("Main.java"), std::string("class Main {\n  int f() { ") + local + "return 1; }\n  int g;\n}\n");
  fs::create_directory(scratch.path("db"));
  fs::create_directory(scratch.path("flow"));
}

struct ChainRun {
  Scratch scratch;
  JavaRun run;
  explicit ChainRun(std::vector<std::string> args) {
    chain_tree(scratch);
    std::vector<std::string> all = {"-cp", "cp"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("Main.java");
    run = run_java(scratch, all);
  }
};

TEST(ClassSearchRun, ClassFilesAreReadOneAfterAnother) {
  ChainRun chain({"-oout.vdb", "-pimport", "-maint8"});
  EXPECT_EQ(chain.run.status, 0);
  Lines expected;
  for (int i = 0; i <= 10; i++) expected.push_back("Importing cp/p/A" + std::to_string(i) + ".class");
  EXPECT_EQ(starting(chain.run.all, "Importing "), expected) << chain.run.out;
  // The reader is never entered while it reads.
  int depth = 0, reads = 0;
  for (const std::string& line : lines_of(read_file(chain.scratch.path("vlmrnolk.trc")))) {
    if (line.rfind("TRACE:>ReadClassFile ", 0) == 0) {
      EXPECT_EQ(depth, 0) << line;
      depth++;
      reads++;
    } else if (line.rfind("TRACE:<ReadClassFile ", 0) == 0) {
      depth--;
    }
  }
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(reads, 11);
  // Each class's fields stand in its own file's section.
  std::string vdb = read_file(chain.scratch.path("out.vdb"));
  for (int i = 0; i <= 10; i++) {
    std::string n = std::to_string(i);
    Lines wanted = {"GV \"/#root" + real_dir(chain.scratch) + "/cp/p/A" + n + ".class\"", "Gc /#p/#p#A" + n + " A" + n};
    if (i < 10) wanted.push_back("Cv ./next" + n);
    wanted.push_back("Cv ./own" + n);
    EXPECT_TRUE(in_order(vdb, wanted)) << n;
  }
  Lines sections = lines_of(vdb);
  std::string section;
  for (const std::string& line : sections) {
    if (line.rfind("GV ", 0) == 0 || line.rfind("GJ ", 0) == 0 || line.rfind("{/#root", 0) == 0) section = line;
    if (line.rfind("Cv ./own", 0) == 0 || line.rfind("Cv ./next", 0) == 0) {
      std::string n = line.substr(line.find_first_of("0123456789"));
      EXPECT_TRUE(ends_with(section, "/p/A" + n + ".class\"")) << line << " in " << section;
    }
  }
  EXPECT_TRUE(vdb_blocks_balanced(vdb, VdbStream::single));
}

// A class read while a source is open adds nothing to its flow file: the
// flow file is the same when the classes were read before the bodies (A0
// named on the command line).
TEST(ClassSearchRun, AClassReadInABodyLeavesTheFlowFileAlone) {
  ChainRun during({"-oout.vdb", "-genflowflow"});
  ASSERT_EQ(during.run.status, 0);
  ChainRun before({"-oout.vdb", "-genflowflow", "cp/p/A0.class"});
  ASSERT_EQ(before.run.status, 0);
  Lines flows;
  for (const auto& e : fs::directory_iterator(during.scratch.path("flow"))) flows.push_back(e.path().filename());
  ASSERT_EQ(flows.size(), 1u);  // the source's only
  std::string name = flows[0];
  EXPECT_EQ(read_file(during.scratch.path("flow/" + name)), read_file(before.scratch.path("flow/" + name)));
  EXPECT_FALSE(read_file(during.scratch.path("flow/" + name)).empty());
}

TEST(ClassSearchRun, TheBlocksStayBalancedWithAndWithoutLocals) {
  for (bool locals : {false, true}) {
    SCOPED_TRACE(locals ? "-locals" : "no -locals");
    Lines options = {"-cp", "cp"};
    if (locals) options.push_back("-locals");
    Scratch scratch;
    chain_tree(scratch);
    Lines args = options;
    args.insert(args.end(), {"-genvdbdb", "Main.java"});
    JavaRun run = run_java(scratch, args);
    ASSERT_EQ(run.status, 0) << run.out;
    int files = 0;
    for (const auto& e : fs::directory_iterator(scratch.path("db"))) {
      if (e.path().filename() == "loading.log") continue;
      files++;
      EXPECT_TRUE(vdb_blocks_balanced(read_file(e.path()), VdbStream::own_file)) << e.path();
    }
    EXPECT_EQ(files, 12);  // Main and the eleven classes
    args = options;
    args.insert(args.end(), {"-oout.vdb", "Main.java"});
    ASSERT_EQ(run_java(scratch, args).status, 0);
    EXPECT_TRUE(vdb_blocks_balanced(read_file(scratch.path("out.vdb")), VdbStream::single));
  }
}

// ---- the loading list ----

TEST(ClassSearchRun, EveryClassDatabaseIsInTheLoadingList) {
  Scratch scratch;
  chain_tree(scratch);
  copy_in(scratch, "jars/util-stored.jar", "lib.jar");
  JavaRun run = run_java(scratch, {"-genvdbdb", "-cp", "cp", "Main.java", "cp/p/A5.class", "lib.jar"});
  ASSERT_EQ(run.status, 0) << run.out;
  Lines list = lines_of(read_file(scratch.path("db/loading.log")));
  // The class file and the jar named on the command line: a line each.
  EXPECT_EQ(list.size(), 3u);
  ASSERT_GE(list.size(), 3u);
  // The classes Main's delayed body read (A0 to A4; A5 was read already)
  // stand in Main's line before Main, though the bodies run after Main's
  // line was written.
  EXPECT_EQ(list[0],
            " {@@@cp@p@A0.class.vdh} {@@@cp@p@A1.class.vdh} {@@@cp@p@A2.class.vdh} {@@@cp@p@A3.class.vdh}"
            " {@@@cp@p@A4.class.vdh} {Main.vdb}");
  EXPECT_EQ(list[1], " {A5.vdb}");
  EXPECT_EQ(list[2].rfind(" {Outer$Inner.vdb}", 0), 0u) << list[2];
  // Every database file written is named in the list, once.
  std::string all;
  for (const std::string& line : list) all += line;
  int files = 0;
  for (const auto& e : fs::directory_iterator(scratch.path("db"))) {
    std::string name = e.path().filename();
    if (name == "loading.log") continue;
    files++;
    EXPECT_EQ(all.find("{" + name + "}"), all.rfind("{" + name + "}")) << name;
    EXPECT_NE(all.find("{" + name + "}"), std::string::npos) << name;
  }
  EXPECT_EQ(files, 3 + 2 + 10);  // Main, A5, the jar's three classes, the ten other classes of the chain
}

// A class file read by a delayed body is named on the line of the source
// whose body read it, whether that source came first or last: the bodies
// run after every source's line but the last is written.
TEST(ClassSearchRun, AClassReadInABodyIsOnItsSourcesLine) {
  std::string classes;
  for (int i = 0; i <= 10; i++) classes += " {@@@cp@p@A" + std::to_string(i) + ".class.vdh}";
  struct Case {
    std::vector<std::string> sources;
    Lines list;
  } cases[] = {
      {{"Main.java", "Z.java"}, {classes + " {Main.vdb}", " {Z.vdb}"}},
      {{"Z.java", "Main.java"}, {" {Z.vdb}", classes + " {Main.vdb}"}},
  };
  for (const Case& c : cases) {
    Scratch scratch;
    chain_tree(scratch);
    write_file(scratch.path("Z.java"), "class Z {\n  int z() { return 1; }\n}\n");
    std::vector<std::string> args = {"-genvdbdb", "-cp", "cp"};
    args.insert(args.end(), c.sources.begin(), c.sources.end());
    JavaRun run = run_java(scratch, args);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(lines_of(read_file(scratch.path("db/loading.log"))), c.list) << c.sources[0];
  }
}

}  // namespace
