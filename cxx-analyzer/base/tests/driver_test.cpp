// Black-box tests of velmor-nolk's driver and options: the program runs on
// a scratch copy of tests/fixtures/driver/src, and what it prints is compared
// with golden files or with the expectations stated beside each case.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "analyzer_limits.h"
#include "input.h"
#include "nolk_runner.h"

namespace {

// Lines of `text` that begin with `prefix`.
std::vector<std::string> lines_with(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    start = end + 1;
  }
  return out;
}

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// ---- golden cases ----

struct GoldenCase {
  const char* name;    // the golden file, and the test's name
  std::vector<std::string> args;
  int status;
};

const GoldenCase golden_cases[] = {
    // No argument: the banner and the usage text, exit 0.
    {"usage", {}, 0},
    // -h on the process's command line: the usage text alone, exit 0.
    {"help_option", {"-h", "a.c"}, 0},
    // A normal line, an empty line, a line of blanks and a last line without
    // a line end holding a quoted word with a blank: three invocations.
    {"command_file_lines", {"-pcmmd", "-cmmd", "cmd_lines.txt"}, 0},
    {"command_file_lines", {"-pcmmd", "-cmmdcmd_lines.txt"}, 0},
    // CR LF line ends; the empty CR LF line is no invocation.
    {"command_file_crlf", {"-pcmmd", "-cmmd", "cmd_crlf.txt"}, 0},
    // -h in a command-file line is refused and the run goes on.
    {"command_file_help", {"-warn", "-cmmd", "cmd_help.txt"}, 0},
    // A command file that does not exist: the error with its blank line,
    // then the statistics.
    {"command_file_missing", {"-pstats", "-cmmd", "nothere.txt"}, 0},
    {"stats_plain", {"-pstats", "a.c", "b.cpp"}, 0},
    {"stats_extended", {"-maint28", "a.c"}, 0},
    {"define_listing", {"-pdefine", "-DX=2", "-DF(a)=a+1", "-D=1", "-DX+1", "a.c"}, 0},
    // Same text (blanks aside): nothing; a different text: information; an
    // immutable macro keeps its text; -U leaves no definition to redefine.
    {"define_redefinition",
     {"-warn3", "-pdefine", "-DX=1", "-DX= 1 ", "-DX=2", "-DI`=1", "-DI=2", "-DU=1", "-UU", "-DU=2",
      "a.c"},
     0},
    // The value as the next argument, quotes around the whole option text,
    // a lone quote, variadic lists, formal-list errors, follow-on texts,
    // comments, pasting, and the marker macros of unknown options.
    {"define_forms",
     {"-warn", "-pdefine", "-D", "S=one two", "-D\"Q=1\"", "-D\"", "-DV(...)=f(__VA_ARGS__)",
      "-DW(args...)=g(args)", "-DZ(a, a)=a", "-DD(a.b)=1", "-DT(a", "-DP?x=1",
      "-DC=a/*c*/b//rest", "-DH(x,y)=x ## y", "-DAB=a ## b", "-x=1", "-kr2", "-trad2", "a.c"},
     0},
    // Arguments that are not sources, a lone apostrophe (an empty argument),
    // a missing file by absolute path, and a name that ends in ".". The
    // options act from the first compilation on, so the information on the
    // arguments before it is not shown.
    {"ignored_arguments",
     {"-warn3", "x.o", "a.", "lib.a", "y.obj", "z.lib", "noext", "'", "/nonexistent/q.c"}, 0},
    // -mrk marks every message line, but not the banner of the pre-scan,
    // which comes before the options are applied.
    {"marker", {"-mrk", "-pversion", "-pconfig", "-warn", "-DX=\"", "a.c", "missing.c"}, 0},
    {"version_banner", {"-pversion", "-pconfig", "a.c", "b.c"}, 0},
    {"output_unwritable", {"-ononexistent/out.vdb", "a.c"}, 1},
    {"message_unwritable", {"-msgnonexistent/messages.txt", "a.c"}, 1},
    // A relative -cwd applies on every pass without drifting.
    {"cwd_relative", {"-cwdsub", "-pconfig", "a.c", "b.c"}, 0},
    {"cwd_missing", {"-cwd/nonexistent/dir", "a.c"}, 0},
    // -include is -inc with the file "lude".
    {"forced_include", {"-pinclude", "-incinc.h", "-include", "a.c", "b.c"}, 0},
    {"unbalanced_quotes", {"-warn", "-DX=\"a", "-DY='b", "a.c"}, 0},
    {"code_pages", {"-warn3", "-cpsjis", "-cputf8", "-cpeuc", "-cpascii", "a.c"}, 0},
    {"include_lists",
     {"-pconfig", "-yesusr", "-Ifirst", "-I", "second", "-Hprio", "-Ssys", "-Rrsys", "a.c"}, 0},
};

class GoldenTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenTest, PrintsItsGoldenOutput) {
  const GoldenCase& c = GetParam();
  NolkScratch scratch;
  NolkRun run = run_nolk(scratch, c.args);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(mask_run_times(run.out), mask_run_times(golden(c.name, run.out)));
  EXPECT_EQ(run.err, "");
}

std::string case_name(const ::testing::TestParamInfo<GoldenCase>& info) {
  return std::string(info.param.name) + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Driver, GoldenTest, ::testing::ValuesIn(golden_cases), case_name);

// ---- the -pconfig line ----

struct ConfigCase {
  std::vector<std::string> args;
  const char* line;
};

const ConfigCase config_cases[] = {
    {{"-plainc", "b.cpp"}, "  Flags Set: -plainc   "},
    {{"-cpp", "a.c"}, "  Flags Set: -cpp   "},
    {{"-trad2", "a.c"}, "  Flags Set: -kr   "},
    {{"-at", "a.c"}, "  Flags Set: -aix   "},
    {{"-mingen", "-locals", "a.c"}, "  Flags Set:   -fptronly -mingen -nodfi -nomacs -notypes -novars "},
    {{"-gnu", "-keeplinks", "-nodfi", "a.c"}, "  Flags Set: -gnu   -keeplinks -nodfi "},
    {{"-c11", "-cpp", "-msc", "b.cpp"}, "  Flags Set: -cpp -msc -c11   "},
    {{"-cputf8", "-msrcf", "-m64", "-nosys", "a.c"}, "  Flags Set:   -cputf8 -m64 -msrc -msrcf -nosys "},
};

TEST(DriverConfigLine, NamesTheDialectBitsAndTheSettingsInEffect) {
  for (const ConfigCase& c : config_cases) {
    SCOPED_TRACE(c.line);
    NolkScratch scratch;
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "-pconfig");
    NolkRun run = run_nolk(scratch, args);
    std::vector<std::string> lines = lines_with(run.out, "  Flags Set:");
    ASSERT_EQ(lines.size(), 1u) << run.out;
    EXPECT_EQ(lines[0], c.line);
  }
}

// ---- command file ----

