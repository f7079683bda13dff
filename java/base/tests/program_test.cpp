// velmor-java as a black box: the usage text, the command file and its
// invocations, the version line, the command file's errors and the crash
// frame.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "java_runner.h"

namespace {

// Having nothing to do is not an error: the usage text is printed and the status is 0.
TEST(ProgramTest, UsageWithoutArguments) {
  Scratch scratch;
  JavaRun run = run_java(scratch, {}, "velmor-java");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "USAGE: velmor-java [-classpath|-cp DIRNAME] [-java4] \t [-impco|-impcj|-impjc] [-impwopkg] [-impmin] "
            "\t [-warn] [-pimport] [-pversion] [-pcmmd] [-mrk] [-lc] [-lci] [-vuid] \t [-locals] [-keeplinks] "
            "[-nosys -Sdirname] [-novars] \t [-sfx] [-nodfi] [-unique] \t [-cwdDIRNAME]  [-msgFILE] \t "
            "[-oOUTFILE | -genvdbDBDIR] [-genflow[DBDIR]] [-genqcf[DBDIR]]  \t [-incFILE] [-cmmdFILE]    FILE ...\n");
}

// Each line of the command file runs as an invocation of its own, with the other words of the real
// command line put in front and -cmmd itself left out. The three files hold the same three lines,
// so a carriage return or a missing last line end must not change the result.
TEST(ProgramTest, CommandFileLinesAreInvocations) {
  Scratch scratch;
  write_file(scratch.path("cmds.txt"), "a.java\n\nb.java\n");
  write_file(scratch.path("crlf.txt"), "a.java\r\n\r\nb.java\r\n");
  write_file(scratch.path("last.txt"), "a.java\n\nb.java");
  write_file(scratch.path("a.java"), "");
  write_file(scratch.path("b.java"), "");
  // The empty second line still counts as an invocation. It echoes its command line and analyzes
  // nothing.
  const char* expected =
      // java.lang is listed once per process: the symbol table lives on.
      "./velmor-java -pcmmd a.java \nWarning: could not locate imports for java/lang/\nAnalyzing a.java...\n"
      "./velmor-java -pcmmd \n"
      "./velmor-java -pcmmd b.java \nAnalyzing b.java...\n";
  // The forms vary where the file name stands, glued or separate or quoted, and whether -pcmmd
  // comes before or after it. The output must be identical.
  const std::vector<std::vector<std::string>> forms = {
      {"-pcmmd", "-cmmd", "cmds.txt"},
      {"-pcmmd", "-cmmdcmds.txt"},
      {"-cmmd", "cmds.txt", "-pcmmd"},
      {"-pcmmd", "-cmmd", "crlf.txt"},
      {"-pcmmd", "-cmmd", "last.txt"},
      {"-pcmmd", "-cmmd", "\"cmds.txt\""},
  };
  for (const auto& args : forms) {
    SCOPED_TRACE(args[1] + " " + args.back());
    JavaRun run = run_java(scratch, args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected);
  }
}

// Quotes keep a blank inside a word and are gone from the echoed line, while blanks and tabs
// outside them just separate words. The archive does not exist, which yields a warning after its
// Analyzing line.
TEST(ProgramTest, QuotedWordsOfALine) {
  Scratch scratch;
  write_file(scratch.path("cmds.txt"), "  \"my dir/a.java\"\tx.jar  \n");
  ASSERT_EQ(mkdir(scratch.path("my dir").c_str(), 0700), 0);
  write_file(scratch.path("my dir/a.java"), "");
  JavaRun run = run_java(scratch, {"-pcmmd", "-cmmd", "cmds.txt"});
  EXPECT_EQ(run.out,
            "./velmor-java -pcmmd my dir/a.java x.jar \nWarning: could not locate imports for java/lang/\n"
            "Analyzing my dir/a.java...\nAnalyzing x.jar...\nWarning: no .class files found in x.jar\n");
}

