// Running velmor-nolk from a test: a scratch copy of the driver fixtures as
// the working directory, the program's output captured, and golden files.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// The production program and its build with the recording test writer.
extern const char* const kNolkProgram;
extern const char* const kNolkRecordingProgram;

// A private directory holding a copy of tests/fixtures/driver/src; removed
// with everything in it at the end.
class NolkScratch {
 public:
  NolkScratch();
  ~NolkScratch();
  NolkScratch(const NolkScratch&) = delete;
  NolkScratch& operator=(const NolkScratch&) = delete;
  const std::string& dir() const { return dir_; }
  std::string path(const std::string& rel) const { return dir_ + "/" + rel; }
  void write(const std::string& rel, const std::string& content) const;
  std::string read(const std::string& rel) const;
  bool exists(const std::string& rel) const;
  // `text` with the scratch directory written as "<dir>".
  std::string normalize(const std::string& text) const;

 private:
  std::string dir_;
};

struct NolkRun {
  std::string out;  // standard output, normalized
  std::string err;  // standard error, normalized
  int status;       // exit status; -1 when the program did not exit normally
};

struct NolkRunOptions {
  const char* program = kNolkRecordingProgram;
  std::vector<std::string> env;   // "NAME=value" added to the environment
  const char* stdout_path = nullptr;  // instead of capturing standard output
};

// Runs the program with argv[0] "velmor-nolk" in the scratch directory.
NolkRun run_nolk(const NolkScratch& scratch, const std::vector<std::string>& args,
                 const NolkRunOptions& options = NolkRunOptions());

// Starts the program without waiting; its standard output goes to `out_path`.
pid_t start_nolk(const NolkScratch& scratch, const std::vector<std::string>& args,
                 const std::string& out_path, const NolkRunOptions& options = NolkRunOptions());
// Waits for the program; its exit status, or -1 when it did not exit normally.
int wait_nolk(pid_t pid);

// The golden text tests/fixtures/driver/golden/NAME.out. With
// VELMOR_UPDATE_GOLDEN=1 in the environment the file is rewritten from
// `actual` first.
std::string golden(const std::string& name, const std::string& actual);

// `text` with the measured numbers of the statistics' time line (seconds,
// the slowest file, the rate) written as "#": a loaded machine can take a
// second over a small file, so those numbers are never compared.
std::string mask_run_times(const std::string& text);

std::string read_file(const std::string& path);