TEST(DriverCommandFile, AVeryLongLineIsOneInvocation) {
  NolkScratch scratch;
  std::string line = "-DLONG=" + std::string(20000, 'x') + " a.c";
  scratch.write("long.txt", line + "\n");
  NolkRun run = run_nolk(scratch, {"-pcmmd", "-cmmd", "long.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(lines_with(run.out, "velmor-nolk ").size(), 1u);
  EXPECT_EQ(count_of(run.out, "Analyzing a.c..."), 1u);
}

TEST(DriverCommandFile, DeletingItCancelsTheRunAfterTheCurrentFile) {
  for (bool warn : {true, false}) {
    NolkScratch scratch;
    std::string log = scratch.dir() + ".log";
    NolkRunOptions options;
    options.env = {"VELMOR_WRITER_LOG=" + log, "VELMOR_DELETE_AT_GEN_FINAL=" + scratch.path("cmd_cancel.txt")};
    std::vector<std::string> args = {"-pstats", "-cmmd", "cmd_cancel.txt"};
    if (warn) args.insert(args.begin(), "-warn");
    NolkRun run = run_nolk(scratch, args, options);
    std::string calls = read_file(log);
    unlink(log.c_str());
    EXPECT_EQ(run.status, 0);
    std::string expected = "Analyzing a.c...\n";
    if (warn) expected += "warning - processing interrupted by user\n";
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(count_of(calls, "gen_term"), 1u) << calls;
    EXPECT_EQ(count_of(calls, "gen_final"), 1u) << calls;
  }
}

// ---- the order of the writer calls of one compilation ----

TEST(DriverWriterCalls, ForcedIncludesComeFirstAndAreRecordedAsIncludes) {
  NolkScratch scratch;
  std::string log = scratch.dir() + ".log";
  NolkRunOptions options;
  options.env = {"VELMOR_WRITER_LOG=" + log};
  NolkRun run = run_nolk(scratch, {"-genvdbdb", "-genflowflow", "-FIinc.h", "a.c"}, options);
  std::string calls = scratch.normalize(read_file(log));
  unlink(log.c_str());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(calls, golden("writer_calls", calls));
}

// ---- a conditional left open ----

// A main source (or a forced include) that ends inside a conditional gets
// the error an included file gets, at its end; the text the conditional
// skipped stays skipped, and the next source starts with no conditional
// open: its call is kept.
TEST(DriverConditionals, OneLeftOpenInASourceFileIsReportedAtItsEnd) {
  const std::string open = "int z(void);\n#if 0\nint old(void);\nint f(void) { return z(); }\n";
  const std::string two = "int g(void);\nint h(void) { return g(); }\n";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {"C, then a second source", {"me.c", "two.c"}, {"me.c, 5: error - missing #endif"}},
      {"C++", {"-c11", "me.cpp", "two.c"}, {"me.cpp, 5: error - missing #endif"}},
      {"a last line without a line end", {"cut.c", "two.c"}, {"cut.c, 4: error - missing #endif"}},
      {"a forced include", {"-FIme.h", "two.c"}, {"me.h, 5: error - missing #endif"}},
      {"a conditional closed in its file", {"closed.c", "two.c"}, {}},
  };
  for (const Case& c : cases) {
    NolkScratch scratch;
    for (const char* name : {"me.c", "me.cpp", "me.h"}) scratch.write(name, open);
    scratch.write("cut.c", "int z(void);\n#ifdef NOT_SET\nint f(void) { return z(); }");
    scratch.write("closed.c", open + "#endif\n");
    scratch.write("two.c", two);
    std::vector<std::string> args = {"-pstats", "-oa.vdb"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    NolkRunOptions production;
    production.program = kNolkProgram;
    NolkRun run = run_nolk(scratch, args, production);
    EXPECT_EQ(run.status, 0) << c.what;
    std::vector<std::string> reports;
    for (const std::string& line : lines_with(run.out, "<dir>/")) reports.push_back(line.substr(6));
    EXPECT_EQ(reports, c.reports) << c.what << "\n" << run.out;
    EXPECT_EQ(count_of(run.out, std::to_string(c.reports.size()) + " errors, 0 warnings"), 1u)
        << c.what << "\n" << run.out;
    // f stays skipped; two.c's h calls g.
    const std::string db = scratch.read("a.vdb");
    EXPECT_EQ(lines_with(db, "Lc "), std::vector<std::string>{"Lc ^ @ 2.21"}) << c.what;
  }
}

// ---- limits ----

TEST(DriverLimits, HeaderIncludingItselfTwiceEndsAfterTheNestingLimit) {
  NolkScratch scratch;
  scratch.write("s.h", kSelfIncludeTwiceHeader);
  scratch.write("self.c", "#include \"s.h\"\nint after;\n");
  NolkRun run = run_nolk(scratch, {"-o/dev/null", "self.c"});
  EXPECT_EQ(run.status, 0) << run.out;
  const size_t limit = count_of(run.out, kNestingLimitError);
  const size_t recursive = count_of(run.out, kRecursiveIncludeError);
  EXPECT_GE(limit, 1u) << run.out;
  EXPECT_GE(recursive, 1u) << run.out;
  // One refusal per level at most on the way back, not one per leaf.
  EXPECT_LE(limit + recursive, size_t{2} * kMaxIncludeDepth) << run.out;
}

// ---- output, messages and trace ----

TEST(DriverStreams, OutputFileStartsWithItsNameAndNeverReceivesTrace) {
  NolkScratch scratch;
  NolkRunOptions production;
  production.program = kNolkProgram;
  NolkRun run = run_nolk(scratch, {"-oout.vdb", "-maint0", "a.c"}, production);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Creating trace file <dir>/vlmrnolk.trc\n\nAnalyzing a.c...\n");
  std::string database = scratch.read("out.vdb");
  EXPECT_EQ(database.rfind("<out.vdb\n", 0), 0u) << database;
  EXPECT_NE(database.find("{/#root" + scratch.dir() + "/a.c\n"), std::string::npos) << database;
  EXPECT_EQ(database.find("TRACE:"), std::string::npos) << database;
  std::string trace = scratch.read("vlmrnolk.trc");
  EXPECT_EQ(trace.rfind("#TRACE:---------- Velmor NOLK Win Oct  4 2016 24 -----------\n", 0), 0u)
      << trace;
  EXPECT_NE(trace.find("TRACE:============= nolk (Oct  4 2016): a.c =============="),
            std::string::npos)
      << trace;
  EXPECT_NE(trace.find("# VDB File Velmor NOLK Win Oct  4 2016 - ext:0 min:0 msrc:0 variables:1 "
                       "locals:0 funcs:1 macs:1 types:1 links:0 syshdrs:1 uids:0 uaggr:0 trka:0 "
                       "trkmem:0 1prog:0 fptronly:0 voidptr:0 encmac:0 nosysb:1 .netf:0 lc:0 "
                       "vuid:0 msrcf:0\n"),
            std::string::npos)
      << trace;
}

TEST(DriverStreams, TheHeaderLineFollowsTheSwitches) {
  NolkScratch scratch;
  NolkRun run = run_nolk(scratch, {"-maint8", "-cpp", "-mingen", "-msrcf", "-keeplinks",
                                   "-nosysbodies", "-unique", "a.c"});
  EXPECT_EQ(run.status, 0);
  std::string trace = scratch.read("vlmrnolk.trc");
  EXPECT_NE(trace.find("# VDB File Velmor NOLK Win Oct  4 2016 - ext:1 min:1 msrc:1 variables:0 "
                       "locals:0 funcs:1 macs:0 types:0 links:1 syshdrs:1 uids:1 uaggr:0 trka:0 "
                       "trkmem:0 1prog:0 fptronly:1 voidptr:0 encmac:0 nosysb:0 .netf:0 lc:0 "
                       "vuid:0 msrcf:1\n"),
            std::string::npos)
      << trace;
}

TEST(DriverStreams, TheTraceFileIsOpenedOnceAndOnlyForTheLowBits) {
  struct Case {
    std::vector<std::string> args;
    size_t creations;
  };
  const Case cases[] = {
      {{"-maint4", "-maint4", "a.c", "b.c"}, 1},
      {{"-maint22", "a.c"}, 0},
      {{"-maint4294967300", "a.c"}, 0},  // bit 4, but no trace file for a large number
      {{"-mrk", "-maint7", "a.c"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    NolkScratch scratch;
    NolkRun run = run_nolk(scratch, c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(count_of(run.out, "Creating trace file"), c.creations) << run.out;
    EXPECT_EQ(scratch.exists("vlmrnolk.trc"), c.creations > 0);
  }
}

TEST(DriverStreams, AnOldTraceFileIsStartedAfreshAndARecentOneContinued) {
  for (bool old : {true, false}) {
    SCOPED_TRACE(old ? "old" : "recent");
    NolkScratch scratch;
    scratch.write("vlmrnolk.trc", "earlier run\n");
    if (old) {
      struct timeval times[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
      ASSERT_EQ(utimes(scratch.path("vlmrnolk.trc").c_str(), times), 0);
    }
    NolkRun run = run_nolk(scratch, {"-maint0", "a.c"});
    EXPECT_EQ(run.status, 0);
    std::string trace = scratch.read("vlmrnolk.trc");
    EXPECT_EQ(trace.rfind("earlier run\n", 0) == 0, !old) << trace;
    EXPECT_NE(trace.find("#TRACE:---------- Velmor NOLK Win Oct  4 2016 24"), std::string::npos);
  }
}

TEST(DriverStreams, MessagesGoToTheMessageFile) {
  NolkScratch scratch;
  NolkRun run = run_nolk(scratch, {"-msgmessages.txt", "-pstats", "a.c", "missing.c"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  std::string messages = scratch.read("messages.txt");
  EXPECT_NE(messages.find("Analyzing a.c...\n"), std::string::npos);
  EXPECT_NE(messages.find("error - cannot find file \"missing.c\""), std::string::npos);
  EXPECT_NE(messages.find("Analysis Statistics:"), std::string::npos);
}

TEST(DriverStreams, AFailedWriteEndsTheRunWithStatusOne) {
  NolkScratch scratch;
  NolkRunOptions to_full;
  to_full.stdout_path = "/dev/full";
  NolkRun run = run_nolk(scratch, {"-pstats", "a.c"}, to_full);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "error - error writing standard output\n");

  NolkRun out_full = run_nolk(scratch, {"-o/dev/full", "a.c"});
  EXPECT_EQ(out_full.status, 1);
  EXPECT_EQ(out_full.out, "Analyzing a.c...\nerror - error writing /dev/full\n");
}

TEST(DriverStreams, RestrictedModeTurnsEveryLaterOptionIntoAMarker) {
  NolkScratch scratch;
  NolkRun run = run_nolk(scratch, {"=", "-h", "-oout.vdb", "a.c"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Analyzing a.c...\n");
  EXPECT_FALSE(scratch.exists("out.vdb"));
}

// ---- crash frame ----

TEST(DriverCrash, ACrashPrintsTheReportAndEndsWithStatusOne) {
  NolkScratch scratch;
  std::string fifo = scratch.path("fifo.c");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string out_path = scratch.dir() + ".crash";
  NolkRunOptions production;
  production.program = kNolkProgram;
  pid_t pid = start_nolk(scratch, {"fifo.c"}, out_path, production);
  // The program announces the file, then blocks opening the FIFO.
  for (int i = 0; i < 1000 && read_file(out_path).find("Analyzing fifo.c...") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  kill(pid, SIGSEGV);
  int status = wait_nolk(pid);
  std::string out = read_file(out_path);
  unlink(out_path.c_str());
  unlink((out_path + ".err").c_str());
  EXPECT_EQ(status, 1);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex("\\+\\+\\+\\+\\+\\+\\+ fatal error \\(b\\) "
                                                   "\\+\\+\\+\\+\\+\\+\\+\nPlease submit (\\S+) to Velmor\n")))
      << out;
  std::string crash_file = m[1];
  EXPECT_NE(crash_file.find("velmor-nolk.dmp"), std::string::npos);
  unlink(crash_file.c_str());
}

}  // namespace
