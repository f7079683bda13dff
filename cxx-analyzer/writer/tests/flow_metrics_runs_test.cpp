// Black-box runs of velmor-nolk with -genflow and -genqcf: the flow and
// metrics files of a fixture (goldens, times masked), all.qcm across two
// runs, -msrc, that every file is one well-formed Tcl list, repeatable
// output, and a failed write of either file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "run_support.h"

namespace {

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// The metrics headers' times ("Tue Dec 15 05:21:35 2026") written as "TIME".
std::string mask_times(std::string text) {
  for (size_t at = text.find("\" \""); at != std::string::npos; at = text.find("\" \"", at + 1)) {
    if (at + 27 > text.size() || text[at + 27] != '"') continue;
    text.replace(at + 3, 24, "TIME");
  }
  return text;
}

// Every file of a directory as "== name" and its text, the scratch root
// (also in its "@" form, as file names hold it) written as "$ROOT".
std::string listing(const RunScratch& scratch, const std::string& dir) {
  std::string root_at = scratch.root();
  for (char& c : root_at)
    if (c == '/') c = '@';
  std::string out;
  for (const std::string& name : scratch.list(dir)) {
    std::string shown = name;
    replace_all(shown, root_at, "$ROOT");
    out += "== " + shown + "\n" + scratch.normalize(mask_times(scratch.read(dir + "/" + name)), false);
    if (!out.empty() && out.back() != '\n') out += "\n";
  }
  return out;
}

// The files tclsh does not read as one complete, well-formed list.
std::string not_tcl_lists(const RunScratch& scratch, const std::vector<std::string>& dirs) {
  std::string script = scratch.path("check.tcl");
  scratch.write("check.tcl",
                "foreach f $argv {\n"
                "  set fd [open $f]; set t [read $fd]; close $fd\n"
                "  if {![info complete $t] || [catch {llength $t}]} { puts \"bad $f\" }\n"
                "}\n");
  std::string command = "tclsh " + script;
  for (const std::string& dir : dirs)
    for (const std::string& name : scratch.list(dir)) command += " '" + scratch.path(dir + "/" + name) + "'";
  command += " 2>&1";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (pclose(pipe) != 0) out += "tclsh failed\n";
  } else {
    out = "tclsh not started\n";
  }
  return out;
}

std::string only_file(const RunScratch& scratch, const std::string& dir, const std::string& ending) {
  for (const std::string& name : scratch.list(dir))
    if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      return dir + "/" + name;
  return "";
}

