// velmor-java run as a black box over the fixture tree: the -o stream and
// the database directory of -genvdb, what a user sees of them, and the
// failures that must not lose what was written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "block_structure.h"
#include "java_runner.h"

namespace {

const std::string kFixtures = JAVA_WRITER_FIXTURES;

// A scratch copy of the fixture tree.
struct Tree : Scratch {
  Tree() {
    std::filesystem::copy(kFixtures + "/tree", dir, std::filesystem::copy_options::recursive);
  }
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

const char kHeader[] = "# VDB File Version Velmor Java Win Oct  5 2016 - variables:1 locals:0 links:0 java4:8192";

// The header line shows the options; every database is listed in the
// loading list.
TEST(JavaDatabaseRuns, HeaderLineAndLoadingList) {
  struct Case {
    std::vector<std::string> options;
    std::string header;
  };
  const Case cases[] = {
      {{}, std::string(kHeader) + " import:2 syshdrs:1 uids:0"},
      {{"-locals", "-keeplinks", "-impco", "-unique", "-java4"},
       "# VDB File Version Velmor Java Win Oct  5 2016 - variables:1 locals:1 links:1 java4:8192 import:1 syshdrs:1 "
       "uids:1"},
  };
  for (const Case& c : cases) {
    Tree tree;
    ASSERT_EQ(mkdir(tree.path("db").c_str(), 0755), 0);
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-genvdbdb", "A.java"});
    JavaRun run = run_java(tree, args);
    EXPECT_EQ(run.status, 0) << run.all;
    std::string a = read_file(tree.path("db/A.vdb"));
    EXPECT_EQ(first_line(a), c.header);
    EXPECT_TRUE(vdb_blocks_balanced(a, VdbStream::own_file)) << a;
    EXPECT_EQ(read_file(tree.path("db/loading.log")), " {A.vdb}\n");
  }
}

// Two sources of one base name both keep their databases; -genvdb without a
// directory writes into the current one; a source that does not open is
// reported and listed nowhere.
TEST(JavaDatabaseRuns, SeparateFiles) {
  Tree tree;
  ASSERT_EQ(mkdir(tree.path("db").c_str(), 0755), 0);
  JavaRun run = run_java(tree, {"-warn", "-genvdbdb", "a/Main.java", "b/Main.java", "missing.java", "p/B.java"});
  EXPECT_EQ(run.status, 0) << run.all;
  std::string second = real_dir(tree) + "/b/Main.java";
  EXPECT_NE(run.out.find("database db/Main.vdb of " + real_dir(tree) + "/a/Main.java is kept; " + second +
                         " is written to db/"),
            std::string::npos)
      << run.out;
  std::vector<std::string> lines = lines_of(read_file(tree.path("db/loading.log")));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], " {Main.vdb}");
  EXPECT_EQ(lines[2], " {B.vdb}");
  std::string other = lines[1].substr(2, lines[1].size() - 3);
  EXPECT_NE(other, "Main.vdb");
  EXPECT_TRUE(exists(tree.path("db/" + other))) << other;
  EXPECT_NE(read_file(tree.path("db/" + other)).find("</#root" + second + "\n"), std::string::npos);
  EXPECT_NE(read_file(tree.path("db/Main.vdb")).find("/a/Main.java\n"), std::string::npos);

  JavaRun here = run_java(tree, {"-genvdb", "A.java"});
  EXPECT_EQ(here.status, 0);
  EXPECT_TRUE(exists(tree.path("A.vdb")));
  EXPECT_EQ(read_file(tree.path("loading.log")), " {A.vdb}\n");
}

