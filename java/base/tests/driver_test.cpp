// velmor-java's driver: the real program on small scratch trees (-h, -D and
// the macro traces, the ini file, the trace-file rules, -o, the statistics,
// file kinds, cancellation, a relative -cwd, write failures, a crash while a
// source is being opened), and the per-file steps in the process with probes
// in the seam table (an interrupted parse, the second phase, the class
// search's files).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "capture.h"
#include "driver.h"
#include "java_runner.h"
#include "options.h"
#include "recording_writer.h"
#include "run_state.h"
#include "seams.h"
#include "streams.h"
#include "symtab.h"

namespace {

using namespace jv;

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) n++;
  return n;
}

constexpr const char* kBanner = "#TRACE:---------- Velmor Java Win ";

// Every invocation lists java.lang along the class path (the on-demand
// import every source has); these runs have no java/lang directory there.
#define NO_JAVA_LANG "Warning: could not locate imports for java/lang/\n"

// ---------------------------------------------------------------------------
// The program as a black box.

TEST(Driver, HelpActsOnlyOnTheCommandLine) {
  Scratch scratch;
  write_file(scratch.path("a.java"), "");
  write_file(scratch.path("b.java"), "");
  JavaRun help = run_java(scratch, {"-h", "a.java"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("USAGE: ./velmor-java [-classpath|-cp DIRNAME]", 0), 0u) << help.out;
  EXPECT_EQ(help.out.find("Analyzing"), std::string::npos);
  // Without file words no option is applied.
  JavaRun alone = run_java(scratch, {"-h"});
  EXPECT_EQ(alone.status, 0);
  EXPECT_EQ(alone.out, "");
  // In a command-file line: a warning, and the run goes on.
  write_file(scratch.path("cmds.txt"), "-h a.java\nb.java\n");
  JavaRun line = run_java(scratch, {"-warn", "-cmmd", "cmds.txt"});
  EXPECT_EQ(line.status, 0);
  EXPECT_EQ(line.out, "warning - option -h ignored in command file\n" NO_JAVA_LANG "Analyzing a.java...\nAnalyzing b.java...\n");
}

TEST(Driver, DefineOptionsAndTheirTraces) {
  Scratch scratch;
  write_file(scratch.path("a.java"), "");
  JavaRun run = run_java(scratch, {"-maint10", "-DA=1", "-D9", "-DA+", "-x", "foo", "a.java"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "error - identifier missing in -D9\nerror - malformed option -DA+\n" NO_JAVA_LANG "Analyzing a.java...\n");
  std::string trace = read_file(scratch.path("vlmrnolk.trc"));
  EXPECT_EQ(trace.rfind(kBanner, 0), 0u) << trace;
  EXPECT_NE(trace.find("TRACE:macro_def: A, nformals=-1, flags=0, nosubst=0, text=#1#\n"), std::string::npos)
      << trace;
  EXPECT_NE(trace.find("TRACE:macro_def: __VLMR_xfoo__, nformals=-1, flags=0, nosubst=0, text=#1#\n"),
            std::string::npos)
      << trace;
}

// A copy of the program with an ini file beside it.
struct ProgramCopy {
  Scratch& scratch;
  std::string program;
  ProgramCopy(Scratch& s, const std::string& ini) : scratch(s), program(s.path("bin/velmor-java")) {
    std::filesystem::create_directory(s.path("bin"));
    std::filesystem::copy_file(kJava, program);
    chmod(program.c_str(), 0700);
    if (!ini.empty()) write_file(s.path("bin/velmor.ini"), ini);
  }
  JavaRun run(const std::vector<std::string>& args) {
    unlink(scratch.path("vlmrnolk.trc").c_str());
    return run_java(scratch, args, "velmor-java", program.c_str());
  }
};

TEST(Driver, TheIniFileSwitchesTracingOn) {
  Scratch scratch;
  write_file(scratch.path("a.java"), "");
  {
    ProgramCopy copy(scratch, "; the analyzer's switches\r\n[NOLK]\r\nTrace=yes\r\n");
    JavaRun run = copy.run({"a.java"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, NO_JAVA_LANG "Analyzing a.java...\n");
    std::string trace = read_file(scratch.path("vlmrnolk.trc"));
    EXPECT_NE(trace.find("TRACE:------------- Cleaning up --------------\n"), std::string::npos) << trace;
    struct stat st;
    ASSERT_EQ(lstat(scratch.path("vlmrnolk.trc").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // In restricted mode -java4 becomes a marker macro, traced under mask 4.
    copy.run({"=x", "-java4", "a.java"});
    trace = read_file(scratch.path("vlmrnolk.trc"));
    EXPECT_NE(trace.find("TRACE:macro_def: __VLMR_java4__, nformals=-1"), std::string::npos) << trace;
  }
  std::filesystem::remove_all(scratch.path("bin"));
  {
    ProgramCopy copy(scratch, "[NOLK]\nTrace=0\n");
    copy.run({"a.java"});
    EXPECT_NE(access(scratch.path("vlmrnolk.trc").c_str(), F_OK), 0);
  }
  std::filesystem::remove_all(scratch.path("bin"));
  {
    ProgramCopy copy(scratch, "");
    copy.run({"a.java"});
    EXPECT_NE(access(scratch.path("vlmrnolk.trc").c_str(), F_OK), 0);
  }
}

TEST(Driver, TheTraceFileRules) {
  Scratch scratch;
  write_file(scratch.path("a.java"), "");
  std::string trc = scratch.path("vlmrnolk.trc");
  run_java(scratch, {"-maint2", "a.java"});
  EXPECT_EQ(read_file(trc).rfind(kBanner, 0), 0u);
  unlink(trc.c_str());
  // Two -maint options: one trace file, two banners.
  run_java(scratch, {"-maint4", "-maint5", "a.java"});
  EXPECT_EQ(count_of(read_file(trc), kBanner), 2u);
  // A young trace file is appended to, an old one started afresh.
  run_java(scratch, {"-maint2", "a.java"});
  EXPECT_EQ(count_of(read_file(trc), kBanner), 3u);
  struct timeval old[2];
  gettimeofday(&old[0], nullptr);
  old[0].tv_sec -= 3600;
  old[1] = old[0];
  ASSERT_EQ(utimes(trc.c_str(), old), 0);
  run_java(scratch, {"-maint2", "a.java"});
  EXPECT_EQ(count_of(read_file(trc), kBanner), 1u);
  // With -o the trace still goes to the trace file, never into the output.
  unlink(trc.c_str());
  JavaRun out = run_java(scratch, {"-oout.vdb", "-maint2", "a.java"});
  EXPECT_EQ(out.status, 0);
  std::string vdb = read_file(scratch.path("out.vdb"));
  EXPECT_EQ(vdb.rfind("<out.vdb\n", 0), 0u) << vdb;
  EXPECT_EQ(vdb.find("TRACE:"), std::string::npos) << vdb;
  EXPECT_EQ(read_file(trc).rfind(kBanner, 0), 0u);
  // A link planted at the trace file's name is not followed.
  unlink(trc.c_str());
  ASSERT_EQ(symlink(scratch.path("target").c_str(), trc.c_str()), 0);
  run_java(scratch, {"-maint2", "a.java"});
  EXPECT_NE(access(scratch.path("target").c_str(), F_OK), 0);
}

TEST(Driver, TheRunStatistics) {
  Scratch scratch;
  write_file(scratch.path("a.java"), "");
  write_file(scratch.path("b.java"), "");
  JavaRun run = run_java(scratch, {"-maint28", "a.java", "b.java"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(std::regex_match(
      run.out, std::regex(NO_JAVA_LANG "Analyzing a.java...\nAnalyzing b.java...\n\nAnalysis Statistics:\n"
                          "    2 source files, 0 imports, 0 lines processed, 1 file searches\n"
                          "    [0-9]+ total symbols, [0-9]+ symbol searches\n"
                          "    0 errors, 1 warnings, 0 symbols skipped\n"
                          "    [0-9]+ seconds total time, [0-9]+ seconds max time for \\S+, [0-9]+ K lines per second\n")))
      << run.out;
  JavaRun marked = run_java(scratch, {"-maint28", "-mrk", "a.java"});
  EXPECT_NE(marked.out.find("velmor: \nAnalysis Statistics:\n"), std::string::npos) << marked.out;
  JavaRun none = run_java(scratch, {"a.java", "b.java"});
  EXPECT_EQ(none.out, NO_JAVA_LANG "Analyzing a.java...\nAnalyzing b.java...\n");
}

TEST(Driver, FileKinds) {
  Scratch scratch;
  write_file(scratch.path("b.java"), "");
  std::string missing = real_dir(scratch) + "/missing.java";
  JavaRun run = run_java(scratch, {"./b.java", "dir.old/Main", "x.txt", "A.CLASS", "lib.Jar", missing});
  EXPECT_EQ(run.status, 0);
  // The search reports the missing file, then the driver's opening.
  // lib.Jar is no jar; A.CLASS cannot be opened, as the whole output says
  // (the message lines leave out lines that begin as records do).
  EXPECT_EQ(run.out, NO_JAVA_LANG "Analyzing ./b.java...\nAnalyzing A.CLASS...\n"
                     "Analyzing lib.Jar...\nWarning: no .class files found in lib.Jar\n"
                     "error - cannot find file \"" + missing + "\"\n"
                     "error - no source file " + missing + "\n\n");
  EXPECT_NE(run.all.find("Analyzing A.CLASS...\nError: not able to open A.CLASS\nAnalyzing lib.Jar"), std::string::npos)
      << run.all;
}

TEST(Driver, DeletingTheCommandFileCancelsTheRun) {
  for (bool warn : {true, false}) {
    SCOPED_TRACE(warn ? "-warn" : "no -warn");
    Scratch scratch;
    write_file(scratch.path("b.java"), "");
    write_file(scratch.path("cmds.txt"), "fifo.java b.java\n");
    ASSERT_EQ(mkfifo(scratch.path("fifo.java").c_str(), 0600), 0);
    std::string log = scratch.path("writer.log");
    SpawnSetup setup;
    setup.cwd = scratch.dir;
    setup.stdout_path = scratch.path(".out");
    setup.stderr_path = scratch.path(".err");
    setup.env = {"VELMOR_WRITER_LOG=" + log};
    std::vector<std::string> args = {"-cmmd", "cmds.txt"};
    if (warn) args.insert(args.begin(), "-warn");
    pid_t pid = spawn_program(kJavaRecording, "velmor-java", args, setup);
    while (!blocked_in_open(pid)) usleep(1000);
    ASSERT_EQ(unlink(scratch.path("cmds.txt").c_str()), 0);
    // Opening the other end lets the program's open return; it reads the
    // source to its end (the write end closed) before the cancellation.
    signal(SIGPIPE, SIG_IGN);
    int fd = open(scratch.path("fifo.java").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const std::string text = "#define N 1\nclass F { int f = N; }\n";
    EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    int status = wait_program(pid);
    std::string out = read_file(setup.stdout_path);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, warn ? NO_JAVA_LANG "Analyzing fifo.java...\nwarning - processing interrupted by user\n"
                        : NO_JAVA_LANG "Analyzing fifo.java...\n");
    std::string calls = read_file(log);
    EXPECT_EQ(count_of(calls, "gen_term\n"), 1u) << calls;
    EXPECT_EQ(count_of(calls, "gen_final "), 1u) << calls;
    // The source was really read: its macro, and its two lines to the end.
    EXPECT_EQ(count_of(calls, "gen_macrodef N 1\n"), 1u) << calls;
    EXPECT_EQ(count_of(calls, "gen_endfile - 2 1 2 0\n"), 1u) << calls;
  }
}

TEST(Driver, ARelativeWorkingDirectoryDoesNotDrift) {
  Scratch scratch;
  std::filesystem::create_directory(scratch.path("sub"));
  write_file(scratch.path("sub/a.java"), "");
  write_file(scratch.path("sub/b.java"), "");
  write_file(scratch.path("cmds.txt"), "a.java\nb.java\n");
  JavaRun run = run_java(scratch, {"-cwdsub", "-cmmd", "cmds.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, NO_JAVA_LANG "Analyzing a.java...\nAnalyzing b.java...\n");
}

TEST(Driver, AFailedWriteEndsTheRunWithStatusOne) {
  Scratch scratch;
  write_file(scratch.path("a.java"), "");
  JavaRun run = run_java(scratch, {"-o/dev/full", "a.java"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("error - error writing /dev/full\n"), std::string::npos) << run.out;
  JavaRun cannot = run_java(scratch, {"-o/nonexistent/x.vdb", "a.java"});
  EXPECT_EQ(cannot.status, 1);
  EXPECT_EQ(cannot.out, "fatal error -- could not open output file '-o/nonexistent/x.vdb'\n\n");
  JavaRun msg = run_java(scratch, {"-msg/nonexistent/x.txt", "a.java"});
  EXPECT_EQ(msg.status, 1);
  EXPECT_EQ(msg.out, "fatal error -- could not open message output file '-msg/nonexistent/x.txt'\n\n");
}

TEST(Driver, ACrashWhileASourceIsOpenedIsReported) {
  Scratch scratch;
  ASSERT_EQ(mkfifo(scratch.path("a.java").c_str(), 0600), 0);
  SpawnSetup setup;
  setup.cwd = scratch.dir;
  setup.stdout_path = scratch.path(".out");
  setup.stderr_path = scratch.path(".err");
  pid_t pid = spawn_program(kJava, "velmor-java", {"a.java"}, setup);
  while (!blocked_in_open(pid)) usleep(1000);
  kill(pid, SIGSEGV);
  EXPECT_EQ(wait_program(pid), 1);
  std::string out = read_file(setup.stdout_path);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex("\\+\\+\\+\\+\\+\\+\\+ fatal error \\(b\\) "
                                                   "\\+\\+\\+\\+\\+\\+\\+\nPlease submit (\\S+) to Velmor\n")))
      << out;
  unlink(std::string(m[1]).c_str());
}

// ---------------------------------------------------------------------------
// The per-file steps in the process, with probes in the seam table. Every
// probe and every writer call lands in one log, in order.

std::vector<std::string> events;
int parse_results_left = 0;  // parses of `interrupted` that answer -1 before they answer 0
std::string interrupted;     // the source whose parse is interrupted
std::string insertion;       // the file the interrupted parse names
std::string last_opened;
int imports_rounds = 0;      // second phases that still find a source
bool delayed_waiting = false;

void note(const std::string& e) { events.push_back(e); }

filedef* probe_open(const char* name, int mode, char kind) {
  note("open " + std::string(name) + " " + std::to_string(mode) + " " + kind);
  last_opened = name;
  filedef* f = st_add_file(name);
  return f->state >= 2 && mode != 3 ? nullptr : f;
}
void probe_close_input() { note("CloseInput"); }
int probe_switch_to_delayed() {
  note("lx_switch_to_delayed");
  bool waiting = delayed_waiting;
  delayed_waiting = false;
  return waiting ? 1 : 0;
}
void probe_sem_init() { note("sem_parse_init"); }
void probe_builtins() { note("javInitBuiltins"); }
int probe_parse() {
  note("yyparse");
  if (parse_results_left > 0 && last_opened == interrupted) {
    parse_results_left--;
    glbInsertionFile = st_add_file(insertion.c_str());
    return -1;
  }
  return 0;
}
int probe_find_class_list(defn*, nameSeq* names, SourcePos, PoolList** out) {
  std::string path;
  for (nameSeq* n = names; n != nullptr; n = n->next) path += std::string(n->name) + (n->next ? "." : "");
  note("javFindClassList " + path);
  *out = nullptr;
  return 0;
}
PoolList* probe_imports() {
  note("javDetermineJavaImports");
  if (imports_rounds == 0) return nullptr;
  imports_rounds--;
  return lst_append(nullptr, st_add_file("c.java"));
}
void probe_static_imports() { note("javDetermineStaticImports"); }
void probe_clear_ignore() { note("javClearIgnoreImports"); }
defn* probe_class_file(const char* path, int from_command_line) {
  note("javAnalyzeClassFile " + std::string(path) + " " + std::to_string(from_command_line));
  return nullptr;
}
void probe_jar_file(const char* path) { note("javAnalyzeJarFile " + std::string(path)); }

class DriverSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_messages();
    saved = java_seams;
    java_seams.lx_open_source = probe_open;
    java_seams.CloseInput = probe_close_input;
    java_seams.lx_switch_to_delayed = probe_switch_to_delayed;
    java_seams.sem_parse_init = probe_sem_init;
    java_seams.javInitBuiltins = probe_builtins;
    java_seams.yyparse = probe_parse;
    java_seams.javFindClassList = probe_find_class_list;
    java_seams.javDetermineJavaImports = probe_imports;
    java_seams.javDetermineStaticImports = probe_static_imports;
    java_seams.javClearIgnoreImports = probe_clear_ignore;
    java_seams.javAnalyzeClassFile = probe_class_file;
    java_seams.javAnalyzeJarFile = probe_jar_file;
    java_writer_observer = note;
    events.clear();
    glbInvocationStart = 1;
    glbRunStats = RunStatistics{};
  }
  void TearDown() override {
    java_seams = saved;
    java_writer_observer = nullptr;
    reset_messages();
  }
  void invoke(std::vector<std::string> words) {
    words.insert(words.begin(), "velmor-java");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    analyze_invocation(static_cast<int>(argv.size()), argv.data());
  }
  JavaSeams saved;
  StreamCapture out;
};

TEST_F(DriverSteps, AnInterruptedParseStartsTheListAfresh) {
  parse_results_left = 1;
  interrupted = "a.java";
  insertion = "/src/b.java";
  MaintMask = 0x24 | 0x1;  // "Invoke initialized" and the interruption's trace
  invoke({"-incF.java", "a.java", "x.java"});
  std::string text = out.text();
  const std::vector<std::string> expected = {
      // The invocation's start, once.
      "sem_parse_init", "javInitBuiltins", "gen_flowdir -", "gen_qcfdir -", "qcm_resetops", "gen_init 0 - 1",
      "open F.java 3 J", "yyparse", "gen_endfile - 0 1 0 0", "javFindClassList java.lang", "gen_init 0 - 0",
      // a.java is interrupted by the source its import needs.
      "open a.java 1 J", "gen_javalang", "yyparse", "CloseInput", "gen_endfile - 0 0 0 0",
      // That source first, then a.java again and the rest.
      "gen_flowdir -", "gen_qcfdir -", "qcm_resetops", "gen_init 0 - 0", "open /src/b.java 0 J", "gen_javalang",
      "yyparse", "gen_final /src/b.java",
      "gen_flowdir -", "gen_qcfdir -", "qcm_resetops", "gen_init 0 - 0", "open a.java 0 J", "gen_javalang",
      "yyparse", "gen_final a.java",
      "gen_flowdir -", "gen_qcfdir -", "qcm_resetops", "gen_init 0 - 0", "open x.java 0 J", "gen_javalang",
      "yyparse", "javDetermineJavaImports", "javDetermineStaticImports", "lx_switch_to_delayed", "gen_final x.java",
      "gen_finalfiles"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(count_of(text, "TRACE: Invoke initialized: "), 1u) << text;
  EXPECT_NE(text.find("TRACE:Parsing interrupted; inserting /src/b.java\n"), std::string::npos) << text;
  std::string analyzing;
  const std::regex line("Analyzing [^%\\s]+\n");
  for (std::sregex_iterator m(text.begin(), text.end(), line), end; m != end; ++m) analyzing += m->str();
  EXPECT_EQ(analyzing, "Analyzing a.java...\nAnalyzing /src/b.java...\nAnalyzing a.java...\nAnalyzing x.java...\n");
  EXPECT_EQ(glbRunStats.source_files, 4);
  EXPECT_EQ(st_add_file("a.java")->state, 2);
}

TEST_F(DriverSteps, TheSecondPhaseAndTheDelayedBodies) {
  imports_rounds = 1;
  delayed_waiting = true;
  invoke({"A.CLASS", "a.java", "lib.Jar"});
  const std::vector<std::string> expected = {
      "sem_parse_init", "javInitBuiltins", "gen_flowdir -", "gen_qcfdir -", "qcm_resetops", "gen_init 0 - 1",
      "javFindClassList java.lang", "gen_init 0 - 0", "javAnalyzeClassFile A.CLASS 1", "gen_final -",
      "gen_flowdir -", "gen_qcfdir -", "qcm_resetops", "gen_init 0 - 0", "open a.java 0 J", "gen_javalang",
      "yyparse", "gen_final a.java",
      "gen_flowdir -", "gen_qcfdir -", "qcm_resetops", "gen_init 0 - 0", "javAnalyzeJarFile lib.Jar",
      // The second phase: the source the imports need, then none.
      "javDetermineJavaImports", "gen_final -",
      "gen_flowdir -", "gen_qcfdir -", "qcm_resetops", "gen_init 0 - 0", "open c.java 0 J", "gen_javalang",
      "yyparse", "javDetermineJavaImports", "javDetermineStaticImports", "lx_switch_to_delayed",
      "javClearIgnoreImports", "yyparse", "gen_final c.java", "gen_finalfiles"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(glbFirstProcessing, 0);
  EXPECT_EQ(out.text(), "Analyzing A.CLASS...\nAnalyzing a.java...\nAnalyzing lib.Jar...\nAnalyzing c.java...\n");
}

TEST_F(DriverSteps, OptionsActOnlyAtTheFirstFile) {
  // No file words: nothing starts, no option acts.
  invoke({"-java4", "-maint2"});
  EXPECT_EQ(events, (std::vector<std::string>{"gen_finalfiles"}));
  EXPECT_EQ(JavaLevel, 0x4000u);
  EXPECT_EQ(MaintMask, 0u);
}

}  // namespace