// A source with two functions, a loop, skipped conditional blocks, file-level
// initializers and a header with one of its own: one flow file and one
// metrics file per file, the initializers ending each flow file as an "Init"
// node, the skipped blocks as "Omitted" records, each function's Halstead
// lines.
TEST(FlowMetricsRuns, PerFileFlowAndMetricsFiles) {
  RunScratch scratch("flow");
  scratch.make_dir("flow");
  scratch.make_dir("qcf");
  RunResult run = run_velmor_nolk(scratch, {"-genflow../flow", "-genqcf../qcf", "-o../out.vdb", "a.c"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(not_tcl_lists(scratch, {"flow", "qcf"}), "");
  std::string text = "-- flow\n" + listing(scratch, "flow") + "-- qcf\n" + listing(scratch, "qcf");
  EXPECT_EQ(text, runs_golden("flow_metrics_per_file", text));
}

// Trace bit 21: one all.qcm for the run; a second run appends its own run
// header, file lines and records; -msrc adds the "Omitted" records of the
// lines no compilation wrote at the end of the run instead.
TEST(FlowMetricsRuns, AllInOneAcrossTwoRunsAndMsrc) {
  RunScratch scratch("flow");
  scratch.make_dir("flow");
  scratch.make_dir("qcf");
  RunResult first = run_velmor_nolk(scratch, {"-maint21", "-genflow../flow", "-genqcf../qcf", "-o../out.vdb", "a.c"});
  EXPECT_EQ(first.status, 0) << first.out;
  const std::string once = scratch.read("qcf/all.qcm");
  RunResult second = run_velmor_nolk(scratch, {"-maint21", "-genqcf../qcf", "-o../out.vdb", "a.c"});
  EXPECT_EQ(second.status, 0) << second.out;
  const std::string twice = scratch.read("qcf/all.qcm");
  EXPECT_EQ(twice.substr(0, once.size()), once);
  EXPECT_EQ(count_of(twice, "{{QualityCheck 200 "), 2u);
  EXPECT_EQ(mask_times(twice.substr(once.size())), mask_times(once));
  scratch.make_dir("db");
  RunResult msrc =
      run_velmor_nolk(scratch, {"-msrc", "-maint21", "-genvdb../db", "-genflow../flow", "-genqcf../qcf", "a.c"});
  EXPECT_EQ(msrc.status, 0) << msrc.out;
  EXPECT_EQ(not_tcl_lists(scratch, {"flow", "qcf"}), "");
  std::string text = scratch.normalize(mask_times(scratch.read("qcf/all.qcm")), false);
  EXPECT_EQ(text, runs_golden("flow_metrics_all_in_one", text));
}

// Two runs write byte-identical flow files; the metrics files differ only in
// their header times.
TEST(FlowMetricsRuns, RepeatableOutput) {
  RunScratch scratch("flow");
  scratch.make_dir("flow");
  scratch.make_dir("qcf");
  const std::vector<std::string> args = {"-genflow../flow", "-genqcf../qcf", "-o../out.vdb", "a.c"};
  ASSERT_EQ(run_velmor_nolk(scratch, args).status, 0);
  std::vector<std::string> flows, metrics;
  for (const std::string& name : scratch.list("flow")) flows.push_back(scratch.read("flow/" + name));
  for (const std::string& name : scratch.list("qcf")) metrics.push_back(mask_times(scratch.read("qcf/" + name)));
  ASSERT_EQ(run_velmor_nolk(scratch, args).status, 0);
  std::vector<std::string> flows2, metrics2;
  for (const std::string& name : scratch.list("flow")) flows2.push_back(scratch.read("flow/" + name));
  for (const std::string& name : scratch.list("qcf")) metrics2.push_back(mask_times(scratch.read("qcf/" + name)));
  EXPECT_EQ(flows, flows2);
  EXPECT_EQ(metrics, metrics2);
  EXPECT_EQ(flows.size(), 2u);
}

// A flow or metrics file whose writing fails ends the run with "error
// writing" and exit status 1.
TEST(FlowMetricsRuns, AFailedWriteEndsTheRun) {
  RunScratch scratch("flow");
  scratch.make_dir("flow");
  scratch.make_dir("qcf");
  ASSERT_EQ(run_velmor_nolk(scratch, {"-genflow../flow", "-o../out.vdb", "a.c"}).status, 0);
  const std::string flow = only_file(scratch, "flow", "a.c");
  ASSERT_NE(flow, "");
  ASSERT_EQ(unlink(scratch.path(flow).c_str()), 0);
  ASSERT_EQ(symlink("/dev/full", scratch.path(flow).c_str()), 0);
  RunResult run = run_velmor_nolk(scratch, {"-genflow../flow", "-o../out.vdb", "a.c"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("fatal error -- error writing $ROOT/" + flow), std::string::npos) << run.out;

  ASSERT_EQ(symlink("/dev/full", scratch.path("qcf/all.qcm").c_str()), 0);
  RunResult metrics = run_velmor_nolk(scratch, {"-maint21", "-genqcf../qcf", "-o../out.vdb", "a.c"});
  EXPECT_EQ(metrics.status, 1);
  EXPECT_NE(metrics.out.find("fatal error -- error writing $ROOT/qcf/all.qcm"), std::string::npos) << metrics.out;
}

}  // namespace

namespace {

// The example tree end to end: each source's flow file begins with the
// header and holds one "Function" node per function, named by its written
// name; all.qcm holds the four Halstead lines of each function; every file
// is one Tcl list.
TEST(FlowMetricsRuns, ExampleTreeEndToEnd) {
  char examples[4096];
  // The tests run in cxx-analyzer/writer of the source tree.
  ASSERT_NE(realpath("../../examples/tree", examples), nullptr);
  const std::string tree = examples;
  RunScratch scratch("");
  scratch.make_dir("flow");
  scratch.make_dir("qcf");
  RunResult run = run_velmor_nolk(scratch, {"-genflow../flow", "-genqcf../qcf", "-maint21", "-o/dev/null",
                                            tree + "/lib/list.c", tree + "/main.c", tree + "/util.c"});
  EXPECT_EQ(run.status, 0) << run.out;
  const struct {
    const char* source;
    std::vector<std::string> functions;
  } cases[] = {{"lib@list.c", {"list_push", "list_length", "list_free"}},
               {"tree@main.c", {"main"}},
               {"tree@util.c", {"longest_word"}}};
  for (const auto& c : cases) {
    const std::string name = only_file(scratch, "flow", c.source);
    ASSERT_NE(name, "") << c.source;
    const std::string flow = scratch.read(name);
    EXPECT_EQ(flow.substr(0, 14), "{Block 0 0 0} ") << c.source;
    EXPECT_EQ(count_of(flow, "{Function "), c.functions.size()) << flow;
    for (const std::string& f : c.functions) EXPECT_EQ(count_of(flow, "} " + f + " {"), 1u) << f << "\n" << flow;
  }
  const std::string qcm = scratch.read("qcf/all.qcm");
  for (const char* f : {"list_push", "list_length", "list_free", "main", "longest_word"})
    for (const char* line : {"{FncOpCnt ", "{FncUOpCnt ", "{FncOpdCnt ", "{FncUOpdCnt "})
      EXPECT_EQ(count_of(qcm, std::string(line) + f + " "), 1u) << line << f << "\n" << qcm;
  EXPECT_EQ(not_tcl_lists(scratch, {"flow", "qcf"}), "");
}

}  // namespace

namespace {

// Large trees of descriptors: a file-level table of 200,000 function names
// (its "Init" node) and a body assigning a sum of 100,000 terms.
TEST(FlowMetricsRuns, LargeInitializerAndLongSum) {
  RunScratch scratch("");
  scratch.make_dir("flow");
  std::string text = "void f(void);\nvoid (*table[])(void) = {f";
  for (int k = 1; k < 200000; ++k) text += ",f";
  text += "};\nint g(void) { int s; s = 1";
  for (int k = 1; k < 100000; ++k) text += "+1";
  text += "; return s; }\n";
  scratch.write("src/big.c", text);
  RunResult run = run_velmor_nolk(scratch, {"-genflow../flow", "-o/dev/null", "big.c"});
  EXPECT_EQ(run.status, 0) << run.out;
  const std::string flow = scratch.read(only_file(scratch, "flow", "big.c"));
  EXPECT_EQ(count_of(flow, " f"), 200000u);
  EXPECT_EQ(count_of(flow, "{Init 0 0 0 {} {} {} {{= 2 table f f "), 1u);
  EXPECT_EQ(count_of(flow, "} g {"), 1u);
  EXPECT_NE(flow.find("{= 3 s } "), std::string::npos);
}

}  // namespace

namespace {

// A function body that continues in an included file: the included
// statements stay in the flow file of the function's own file, at the line
// of the inclusion point, and the included file gets no flow file.
TEST(FlowMetricsRuns, BodyContinuingInAnIncludedFile) {
  RunScratch scratch("");
  scratch.make_dir("flow");
  scratch.write("src/inc.c", "int f(int a)\n{\n    int b = 0;\n#include \"body.h\"\n    return b;\n}\n");
  scratch.write("src/body.h", "b = a + 1;\nb = b * 2;\n");
  RunResult run = run_velmor_nolk(scratch, {"-genflow../flow", "-o/dev/null", "inc.c"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(only_file(scratch, "flow", "body.h"), "");
  EXPECT_EQ(scratch.read(only_file(scratch, "flow", "inc.c")),
            "{Block 0 0 0} {Block 2 0 2 {} {} {} {} }\n"
            "{Return 5 0 5 {} {} {} {{= 5 {} b } } }\n"
            "{Block 2 0 4 {} {} {} {{= 3 b a b } } }\n"
            "{Function 2 0 6 {1 3 2 } f {} {} }\n");
}

}  // namespace
