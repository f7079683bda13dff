// Running velmor-java over a small tree of sources, with the writer calls
// logged, and reading back its messages with the tree's directory taken out
// of every file name.
#pragma once

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "java_runner.h"

struct TreeRun {
  int status;
  std::string out;     // messages, the tree's directory removed
  std::string writer;  // the writer calls, one a line, the directory removed
};

inline std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// Writes `files` (name -> text; directories are made as needed) and runs
// the recording program on `args` in the tree.
inline TreeRun run_tree(const Scratch& scratch, const std::map<std::string, std::string>& files,
                        const std::vector<std::string>& args) {
  for (const auto& [name, text] : files) {
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
      mkdir(scratch.path(name.substr(0, slash)).c_str(), 0755);
    write_file(scratch.path(name), text);
  }
  std::string log = scratch.path(".writer");
  unlink(log.c_str());
  JavaRun run = run_java(scratch, args, "./velmor-java", kJavaRecording, {"VELMOR_WRITER_LOG=" + log});
  char real[PATH_MAX];
  std::string dir = realpath(scratch.dir.c_str(), real) != nullptr ? real : scratch.dir;
  return TreeRun{run.status, replace_all(run.out, dir + "/", ""), replace_all(read_file(log), dir + "/", "")};
}

// The lines of `text` that contain `part`.
inline std::vector<std::string> lines_with(const std::string& text, const std::string& part) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.find(part) != std::string::npos) out.push_back(line);
    start = end + 1;
  }
  return out;
}
