// Running the real velmor-nolk on a scratch copy of a fixture tree and
// reading back what it wrote, with the machine-dependent parts of the
// database masked so that golden files stay readable and stable.
#pragma once

#include <string>
#include <vector>

// A private directory: the fixture tree is copied to "src", and "capture"
// holds the program's standard streams. Everything goes at the end.
class RunScratch {
 public:
  // `fixture`: a folder under tests/fixtures, or "" for an empty "src".
  explicit RunScratch(const std::string& fixture);
  ~RunScratch();
  RunScratch(const RunScratch&) = delete;
  RunScratch& operator=(const RunScratch&) = delete;

  const std::string& root() const { return root_; }
  std::string path(const std::string& rel) const { return root_ + "/" + rel; }
  void write(const std::string& rel, const std::string& content) const;
  std::string read(const std::string& rel) const;
  bool exists(const std::string& rel) const;
  void make_dir(const std::string& rel) const;
  // The names in a folder, sorted.
  std::vector<std::string> list(const std::string& rel) const;

  // `text` with the scratch directory written as "$ROOT", the directory
  // records of the directories above it left out, and, with `mask_values`,
  // the values that depend on the machine (hashes of the path, sizes, modes,
  // times, a parent outside the scratch) written as "*".
  std::string normalize(const std::string& text, bool mask_values = true) const;

 private:
  std::string root_;
};

struct RunOptions {
  std::string cwd = "src";      // relative to the scratch root
  long file_size_limit = 0;     // > 0: the largest file the program may write
};

struct RunResult {
  std::string out;  // standard output (and the messages), "$ROOT" for the scratch
  std::string err;  // standard error
  int status;       // exit status; -1 when the program did not exit normally
};

// Runs velmor-nolk with argv[0] "velmor-nolk" and `args`.
RunResult run_velmor_nolk(const RunScratch& scratch, const std::vector<std::string>& args,
                          const RunOptions& options = RunOptions());

// The golden text tests/fixtures/runs/golden/NAME.out; with
// VELMOR_UPDATE_GOLDEN=1 in the environment it is rewritten from `actual`.
std::string runs_golden(const std::string& name, const std::string& actual);

// Every database file (".vdb", ".vdh"), the loading list and, when given,
// dir_map, each as "== name" and its normalized text, in name order.
std::string database_listing(const RunScratch& scratch, const std::string& dbdir,
                             const std::string& dirmap = "");

// Every file of a flow or metrics folder as "== name" and its lines, the
// scratch directory in file names written "$ROOT"; a metrics file's header
// (it holds the time of the run) is left out.
std::string flow_listing(const RunScratch& scratch, const std::string& dir);
