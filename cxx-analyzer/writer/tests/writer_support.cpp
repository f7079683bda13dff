// Test support for the database writer; see writer_support.h.
#include "writer_support.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "file_table.h"
#include "option_words.h"
#include "streams.h"
#include "writer.h"
#include "writer_hooks.h"
#include "reread_filter.h"
#include "vdb_records.h"
#include "writer_state.h"

// Runs the writer on real files in a temporary directory and reads back what it wrote. SetUp
// resets the writer's global state and points the global streams at files there, file() adds
// source records, and finish_output() ends the run and returns the database text. TearDown puts
// the streams back to stdout and removes the directory. The state is global to the process, so
// tests that use the fixture must run one after another.
const char* const kTestHeaderLine = "# VDB File test header";

// Stands in for the driver's header writer until the driver joins the build.
void write_vdb_header(FILE* stream) { std::fprintf(stream, "%s\n", kTestHeaderLine); }

// A file that cannot be opened gives the empty string, not an error.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> list_directory(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

namespace {

bool starts_with(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// The search resumes behind the inserted text, so a `to` that contains `from` does not loop.
// `from` must not be empty, since an empty text is found at every position.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string normalize_vdb(const std::string& text, const std::string& root) {
  std::string rooted = "/#root" + root;
  std::string out;
  bool dropping = false;
  for (std::string line : lines_of(text)) {
    bool value_line = line.size() > 1 && line[0] == 'S' && line[2] == ' ';
    if (dropping && value_line) continue;
    dropping = false;
    if (starts_with(line, "GD \"/#root")) {
      std::string path = line.substr(4, line.size() - 5);
      // With root /tmp/t, the records of "/#root" and "/#root/tmp" are proper prefixes of
      // "/#root/tmp/t" and go, together with the S lines right after them; the root's own record
      // stays.
      if (starts_with(rooted, path) && path != rooted) {
        dropping = true;
        continue;
      }
    }
    if (value_line) {
      char letter = line[1];
      if (letter == '1' || letter == '2' || letter == 'S' || letter == 'R' || letter == 'M')
        line = line.substr(0, 3) + "*";
      else if (letter == 'P' && !starts_with(line.substr(3), root))
        line = "SP *";
    }
    // Comes after the SP test above, which compares the value with the real root.
    replace_all(line, root, "$ROOT");
    out += line + "\n";
  }
  return out;
}

void WriterTest::SetUp() {
  char pattern[] = "/tmp/nolk-writer.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  // Resolves symbolic links, so that `dir` is the form a resolved path would have.
  char real[PATH_MAX];
  ASSERT_NE(realpath(pattern, real), nullptr);
  dir = real;
  output_path = dir + "/output.vdb";
  message_path = dir + "/messages.txt";

  gen = VdbWriterState{};
  vdb_filter_reset();
  gen_hooks = WriterHooks{};
  opt_msrc = 0;
  opt_msrcf = nullptr;
  opt_syshdrs = 1;
  opt_keeplinks = 0;
  opt_genflow = 0;
  opt_genqcf = 0;
  glbSysincludes = nullptr;
  MaintMask = 0;
  glbMsgLevel = 3;
  glbOutFile = std::fopen(output_path.c_str(), "w");
  glbMsgFile = std::fopen(message_path.c_str(), "w");
  glbTraceFile = stdout;
  ASSERT_NE(glbOutFile, nullptr);
  ASSERT_NE(glbMsgFile, nullptr);
}

void WriterTest::TearDown() {
  gen_term();
  // The stdout test keeps the process's own stream open if glbOutFile has already been put back.
  if (glbOutFile != stdout) std::fclose(glbOutFile);
  glbOutFile = stdout;
  if (glbMsgFile != stdout) std::fclose(glbMsgFile);
  glbMsgFile = stdout;
  glbTraceFile = stdout;
  MaintMask = 0;
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// A new file gets one declaration as its text; an existing one keeps its content, so a test can
// write its own text first.
filedef* WriterTest::file(const std::string& relative) {
  std::string path = dir + "/" + relative;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  if (!file_exists(path)) write_text(path, "int x;\n");
  return st_add_file(path.c_str());
}

std::string WriterTest::finish_output() {
  gen_term();
  return read_file(output_path);
}

std::string WriterTest::messages() {
  // Buffered messages must reach the file before it is read through a second stream.
  std::fflush(glbMsgFile);
  return read_file(message_path);
}
