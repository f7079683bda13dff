/*
 * Runs the feed tool through a shell inside a scratch directory, collects what it prints, and
 * filters such output for tests that check only some writer calls. The fixture files are written
 * before the command starts, and the exit status is known only once the pipe has been read to its
 * end and closed.
 */
#include "feed_support.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Inside single quotes the shell expands nothing; a quote in the text closes the string, adds an
// escaped quote and reopens it, so a'b becomes 'a'\''b'.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

std::string tool_path() {
  const char* build = std::getenv("VELMOR_BUILD_DIR");
  return std::string(build ? build : "../../build/debug") + "/cxx-analyzer/base/nolk-ppfeed";
}

// The search resumes after the inserted text, so a replacement is never searched again. The text
// to replace must not be empty.
void replace_all(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
    s.replace(at, from.size(), to);
}

}  // namespace

FeedResult run_feed(ScratchDir& dir, const std::vector<std::pair<std::string, std::string>>& files,
                    const std::vector<std::string>& args, const std::string& main) {
  for (const auto& f : files) dir.write(f.first, f.second);
  std::string cmd = "cd " + quoted(dir.path()) + " && " + quoted(tool_path()) + " directives";
  for (const std::string& a : args) cmd += " " + quoted(a);
  cmd += " " + quoted(main) + " 2>&1";
  // Status -1 means that no exit status exists: the pipe could not be opened, or the shell did not
  // exit normally.
  FeedResult r{"", -1};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  replace_all(r.out, dir.path() + "/", "");
  return r;
}

std::string without_writer_calls(const std::string& out, const std::vector<std::string>& writer_prefixes) {
  std::istringstream in(out);
  std::string line, kept;
  while (std::getline(in, line)) {
    bool keep = line.compare(0, 8, "writer: ") != 0;
    // The 8 is the length of "writer: ", so the prefix qcm_info1 compares the first 17 characters.
    for (const std::string& p : writer_prefixes)
      if (line.compare(0, 8 + p.size(), "writer: " + p) == 0) keep = true;
    if (keep) kept += line + "\n";
  }
  return kept;
}
