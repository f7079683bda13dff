// Helpers of the shared code's tests: a private fixture tree under /tmp that
// is removed afterwards, and a trace writer that keeps the lines it is given.
#pragma once

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shared_trace.h"

class TempTree {
 public:
  TempTree() {
    char name[] = "/tmp/velmor-test-XXXXXX";
    if (!mkdtemp(name)) ADD_FAILURE() << "mkdtemp failed";
    // The expected texts are built from the real spelling of the root.
    char* real = realpath(name, nullptr);
    root_ = real ? real : name;
    std::free(real);
  }
  ~TempTree() {
    nftw(root_.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 16,
         FTW_DEPTH | FTW_PHYS);
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }

  void dir(const std::string& relative, mode_t mode = 0755) const {
    ASSERT_EQ(mkdir(path(relative).c_str(), 0700), 0) << relative;
    ASSERT_EQ(chmod(path(relative).c_str(), mode), 0) << relative;
  }
  void file(const std::string& relative, const std::string& contents, mode_t mode = 0644) const {
    std::ofstream(path(relative), std::ios::binary) << contents;
    ASSERT_EQ(chmod(path(relative).c_str(), mode), 0) << relative;
  }
  void link(const std::string& relative, const std::string& target) const {
    ASSERT_EQ(symlink(target.c_str(), path(relative).c_str()), 0) << relative;
  }
  // `levels` directories nested in one another, each named by `length` "d"s;
  // returns the innermost one's relative path.
  std::string nested_dirs(int levels, std::size_t length) const {
    std::string relative;
    for (int level = 0; level < levels; level++) {
      relative += (level ? "/" : "") + std::string(length, 'd');
      dir(relative);
    }
    return relative;
  }
  // Sets the modification time the way a user would: touch -d.
  void touch(const std::string& relative, const std::string& when) const {
    std::string command = "touch -d '" + when + "' '" + path(relative) + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

 private:
  std::string root_;
};

// Installs a trace writer that keeps every line; removes it when destroyed.
class TraceCapture {
 public:
  TraceCapture() {
    lines().clear();
    shared_trace_install([] { return true; }, [](const char* text) { lines().push_back(text); });
  }
  ~TraceCapture() { shared_trace_install(nullptr, nullptr); }
  static std::vector<std::string>& lines() {
    static std::vector<std::string> kept;
    return kept;
  }
};

// The whole of a text file.
inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
