// Running velmor-java (or its test build with the recording writer) as a
// black box in a scratch directory, and the small file helpers its tests use.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "spawn_program.h"

inline const char* const kJava = VELMOR_JAVA_BIN;
inline const char* const kJavaRecording = VELMOR_JAVA_RECORDING_BIN;

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// A scratch directory of one test, removed afterwards.
struct Scratch {
  std::string dir;
  Scratch() {
    char name[] = "/tmp/velmor-java-test-XXXXXX";
    dir = mkdtemp(name);
  }
  ~Scratch() { run_in("/", "rm -rf '" + dir + "'"); }
  std::string path(const std::string& name) const { return dir + "/" + name; }
};

// The database records velmor-java writes to standard output when neither
// -o nor -genvdb is given stand among its messages there. A run's `out` is
// its messages alone (a record line begins with one of the format's record
// characters, a message never does); `all` is standard output as written.
inline std::string messages_of(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && std::string_view("GCISELMX{}|^<").find(line[0]) != std::string_view::npos) continue;
    out += line;
    if (!in.eof()) out += '\n';
  }
  return out;
}

// The text without its "SM" lines: the directory-data records hold the
// modification times of the directories above a source (/tmp among them),
// which other processes change between two runs.
inline std::string without_times(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("SM ", 0) != 0) out += line + "\n";
  return out;
}

// The scratch directory as the program names its files (links resolved).
inline std::string real_dir(const Scratch& scratch) {
  char real[PATH_MAX];
  return realpath(scratch.dir.c_str(), real) != nullptr ? real : scratch.dir;
}

struct JavaRun {
  int status;
  std::string out;
  std::string all;
};

// Runs `program` (velmor-java unless given) in `scratch` with argument 0
// `argv0` and the extra environment words `env`.
inline JavaRun run_java(const Scratch& scratch, const std::vector<std::string>& args,
                        const char* argv0 = "./velmor-java", const char* program = kJava,
                        const std::vector<std::string>& env = {}) {
  SpawnSetup setup;
  setup.cwd = scratch.dir;
  setup.stdout_path = scratch.path(".out");
  setup.stderr_path = scratch.path(".err");
  setup.env = env;
  int status = wait_program(spawn_program(program, argv0, args, setup));
  std::string all = read_file(setup.stdout_path);
  return JavaRun{status, messages_of(all), all};
}

// Whether the process is blocked opening a file (a FIFO): asleep in the
// kernel's wait for the FIFO's other end, or asleep in an open call.
inline bool blocked_in_open(pid_t pid) {
  std::string proc = "/proc/" + std::to_string(pid);
  std::string wchan = read_file(proc + "/wchan");
  if (wchan.find("fifo") != std::string::npos || wchan.find("wait_for_partner") != std::string::npos ||
      wchan.find("open") != std::string::npos)
    return true;
  std::string syscall = read_file(proc + "/syscall");
  bool in_open = syscall.rfind("257 ", 0) == 0 || syscall.rfind("2 ", 0) == 0;  // openat, open
  return in_open && read_file(proc + "/status").find("State:\tS") != std::string::npos;
}
