// The runner of the database runs: fork, change to a folder of the scratch
// tree, send both standard streams to files in "capture", optionally limit
// the size of the files the program may write, exec velmor-nolk.
//
// The captured streams stay inside the scratch tree on purpose: the
// directory records carry each directory's modification time, and a file
// made beside the scratch (in /tmp) would change the record of /tmp between
// two runs that must give the same output.
#include "run_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "spawn_program.h"

#ifndef VELMOR_NOLK_BIN
#error "VELMOR_NOLK_BIN names the program under test"
#endif

namespace fs = std::filesystem;

namespace {

// Both folders are relative to the working directory of the test process, so the tests must be
// started where "tests" lies. The child's change of folder does not touch these paths.
const char* const kFixtures = "tests/fixtures";
const char* const kGolden = "tests/fixtures/runs/golden";

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
// again. An empty `from` matches everywhere and would never let the loop end.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The path of a directory-data entry line ("G" + kind, a quoted "/#root"
// path), or "" for any other line.
std::string entry_path(const std::string& line) {
  if (line.size() < 2 || line[0] != 'G') return "";
  // The searched text is 7 characters with its quote, so open + 7 is the slash after "#root". For
  // `Gd "/#root/tmp/x"` open is 3 and close is 16, which gives the 6 characters "/tmp/x".
  size_t open = line.find("\"/#root");
  if (open == std::string::npos) return "";
  size_t close = line.find('"', open + 1);
  if (close == std::string::npos) return "";
  return line.substr(open + 7, close - open - 7);
}

}  // namespace

RunScratch::RunScratch(const std::string& fixture) {
  char name[] = "/tmp/velmor-runs-XXXXXX";
  if (!mkdtemp(name)) ADD_FAILURE() << "mkdtemp failed";
  // Links are resolved here (/tmp may be one) because normalize finds the scratch only by this
  // exact text.
  root_ = fs::canonical(name).string();
  if (fixture.empty())
    fs::create_directory(root_ + "/src");
  else
    fs::copy(std::string(kFixtures) + "/" + fixture, root_ + "/src", fs::copy_options::recursive);
  fs::create_directory(root_ + "/capture");
}

RunScratch::~RunScratch() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void RunScratch::write(const std::string& rel, const std::string& content) const {
  // The stream makes no folders: the parent of `rel` must exist, if need be through make_dir.
  std::ofstream out(path(rel), std::ios::binary);
  out << content;
}

std::string RunScratch::read(const std::string& rel) const { return read_all(path(rel)); }

bool RunScratch::exists(const std::string& rel) const { return fs::exists(path(rel)); }

void RunScratch::make_dir(const std::string& rel) const { fs::create_directories(path(rel)); }

std::vector<std::string> RunScratch::list(const std::string& rel) const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(path(rel), ec)) names.push_back(entry.path().filename().string());
  // Directory iteration has no fixed order; the listings compared with goldens rely on this sort.
  std::sort(names.begin(), names.end());
  return names;
}

// Works line by line: an entry line decides the fate of the "S" lines after it, and any other line
// ends that record.
std::string RunScratch::normalize(const std::string& text, bool mask_values) const {
  std::string out;
  bool in_entry = false;     // inside a directory-data record that is kept
  bool skipping = false;     // inside one of a directory above the scratch
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    bool has_end = end != std::string::npos;
    std::string line = text.substr(start, has_end ? end - start : std::string::npos);
    start = has_end ? end + 1 : text.size();

    std::string path = entry_path(line);
    if (!path.empty()) {
      // With root_ "/tmp/velmor-runs-abc", the entry "/tmp" is skipped and
      // "/tmp/velmor-runs-abc/src" is kept. The added slash keeps "/tmp/vel" from passing for a
      // parent.
      skipping = path != root_ && starts_with(root_, path + "/");
      in_entry = !skipping;
      if (skipping) continue;
    } else if (line.empty() || line[0] != 'S') {
      in_entry = skipping = false;
    } else if (skipping) {
      continue;
    }
    // This must follow the test above, which compares the path with the unreplaced root_. The "SP"
    // test below in turn needs "$ROOT" already in place to tell a parent inside the scratch.
    replace_all(line, root_, "$ROOT");
    if (in_entry && mask_values && line.size() > 3) {
      std::string key = line.substr(0, 3);
      if (key == "S1 " || key == "S2 " || key == "SS " || key == "SR " || key == "SM " ||
          (key == "SP " && !starts_with(line, "SP $ROOT")))
        line = key + "*";
    }
    out += line;
    if (has_end) out += '\n';
  }
  return out;
}

RunResult run_velmor_nolk(const RunScratch& scratch, const std::vector<std::string>& args,
                          const RunOptions& options) {
  std::string out_path = scratch.path("capture/stdout");
  std::string err_path = scratch.path("capture/stderr");
  SpawnSetup setup;
  setup.cwd = scratch.path(options.cwd);
  setup.stdout_path = out_path;
  setup.stderr_path = err_path;
  setup.file_size_limit = options.file_size_limit;
  // The captured files are read only after this wait, when the program can add nothing more.
  int status = wait_program(spawn_program(VELMOR_NOLK_BIN, "velmor-nolk", args, setup));
  RunResult result;
  result.status = status;
  result.out = scratch.normalize(read_all(out_path), false);
  result.err = scratch.normalize(read_all(err_path), false);
  return result;
}

std::string runs_golden(const std::string& name, const std::string& actual) {
  std::string path = std::string(kGolden) + "/" + name + ".out";
  // Only the exact value "1" rewrites the golden, and the comparison then passes because the text
  // just written is read back. A missing golden reads as empty text.
  const char* update = std::getenv("VELMOR_UPDATE_GOLDEN");
  if (update && std::strcmp(update, "1") == 0) {
    std::ofstream out(path, std::ios::binary);
    out << actual;
  }
  return read_all(path);
}

std::string database_listing(const RunScratch& scratch, const std::string& dbdir, const std::string& dirmap) {
  std::string text;
  for (const std::string& name : scratch.list(dbdir)) {
    text += "== " + name + "\n";
    // Each file is normalized alone, so a record skipped at the end of one cannot swallow lines of
    // the next.
    text += scratch.normalize(scratch.read(dbdir + "/" + name));
  }
  if (!dirmap.empty()) text += "== " + dirmap + "\n" + scratch.normalize(scratch.read(dirmap));
  return text;
}

std::string flow_listing(const RunScratch& scratch, const std::string& dir) {
  std::string root_at = scratch.root();
  // Flow file names carry a path with "@" for each slash, so the root is brought into that form:
  // "@tmp@velmor-runs-abc@src@a" becomes "$ROOT@src@a".
  for (char& c : root_at)
    if (c == '/') c = '@';
  std::string out;
  for (std::string name : scratch.list(dir)) {
    // The file is opened before `name` is changed, since only the unmasked name exists on disk.
    std::istringstream in(scratch.read(dir + "/" + name));
    size_t at = name.find(root_at);
    if (at != std::string::npos) name.replace(at, root_at.size(), "$ROOT");
    out += "== " + name + "\n";
    for (std::string line; std::getline(in, line);)
      if (line.compare(0, 13, "{QualityCheck") != 0) out += line + "\n";
  }
  return out;
}