// The command file makes three invocations, yet the version line may appear once. regex_match has
// to cover the whole output, so a second version line would fail the test.
TEST(ProgramTest, VersionLineOncePerProcess) {
  Scratch scratch;
  write_file(scratch.path("cmds.txt"), "a.java\n\nb.java\n");
  write_file(scratch.path("a.java"), "");
  write_file(scratch.path("b.java"), "");
  JavaRun run = run_java(scratch, {"-pversion", "-cmmd", "cmds.txt"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(std::regex_match(
      run.out, std::regex("Velmor Java Win [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4} - Java Source Code Analyzer\n"
                          "Warning: could not locate imports for java/lang/\n"
                          "Analyzing a.java...\nAnalyzing b.java...\n")))
      << run.out;
  // The version line, the import warning and the Analyzing line come to three, which leaves no
  // room for a further line.
  JavaRun pconfig = run_java(scratch, {"-pconfig", "-pversion", "a.java"});
  EXPECT_EQ(std::count(pconfig.out.begin(), pconfig.out.end(), '\n'), 3) << pconfig.out;
}

// Both errors are reported in the output while the exit status stays 0, so a caller cannot detect
// them from the status.
TEST(ProgramTest, CommandFileErrors) {
  Scratch scratch;
  JavaRun missing = run_java(scratch, {"-cmmd", "missing.txt"});
  EXPECT_EQ(missing.status, 0);
  char real[PATH_MAX];
  // The message shows the resolved path, so the scratch directory is resolved too in case it is
  // reached through a link.
  ASSERT_NE(realpath(scratch.dir.c_str(), real), nullptr);
  EXPECT_EQ(missing.out, "error - could not open command line file '" + std::string(real) + "/missing.txt'\n\n");

  std::string long_name(1100, 'n');
  JavaRun too_long = run_java(scratch, {"-cmmd", long_name});
  EXPECT_EQ(too_long.status, 0);
  EXPECT_EQ(too_long.out, "error - name too long: " + long_name + "\n");
}

// The echoed line proves that the words arrived, in order. "x.java" looks like a source, but -cp
// has already taken it.
TEST(ProgramTest, InvocationsWithoutFilesAndOtherWords) {
  Scratch scratch;
  // No file words: nothing is analyzed, nothing printed but -pcmmd's line;
  // "/cp" is a path, "-cp" takes the next word, "dir.old/Main" has no kind.
  JavaRun run = run_java(scratch, {"-pcmmd", "-cp", "x.java", "/cp", "dir.old/Main", "=x", "-cpp", "-nousr"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "./velmor-java -pcmmd -cp x.java /cp dir.old/Main =x -cpp -nousr \n");
}

TEST(ProgramTest, ACrashPrintsTheReportAndEndsWithStatusOne) {
  Scratch scratch;
  std::string fifo = scratch.path("fifo.txt");
  // Opening a pipe for reading blocks while nobody writes to it. That holds the program at a known
  // point, inside the command file's open, until the signal is sent.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A planted link at the crash file's name is not followed.
  std::string link = "/tmp/velmor-java.dmp";
  std::string target = scratch.path("target");
  // Planting fails if the name is already taken. The test goes on in that case, but skips the
  // exact check of the file name below and does not remove a link it did not make.
  bool planted = symlink(target.c_str(), link.c_str()) == 0;

  SpawnSetup setup;
  setup.cwd = scratch.dir;
  setup.stdout_path = scratch.path(".out");
  setup.stderr_path = scratch.path(".err");
  pid_t pid = spawn_program(kJava, "velmor-java", {"-cmmd", "fifo.txt"}, setup);
  while (!blocked_in_open(pid)) usleep(1000);
  kill(pid, SIGSEGV);
  int status = wait_program(pid);
  std::string out = read_file(setup.stdout_path);
  // Removed before the first assertion that can leave the test early.
  if (planted) unlink(link.c_str());

  EXPECT_EQ(status, 1);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex("\\+\\+\\+\\+\\+\\+\\+ fatal error \\(b\\) "
                                                   "\\+\\+\\+\\+\\+\\+\\+\nPlease submit (\\S+) to Velmor\n")))
      << out;
  std::string crash_file = m[1];
  // Finding the prefix at position 0 accepts the plain name as well as one with a suffix.
  EXPECT_EQ(crash_file.rfind("/tmp/velmor-java.dmp", 0), 0u) << crash_file;
  struct stat st;
  // lstat looks at the name itself, so a link there would not pass as a regular file.
  ASSERT_EQ(lstat(crash_file.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(access(target.c_str(), F_OK), 0);  // nothing written through the link
  if (planted) {
    // When the plain name is occupied, the process id is appended: process 4321 would write
    // /tmp/velmor-java.dmp.4321.
    EXPECT_EQ(crash_file, link + "." + std::to_string(pid));
  }
  unlink(crash_file.c_str());
}

}  // namespace
