// Starting a program under test in a child process: its working directory,
// its standard streams sent to files, extra environment words and an
// optional limit on the size of the files it may write. Shared by the tests
// that run the analyzers and their test builds as black boxes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct SpawnSetup {
  std::string cwd;
  std::string stdout_path;
  bool stdout_exists = false;  // open the file as it is (a FIFO, a device) instead of creating it
  std::string stderr_path;
  std::vector<std::string> env;  // "NAME=value" added to the environment
  long file_size_limit = 0;      // > 0: the largest file the program may write
};

// Starts `program` with argv[0] `argv0` and `args`; the child exits with 127
// when its set-up fails.
inline pid_t spawn_program(const char* program, const char* argv0, const std::vector<std::string>& args,
                           const SpawnSetup& setup) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(argv0));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid != 0) return pid;
  if (!setup.cwd.empty() && chdir(setup.cwd.c_str()) != 0) _exit(127);
  int out = setup.stdout_exists ? open(setup.stdout_path.c_str(), O_WRONLY)
                                : open(setup.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int err = open(setup.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out < 0 || err < 0) _exit(127);
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  for (const std::string& e : setup.env) putenv(const_cast<char*>(e.c_str()));
  if (setup.file_size_limit > 0) {
    // A write past the limit fails with EFBIG instead of killing the program.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(setup.file_size_limit);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
  }
  execv(program, argv.data());
  _exit(127);
}

// Waits for the program: its exit status, or -1 when it did not exit normally.
inline int wait_program(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the shell command `command` in directory `dir` (relative to the
// test's working directory); returns what it wrote on standard output and
// standard error, and sets `status` to its exit status (-1 when it did not
// exit normally) when given.
inline std::string run_in(const std::string& dir, const std::string& command, int* status = nullptr) {
  std::string full = "cd '" + dir + "' && " + command + " 2>&1";
  std::string out;
  FILE* p = popen(full.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = pclose(p);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}