// The -o stream: its title line, the file's section, balanced; two runs on
// the same input write the same bytes (no address, no time).
TEST(JavaDatabaseRuns, SingleStreamIsBalancedAndRepeatable) {
  Tree tree;
  JavaRun run = run_java(tree, {"-oone.vdb", "A.java", "p/B.java", "a/Main.java"});
  EXPECT_EQ(run.status, 0) << run.all;
  std::string one = read_file(tree.path("one.vdb"));
  EXPECT_EQ(first_line(one), "<one.vdb");
  EXPECT_TRUE(vdb_blocks_balanced(one, VdbStream::single)) << one;
  EXPECT_NE(one.find("GJ \"/#root" + real_dir(tree) + "/A.java\"\n"), std::string::npos) << one;
  EXPECT_NE(one.find("{@\n|\nIz #java java\nIz /#java/#java#lang lang\n"), std::string::npos) << one;
  run_java(tree, {"-oone.vdb", "A.java", "p/B.java", "a/Main.java"});
  EXPECT_EQ(without_times(read_file(tree.path("one.vdb"))), without_times(one));

  ASSERT_EQ(mkdir(tree.path("d1").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(tree.path("d2").c_str(), 0755), 0);
  run_java(tree, {"-genvdbd1", "A.java", "p/B.java"});
  run_java(tree, {"-genvdbd2", "A.java", "p/B.java"});
  for (const char* name : {"A.vdb", "B.vdb", "loading.log"})
    EXPECT_EQ(without_times(read_file(tree.path(std::string("d1/") + name))),
              without_times(read_file(tree.path(std::string("d2/") + name))))
        << name;
}

// What cannot be written is reported by name, the other sources are written
// whole, and the exit status says so.
TEST(JavaDatabaseRuns, Failures) {
  Tree tree;
  JavaRun full = run_java(tree, {"-o/dev/full", "A.java"});
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.out.find("error writing /dev/full"), std::string::npos) << full.out;

  JavaRun nodir = run_java(tree, {"-genvdb/proc/nonexist", "A.java", "p/B.java"});
  EXPECT_EQ(nodir.status, 1);
  EXPECT_NE(nodir.out.find("could not open file for writing /proc/nonexist/A.vdb"), std::string::npos) << nodir.out;
  EXPECT_NE(nodir.out.find("could not open file for writing /proc/nonexist/B.vdb"), std::string::npos) << nodir.out;
  EXPECT_NE(nodir.out.find("Analyzing p/B.java..."), std::string::npos);

  // A source whose path holds a line feed is read, not written; the next one is.
  ASSERT_EQ(mkdir(tree.path("new\nline").c_str(), 0755), 0);
  write_file(tree.path("new\nline/N.java"), "class N {\n}\n");
  JavaRun odd = run_java(tree, {"-oodd.vdb", "new\nline/N.java", "A.java"});
  EXPECT_NE(odd.out.find("file not written to the database, its name holds a quote or control character: " +
                         real_dir(tree) + "/new?line/N.java"),
            std::string::npos)
      << odd.out;
  std::string text = read_file(tree.path("odd.vdb"));
  EXPECT_EQ(text.find("N.java"), std::string::npos) << text;
  EXPECT_NE(text.find("/A.java\"\n"), std::string::npos) << text;
  EXPECT_TRUE(vdb_blocks_balanced(text, VdbStream::single)) << text;
}

// The smallest class in the -o stream: its file's section around the
// implicit packages and the class, the end lines, the section closed; the
// file's own "GJ" record is the last directory-data record before it.
TEST(JavaDatabaseRuns, SmallestClass) {
  Tree tree;
  JavaRun run = run_java(tree, {"-oout.vdb", "A.java"});
  EXPECT_EQ(run.status, 0) << run.all;
  std::vector<std::string> lines = lines_of(read_file(tree.path("out.vdb")));
  std::vector<std::string> records;
  std::string last_dir_data;
  for (const std::string& line : lines) {
    if (line.rfind("G", 0) == 0 && line.find(" \"/#root/") == 2) {
      if (records.size() == 1) last_dir_data = line;
      continue;
    }
    if (line.size() > 1 && line[0] == 'S' && std::string("12DPSRM").find(line[1]) != std::string::npos &&
        records.size() == 1)
      continue;
    records.push_back(line);
  }
  std::vector<std::string> expected = {"<out.vdb", "{@",   "|",    "Iz #java java", "Iz /#java/#java#lang lang",
                                       "Gc ./#A A", "Sl 1.6", "Sk 16", "{@", "Ld #A #java#lang#Object 1.6",
                                       "E.",        "Se 2",   "}",     "E|", "SL 2", "SK 2", "SC 0", "ST 1", "}"};
  EXPECT_EQ(records, expected);
  EXPECT_EQ(last_dir_data, "GJ \"/#root" + real_dir(tree) + "/A.java\"");
}

