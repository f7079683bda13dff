// Black-box tests of the token stream: nolk-tokdump (velmor-nolk whose
// parse step prints every token) on small fixture trees, compared with
// golden files; and velmor-nolk itself cancelled while it reads a FIFO.
//
// VELMOR_REGENERATE_GOLDEN=1 rewrites the golden files from the output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input_support.h"
#include "spawn_program.h"

namespace {

const char* const kFixtures = "tests/fixtures/scan";

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string absolute(const std::string& rel) {
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return rel;
  return std::string(cwd) + "/" + rel;
}

// Replaces every occurrence of `from` by `to`.
std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

void compare_with_golden(const std::string& got, const std::string& golden) {
  if (const char* regen = std::getenv("VELMOR_REGENERATE_GOLDEN"); regen && *regen) {
    std::ofstream(golden) << got;
    GTEST_SKIP() << "golden file rewritten";
  }
  EXPECT_EQ(got, read_file(golden)) << golden;
}

TEST(TokenDump, EdgeCasesMatchTheGolden) {
  std::string out = run_in(kFixtures, std::string(VELMOR_TOKDUMP_BIN) + " -cpp edges.c");
  compare_with_golden(out, std::string(kFixtures) + "/edges.golden");
}

// Expansion texts that outlive the call whose arguments they ended, that end
// inside a call's arguments, and texts of megabytes.
TEST(TokenDump, ExpansionTextsMatchTheGolden) {
  std::string out = run_in(kFixtures, std::string(VELMOR_TOKDUMP_BIN) + " texts.c");
  compare_with_golden(out, std::string(kFixtures) + "/texts.golden");
}

// What the readers take in one piece gives the tokens the byte-wise reading
// gave (the golden was made before they did): runs of blanks and CRs, also
// right after an expansion ends and before its macro's name again; macro
// bodies of plain bytes around formals, "#", "##", hexadecimal numbers,
// digit separators, splices, comments and a control byte; a name longer
// than a token holds, in the text, in an argument and in #ifdef; and the
// keyword question for names that are macros (of keywords too), that are
// disabled inside their own expansion, and that were undefined.
TEST(TokenDump, RunsReadInOnePieceMatchTheGolden) {
  std::string out = run_in(kFixtures, std::string(VELMOR_TOKDUMP_BIN) + " runs.c");
  compare_with_golden(out, std::string(kFixtures) + "/runs.golden");
}

// A dump several times the size of the output buffer: every line arrives
// whole and in order, and a message written between the tokens stands
// between them in the output too.
TEST(TokenDump, DumpOfMegabytesKeepsItsOrder) {
  int status = -1;
  std::string out = run_in(kFixtures, std::string(VELMOR_TOKDUMP_BIN) + " megabytes.c", &status);
  EXPECT_EQ(status, 0);
  ASSERT_GT(out.size(), size_t{3} << 20);
  std::istringstream in(out);
  std::string line;
  std::vector<std::string> others;  // every line that is not a token of the expansions
  size_t before_message = 0;
  size_t after_message = 0;
  bool message_seen = false;
  while (std::getline(in, line)) {
    const bool token_x = line.find(" 258 IDENTIFIER x <") != std::string::npos;
    if (token_x) {
      ++(message_seen ? after_message : before_message);
      continue;
    }
    if (line.find("error - between the runs") != std::string::npos) message_seen = true;
    others.push_back(line);
  }
  EXPECT_EQ(before_message, 100000u);
  EXPECT_EQ(after_message, 10000u);
  const std::vector<std::string> expected_tail = {
      "megabytes.c:12:0 294 TKN_INT int", "megabytes.c:12:4 258 IDENTIFIER after",
      "megabytes.c:12:9 59 ';'", "megabytes.c:13:0 0 EOF"};
  ASSERT_EQ(others.size(), 2 + expected_tail.size()) << out.substr(0, 2000);
  EXPECT_EQ(others[0], "Analyzing megabytes.c...");
  EXPECT_NE(others[1].find("error - between the runs"), std::string::npos) << others[1];
  EXPECT_EQ(std::vector<std::string>(others.begin() + 2, others.end()), expected_tail);
}

// Two compilations in one run: the second sees none of the first's macros,
// reads its guarded and once-only headers again, and lists the same
// includes.
TEST(TokenDump, TwoCompilationsStartAfresh) {
  std::string dir = std::string(kFixtures) + "/twice";
  std::string out = run_in(dir, std::string(VELMOR_TOKDUMP_BIN) +
                                    " -gnu -pinclude -Iinc -Iinc2 a.c b.c");
  out = replace_all(out, absolute(dir) + "/", "");
  compare_with_golden(out, dir + "/twice.golden");

  // The include lists of the two compilations are the same.
  auto includes = [&](const std::string& section) {
    std::string lines;
    std::istringstream in(section);
    for (std::string line; std::getline(in, line);)
      if (line.find("Including ") != std::string::npos) lines += line + "\n";
    return lines;
  };
  size_t second = out.find("Analyzing b.c");
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_EQ(includes(out.substr(0, second)), includes(out.substr(second)));
  EXPECT_NE(includes(out.substr(second)), "");
}

// Include guards as velmor-nolk reads them: a header with code after the
// #endif of its guard is read at each inclusion (the second gives `int b;`),
// one that stands wholly inside its guard only at the first.
TEST(TokenDump, HeaderWithCodeAfterItsGuardIsReadAgain) {
  int status = -1;
  std::string out = run_in(std::string(kFixtures) + "/guards", std::string(VELMOR_TOKDUMP_BIN) + " main.c", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out,
            "Analyzing main.c...\n"
            "x.def:4:0 294 TKN_INT int\n"
            "x.def:4:4 258 IDENTIFIER a <X\n"
            "x.def:4:5 59 ';'\n"
            "x.def:4:0 294 TKN_INT int\n"
            "x.def:4:4 258 IDENTIFIER b <X\n"
            "x.def:4:5 59 ';'\n"
            "y.h:3:0 294 TKN_INT int\n"
            "y.h:3:4 258 IDENTIFIER Y\n"
            "y.h:3:5 59 ';'\n"
            "main.c:10:0 0 EOF\n");
}

// Deleting the command file while the first source, a FIFO, is being read
// stops the run after that file.
TEST(TokenDump, DeletedCommandFileStopsAfterTheFifo) {
  ScratchDir scratch;
  std::string fifo = scratch.join("first.c");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  scratch.write("second.c", "int second;\n");
  std::string command_file = scratch.write("run.cmd", "-warn\n");
  std::string output = scratch.join("out.txt");

  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(scratch.path().c_str()) != 0) _exit(99);
    int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    dup2(fd, 2);
    execl(VELMOR_NOLK_BIN, VELMOR_NOLK_BIN, "-pstats", "-cmmd", "run.cmd", "first.c", "second.c",
          static_cast<char*>(nullptr));
    _exit(98);
  }
  // Wait until the analyzer has opened the FIFO for reading (a guard, not a
  // timing: an analyzer that never opens it fails the test instead of
  // hanging it).
  int fd = -1;
  for (int tries = 0; tries < 3000 && fd < 0; ++tries) {
    fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) usleep(10000);
  }
  if (fd < 0) kill(pid, SIGKILL);
  ASSERT_GE(fd, 0) << read_file(output);
  fcntl(fd, F_SETFL, 0);
  const char text[] = "#define N 1\nint first = N;\n";
  ASSERT_EQ(write(fd, text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
  ASSERT_EQ(unlink(command_file.c_str()), 0);
  close(fd);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string out = read_file(output);
  EXPECT_NE(out.find("Analyzing first.c"), std::string::npos) << out;
  EXPECT_EQ(out.find("Analyzing second.c"), std::string::npos) << out;
  EXPECT_NE(out.find("warning - processing interrupted by user"), std::string::npos) << out;
  EXPECT_EQ(out.find("Statistics"), std::string::npos) << out;
}

}  // namespace
