// velmor-java's flow and metrics files as a user sees them: the real
// program over the small sources of fixtures/flow (and one generated in the
// scratch directory), its flow, metrics and database files compared by
// their lines, and each flow and metrics file read by tclsh as one list.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "block_structure.h"
#include "java_runner.h"
#include "tcl_lists.h"

namespace {

const std::string kFixtures = std::string(JAVA_WRITER_FIXTURES) + "/flow";

std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  if (!std::filesystem::is_directory(dir)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().string());
  return names;
}

// The one file of a directory (its text), "" when there is not exactly one.
std::string only_file(const std::string& dir) {
  std::vector<std::string> names = files_in(dir);
  return names.size() == 1 ? read_file(names[0]) : "";
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool has_line(const std::string& text, const std::string& line) {
  for (const std::string& l : lines_of(text))
    if (l == line) return true;
  return false;
}

bool has_line_starting(const std::string& text, const std::string& start) {
  for (const std::string& l : lines_of(text))
    if (l.rfind(start, 0) == 0) return true;
  return false;
}

void make_directories(const Scratch& scratch, const std::vector<std::string>& names) {
  for (const std::string& name : names) std::filesystem::create_directories(scratch.path(name));
}

// Every flow and metrics file of the directories is one well-formed list.
void expect_tcl_lists(const std::vector<std::string>& dirs) {
  for (const std::string& dir : dirs)
    for (const std::string& path : files_in(dir)) EXPECT_EQ(tcl_list_check(path), "ok\n") << path;
}

// A method's while loop: the flow file of the source begins with the
// header node, holds the loop with its condition count and the data flow of
// its condition, and the method's "Function" node; -nodfi drops the data
// flow.
TEST(JavaFlowRuns, WhileLoopWithAndWithoutDataFlow) {
  Scratch scratch;
  make_directories(scratch, {"db", "flow"});
  JavaRun run = run_java(scratch, {"-genvdb" + scratch.path("db"), "-genflow" + scratch.path("flow"),
                                   kFixtures + "/W.java"});
  ASSERT_EQ(run.status, 0) << run.out;
  std::string flow = only_file(scratch.path("flow"));
  EXPECT_EQ(flow.rfind("{Block 0 0 0} ", 0), 0u) << flow;
  EXPECT_TRUE(has_line(flow, "{Block 0 0 0} {While 4 0 4 {} 3 {} {{= 4 {} #W::#a #W::#b #W::#c } } }")) << flow;
  EXPECT_TRUE(has_line_starting(flow, "{Function 3 0 5 {")) << flow;
  EXPECT_NE(flow.find(" #W::#nm(#A#E) "), std::string::npos) << flow;
  expect_tcl_lists({scratch.path("flow")});

  Scratch plain;
  make_directories(plain, {"flow"});
  run = run_java(plain, {"-nodfi", "-o" + plain.path("out.vdb"), "-genflow" + plain.path("flow"),
                         kFixtures + "/W.java"});
  ASSERT_EQ(run.status, 0) << run.out;
  flow = only_file(plain.path("flow"));
  EXPECT_TRUE(has_line(flow, "{Block 0 0 0} {While 4 0 4 {} 3 {} }")) << flow;
  EXPECT_TRUE(vdb_blocks_balanced(read_file(plain.path("out.vdb")), VdbStream::single));
  expect_tcl_lists({plain.path("flow")});
}

// Nodes end on the line of their last token: a switch at its closing '}', a
// loop or branch whose body is an empty statement at that ';'.
TEST(JavaFlowRuns, NodesEndAtTheirLastToken) {
  Scratch scratch;
  make_directories(scratch, {"flow"});
  JavaRun run = run_java(scratch, {"-o" + scratch.path("out.vdb"), "-genflow" + scratch.path("flow"),
                                   kFixtures + "/S.java"});
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string flow = only_file(scratch.path("flow"));
  for (const char* node : {"{Switch 4 0 7 ", "{While 8 0 8 ", "{If 9 0 10 "})
    EXPECT_NE(flow.find(node), std::string::npos) << node << "\n" << flow;
  EXPECT_EQ(flow.find(" 0 0 {"), std::string::npos) << flow;
  expect_tcl_lists({scratch.path("flow")});
}

// All-in-one metrics (trace bit 21): the run header, the file line, the
// findings of the operator grouping and the end of the run; the database
// holds the reads of the fields.
TEST(JavaFlowRuns, MetricsOfAllInOneFile) {
  Scratch scratch;
  make_directories(scratch, {"qcf"});
  const std::string source = kFixtures + "/M.java";
  JavaRun run = run_java(scratch, {"-o" + scratch.path("out.vdb"), "-genqcf" + scratch.path("qcf"), "-maint21",
                                   source});
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string all = read_file(scratch.path("qcf/all.qcm"));
  const std::vector<std::string> lines = lines_of(all);
  ASSERT_GE(lines.size(), 3u) << all;
  const std::string head = "{{QualityCheck 200 \"Oct  5 2016\" \"";
  ASSERT_EQ(lines[0].rfind(head, 0), 0u) << all;
  EXPECT_EQ(lines[0].size(), head.size() + 24 + 2) << lines[0];  // the 24-character time and "\"}"
  EXPECT_EQ(lines[1], "} {{file \"/" + source + "\"}");
  EXPECT_TRUE(has_line(all, "{ExpUnclear 3 23 3 29}")) << all;
  EXPECT_TRUE(has_line(all, "{ExpOpCnt 3 23 3 33 2}")) << all;
  EXPECT_FALSE(has_line_starting(all, "{ExpUnclear 4 ")) << all;  // a && b | c
  EXPECT_TRUE(has_line_starting(all, "{ExpUnclear 5 ")) << all;   // a | b && c
  EXPECT_TRUE(has_line_starting(all, "{FncOpCnt #M::#nf(#A#E) ")) << all;
  EXPECT_FALSE(has_line_starting(all, "{FncOpCnt $INIT$")) << all;
  EXPECT_EQ(lines.back(), "} { ENDOFRUN }");
  const std::string db = read_file(scratch.path("out.vdb"));
  for (const char* line : {"LR ^ #M::#a 3.23", "LR ^ #M::#b 3.27", "LR ^ #M::#c 3.32"})
    EXPECT_TRUE(has_line(db, line)) << line << "\n" << db;
  expect_tcl_lists({scratch.path("qcf")});
}

// Flow and metrics directories that cannot be written: one message each
// naming the file, and the database is the one a run without them writes.
TEST(JavaFlowRuns, UnwritableDirectoriesKeepTheDatabase) {
  Scratch scratch;
  const std::string source = kFixtures + "/W.java";
  JavaRun run = run_java(scratch, {"-o" + scratch.path("out.vdb"), "-genflow" + scratch.path("missing/flow"),
                                   "-genqcf" + scratch.path("missing/qcf"), source});
  EXPECT_NE(run.out.find("could not open cfd file for writing " + scratch.path("missing/flow/")), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("could not open qcf file for writing " + scratch.path("missing/qcf/")), std::string::npos)
      << run.out;
  EXPECT_FALSE(std::filesystem::exists(scratch.path("missing")));
  run = run_java(scratch, {"-o" + scratch.path("plain.vdb"), source});
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string written = read_file(scratch.path("out.vdb"));
  EXPECT_FALSE(written.empty());
  std::string plain = read_file(scratch.path("plain.vdb"));
  for (size_t at = plain.find("plain.vdb"); at != std::string::npos; at = plain.find("plain.vdb", at))
    plain.replace(at, 9, "out.vdb");
  EXPECT_EQ(without_times(written), without_times(plain));
}

// A method whose statement is a sum of 300,000 variables (a left-deep
// expression): database, flow and metrics written, no crash.
TEST(JavaFlowRuns, LongSum) {
  Scratch scratch;
  constexpr int kTerms = 300000;
  std::string text = "class S {\n  int x;\n  int s() {\n    return x";
  for (int i = 1; i < kTerms; i++) text += " + x";
  text += ";\n  }\n}\n";
  write_file(scratch.path("S.java"), text);
  make_directories(scratch, {"db", "flow", "qcf"});
  JavaRun run = run_java(scratch, {"-genvdb" + scratch.path("db"), "-genflow" + scratch.path("flow"),
                                   "-genqcf" + scratch.path("qcf"), "S.java"});
  ASSERT_EQ(run.status, 0) << run.out;
  const std::string flow = only_file(scratch.path("flow"));
  std::string names = "{{= 4 {} ";
  for (int i = 0; i < kTerms; i++) names += "#S::#x ";
  EXPECT_NE(flow.find("{Return 4 0 4 {} {} {} " + names + "} } }\n"), std::string::npos) << flow.substr(0, 200);
  const std::string metrics = only_file(scratch.path("qcf"));
  EXPECT_TRUE(has_line(metrics, "{FncOpdCnt #S::#ns(#A#E) 300000}")) << metrics;
  EXPECT_TRUE(vdb_blocks_balanced(read_file(scratch.path("db/S.vdb")), VdbStream::own_file));
  expect_tcl_lists({scratch.path("flow"), scratch.path("qcf")});
}

}  // namespace
