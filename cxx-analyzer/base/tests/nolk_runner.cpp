// The runner of the driver tests: fork, change to the scratch directory,
// redirect the standard streams to files, exec the program.
#include "nolk_runner.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "spawn_program.h"

#ifndef VELMOR_NOLK_BIN
#error "VELMOR_NOLK_BIN names the program under test"
#endif

// Runs the driver program for a test and gives back its output in a form that can be compared. A
// NolkScratch makes a temporary copy of the fixtures, run_nolk starts the program there through
// start_nolk, waits, reads the captured streams and deletes them. Paths in the output go through
// normalize, so text from a randomly named directory can match a fixed golden file.
const char* const kNolkProgram = VELMOR_NOLK_BIN;
const char* const kNolkRecordingProgram = VELMOR_NOLK_RECORDING_BIN;

namespace fs = std::filesystem;

namespace {

// Both paths are relative, so the test process itself must run from the directory that holds
// tests/.
const char* const kFixtureSource = "tests/fixtures/driver/src";
const char* const kGoldenDir = "tests/fixtures/driver/golden";

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // cannot loop forever.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

NolkScratch::NolkScratch() {
  char name[] = "/tmp/velmor-nolk-test-XXXXXX";
  if (!mkdtemp(name)) ADD_FAILURE() << "mkdtemp failed";
  // The canonical form has symbolic links resolved, as getcwd reports it; otherwise normalize
  // could miss the directory in the output where /tmp is a link.
  dir_ = fs::canonical(name).string();
  fs::copy(kFixtureSource, dir_, fs::copy_options::recursive);
}

NolkScratch::~NolkScratch() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(dir_, ec);
}

void NolkScratch::write(const std::string& rel, const std::string& content) const {
  std::ofstream out(path(rel), std::ios::binary);
  out << content;
}

std::string NolkScratch::read(const std::string& rel) const { return read_file(path(rel)); }

bool NolkScratch::exists(const std::string& rel) const { return fs::exists(path(rel)); }

std::string NolkScratch::normalize(const std::string& text) const {
  std::string out = text;
  replace_all(out, dir_, "<dir>");
  return out;
}

pid_t start_nolk(const NolkScratch& scratch, const std::vector<std::string>& args,
                 const std::string& out_path, const NolkRunOptions& options) {
  SpawnSetup setup;
  setup.cwd = scratch.dir();
  setup.stdout_path = options.stdout_path ? options.stdout_path : out_path;
  setup.stdout_exists = options.stdout_path != nullptr;
  setup.stderr_path = out_path + ".err";
  setup.env = options.env;
  return spawn_program(options.program, "velmor-nolk", args, setup);
}

int wait_nolk(pid_t pid) { return wait_program(pid); }

NolkRun run_nolk(const NolkScratch& scratch, const std::vector<std::string>& args,
                 const NolkRunOptions& options) {
  // The captured streams live beside the scratch directory, not in it.
  std::string out_path = scratch.dir() + ".out";
  pid_t pid = start_nolk(scratch, args, out_path, options);
  NolkRun run;
  run.status = wait_nolk(pid);
  // With options.stdout_path set nothing was written to out_path, so out stays empty and the
  // unlink below simply fails.
  run.out = options.stdout_path ? "" : scratch.normalize(read_file(out_path));
  run.err = scratch.normalize(read_file(out_path + ".err"));
  unlink(out_path.c_str());
  unlink((out_path + ".err").c_str());
  return run;
}

std::string mask_run_times(const std::string& text) {
  // Static, so the expression is compiled once. "2 seconds total time" becomes "# seconds total
  // time", and the file name is masked up to the comma before the rate.
  static const std::regex times(
      "    [0-9]+ seconds total time, [0-9]+ seconds max time for [^\n]*, [0-9]+ K lines per second\n");
  return std::regex_replace(text, times, "    # seconds total time, # seconds max time for #, # K lines per second\n");
}

std::string golden(const std::string& name, const std::string& actual) {
  std::string path = std::string(kGoldenDir) + "/" + name + ".out";
  // A value other than exactly "1" leaves the golden file alone. After a rewrite the file is read
  // back, so the caller compares `actual` with itself.
  const char* update = std::getenv("VELMOR_UPDATE_GOLDEN");
  if (update && std::strcmp(update, "1") == 0) {
    std::ofstream out(path, std::ios::binary);
    out << actual;
  }
  return read_file(path);
}