// Trace bit 22: the whole run in one numbered output file in the database
// directory, named on the loading list's COMBO line with the sources.
TEST(JavaDatabaseRuns, NumberedOutputFile) {
  Tree tree;
  ASSERT_EQ(mkdir(tree.path("db").c_str(), 0755), 0);
  JavaRun run = run_java(tree, {"-maint22", "-genvdbdb", "A.java", "p/B.java"});
  EXPECT_EQ(run.status, 0) << run.all;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tree.path("db")))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1], "loading.log");
  std::string text = read_file(tree.path("db/" + names[0]));
  std::vector<std::string> lines = lines_of(text);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "# VDB File Version Oct  5 2016 - msrc:0 variables:1 locals:0 links:0");
  EXPECT_EQ(lines[1], "<db/" + names[0]);
  EXPECT_TRUE(vdb_blocks_balanced(text, VdbStream::single)) << text;
  // The sources follow in the order of the file table.
  std::string combo = read_file(tree.path("db/loading.log"));
  EXPECT_EQ(combo.rfind("COMBO {db/" + names[0] + "} {", 0), 0u) << combo;
  EXPECT_EQ(combo.size(), std::string("COMBO {db/" + names[0] + "} {" + real_dir(tree) + "/A.java} {" +
                                      real_dir(tree) + "/p/B.java}\n")
                              .size());
  EXPECT_NE(combo.find(" {" + real_dir(tree) + "/A.java}"), std::string::npos);
  EXPECT_NE(combo.find(" {" + real_dir(tree) + "/p/B.java}"), std::string::npos);
}

// A run over more than 100,000 lines prints its statistics in thousands.
TEST(JavaDatabaseRuns, LargeRunStatistics) {
  Tree tree;
  std::string text = "class Big {\n";
  for (int i = 0; i < 100500; i++) text += "  // line\n";
  write_file(tree.path("Big.java"), text + "}\n");
  JavaRun run = run_java(tree, {"-maint28", "-obig.vdb", "Big.java"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find(", 101K lines processed, "), std::string::npos) << run.out;
  EXPECT_NE(read_file(tree.path("big.vdb")).find("SL 100502\n"), std::string::npos);
}

// Deleting the command file ends the run after the current source: its
// database is complete and listed.
TEST(JavaDatabaseRuns, CancelledRunKeepsWhatItWrote) {
  Tree tree;
  ASSERT_EQ(mkdir(tree.path("db").c_str(), 0755), 0);
  write_file(tree.path("cmds.txt"), "fifo.java A.java\n");
  ASSERT_EQ(mkfifo(tree.path("fifo.java").c_str(), 0600), 0);
  SpawnSetup setup;
  setup.cwd = tree.dir;
  setup.stdout_path = tree.path(".out");
  setup.stderr_path = tree.path(".err");
  pid_t pid = spawn_program(kJava, "velmor-java", {"-genvdbdb", "-cmmd", "cmds.txt"}, setup);
  while (!blocked_in_open(pid)) usleep(1000);
  ASSERT_EQ(unlink(tree.path("cmds.txt").c_str()), 0);
  signal(SIGPIPE, SIG_IGN);
  int fd = open(tree.path("fifo.java").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const std::string source = "class F {\n  int f;\n}\n";
  EXPECT_EQ(write(fd, source.data(), source.size()), static_cast<ssize_t>(source.size()));
  close(fd);
  EXPECT_EQ(wait_program(pid), 0);
  EXPECT_EQ(read_file(tree.path("db/loading.log")), " {fifo.vdb}\n");
  std::string db = read_file(tree.path("db/fifo.vdb"));
  EXPECT_NE(db.find("E|\nSL 3\n"), std::string::npos) << db;
  EXPECT_FALSE(exists(tree.path("db/A.vdb")));
}

}  // namespace
