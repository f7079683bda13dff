// The crash layer and the crash report: a probe program is crashed while it
// waits on its input, and the crash file, the report and the exit status are
// examined; the file-name fallbacks are exercised in-process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include "crash_report.h"
#include "../support.h"

namespace {

std::string unique_name(const char* tag) {
  static int counter = 0;
  return "velmor-crash-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + tag;
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Mode bits of a regular file, or -1 when the path is not one.
int regular_file_mode(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

std::string make_temp_dir() {
  char pattern[] = "/tmp/velmor-crash-dir-XXXXXX";
  const char* dir = mkdtemp(pattern);
  return dir != nullptr ? dir : "";
}

struct ProbeRun {
  pid_t pid = -1;
  int status = 0;
  std::string output;
};

// Starts the probe in `dir` in `mode`, waits until it is ready, sends
// `signal` unless it is 0, and collects its output and exit status.
ProbeRun crash_probe(const std::string& crash_name, const std::string& dir, int signal,
                     const char* mode = "wait") {
  ProbeRun run;
  int to_child[2];
  int from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) return run;
  run.pid = fork();
  if (run.pid == 0) {
    dup2(to_child[0], STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    close(to_child[1]);
    close(from_child[0]);
    if (chdir(dir.c_str()) != 0) _exit(90);
    execl(VELMOR_CRASH_PROBE, VELMOR_CRASH_PROBE, crash_name.c_str(), mode, static_cast<char*>(nullptr));
    _exit(91);
  }
  close(to_child[0]);
  close(from_child[1]);

  char buffer[4096];
  bool signalled = false;
  for (;;) {
    ssize_t got = read(from_child[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    run.output.append(buffer, static_cast<size_t>(got));
    if (signal != 0 && !signalled && run.output.find("ready\n") != std::string::npos) {
      kill(run.pid, signal);
      signalled = true;
    }
  }
  close(from_child[0]);
  close(to_child[1]);
  waitpid(run.pid, &run.status, 0);
  return run;
}

class CrashProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = make_temp_dir();
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    for (const std::string& path : cleanup) unlink(path.c_str());
    rmdir(dir.c_str());
  }

  // Crashes the probe under a fresh crash-file name; `path` is where the file
  // is meant to go, removed after the test.
  ProbeRun run_crash(std::string& path, int signal, const char* mode = "wait") {
    std::string name = unique_name(".dmp");
    path = "/tmp/" + name;
    cleanup.push_back(path);
    return crash_probe(name, dir, signal, mode);
  }

  std::string dir;
  std::vector<std::string> cleanup;
};

TEST_F(CrashProbeTest, CrashWritesTheFileAndExitsWithOne) {
  struct Case {
    int signal;
    const char* code;
  };
  const Case cases[] = {{SIGSEGV, "(b)"}, {SIGBUS, "(7)"}, {SIGFPE, "(8)"}, {SIGILL, "(4)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signal);
    std::string path;
    ProbeRun run = run_crash(path, c.signal);

    ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_NE(run.output.find(std::string("+++++++ fatal error ") + c.code + " +++++++\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Please submit " + path + " to Velmor\n\tFrame 0:"), std::string::npos)
        << run.output;

    EXPECT_EQ(regular_file_mode(path), 0600);
    std::string report = read_file(path);
    EXPECT_NE(report.find("signal: " + std::to_string(c.signal)), std::string::npos) << report;
    EXPECT_NE(report.find("sent by process " + std::to_string(getpid())), std::string::npos);
    EXPECT_NE(report.find("backtrace:\n"), std::string::npos);
    EXPECT_NE(report.find("memory map:\n"), std::string::npos);
    EXPECT_NE(report.find("[stack]"), std::string::npos);  // a line of the process's memory map
  }
}

TEST_F(CrashProbeTest, RealFaultsAreReported) {
  struct Case {
    const char* mode;
    const char* detail;
  };
  const Case cases[] = {
      {"fault", "fault address: 0x0000000000000010\n"},
      {"overflow", "fault address: 0x"},  // handled on the alternate stack
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::string path;
    ProbeRun run = run_crash(path, 0, c.mode);

    ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 1);
    EXPECT_NE(run.output.find("+++++++ fatal error (b) +++++++\nPlease submit " + path + " to Velmor\n"),
              std::string::npos)
        << run.output;
    std::string report = read_file(path);
    EXPECT_NE(report.find("signal: 11 (SIGSEGV)\ncode: "), std::string::npos) << report;
    EXPECT_NE(report.find(c.detail), std::string::npos) << report;
    EXPECT_NE(report.find("registers:\n"), std::string::npos);
  }
}

TEST_F(CrashProbeTest, PlantedLinkIsNotFollowed) {
  std::string name = unique_name(".dmp");
  std::string link = "/tmp/" + name;
  std::string target = dir + "/target";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  cleanup.push_back(link);

  ProbeRun run = crash_probe(name, dir, SIGSEGV);
  std::string written = link + "." + std::to_string(run.pid);
  cleanup.push_back(written);

  ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
  EXPECT_EQ(WEXITSTATUS(run.status), 1);
  EXPECT_FALSE(exists(target));  // nothing written through the link
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(regular_file_mode(written), 0600);
  EXPECT_NE(run.output.find("Please submit " + written + " to Velmor\n"), std::string::npos) << run.output;
}

TEST_F(CrashProbeTest, InputAtEndExitsNormally) {
  // Without a crash the layer changes nothing: end of input ends the probe.
  int to_child[2];
  ASSERT_EQ(pipe(to_child), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(to_child[0], STDIN_FILENO);
    close(to_child[1]);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    execl(VELMOR_CRASH_PROBE, VELMOR_CRASH_PROBE, unique_name(".dmp").c_str(), static_cast<char*>(nullptr));
    _exit(91);
  }
  close(to_child[0]);
  close(to_child[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The crash report called directly: the fallbacks for an existing name and
// for a shared directory that cannot take the file.
class CrashReportTest : public CrashProbeTest {
 protected:
  void SetUp() override {
    CrashProbeTest::SetUp();
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    old_cwd = cwd;
    ASSERT_EQ(chdir(dir.c_str()), 0);
  }
  void TearDown() override {
    ASSERT_EQ(chdir(old_cwd.c_str()), 0);
    CrashProbeTest::TearDown();
  }
  std::string old_cwd;
  const CrashInfo crash{SIGSEGV, nullptr, nullptr};
};

TEST_F(CrashReportTest, ExistingFileIsKept) {
  std::string name = unique_name(".dmp");
  std::string path = "/tmp/" + name;
  std::string written = path + "." + std::to_string(getpid());
  cleanup.push_back(path);
  cleanup.push_back(written);
  std::ofstream(path) << "keep";

  std::string text = write_crash_dump(crash, name.c_str(), 0);
  EXPECT_EQ(text.rfind("Please submit " + written + " to Velmor\n\tFrame 0:", 0), 0u) << text;
  EXPECT_EQ(read_file(path), "keep");
  EXPECT_EQ(regular_file_mode(written), 0600);
  EXPECT_EQ(read_file(written).find("registers:"), std::string::npos);  // not a full report
}

TEST_F(CrashReportTest, FallsBackToTheCurrentDirectory) {
  // A name under a directory that exists only in the current directory.
  std::string sub = unique_name("-sub");
  ASSERT_EQ(mkdir((dir + "/" + sub).c_str(), 0700), 0);
  std::string name = sub + "/crash.dmp";
  std::string expected = dir + "/" + name;
  cleanup.push_back(expected);

  std::string text = write_crash_dump(crash, name.c_str(), 1);
  EXPECT_EQ(text.rfind("Please submit " + expected + " to Velmor\n", 0), 0u) << text;
  EXPECT_EQ(regular_file_mode(expected), 0600);
  EXPECT_FALSE(exists("/tmp/" + name));
  unlink(expected.c_str());
  rmdir((dir + "/" + sub).c_str());
}

TEST_F(CrashReportTest, NoFileAnywhereLeavesTheFrameListing) {
  std::string name = unique_name("-nowhere") + "/crash.dmp";
  std::string text = write_crash_dump(crash, name.c_str(), 1);
  EXPECT_EQ(text.rfind("\tFrame 0:", 0), 0u) << text;
  EXPECT_LE(text.size(), 1023u);
  // At most ten frames.
  size_t frames = 0;
  for (size_t at = text.find("\tFrame "); at != std::string::npos; at = text.find("\tFrame ", at + 1)) frames++;
  EXPECT_GE(frames, 1u);
  EXPECT_LE(frames, 10u);
}

}  // namespace
