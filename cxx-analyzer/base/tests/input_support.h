// Shared set-up of the input-layer tests: a clean reader, symbol table and
// message stream per test, a scratch directory for fixture files, and small
// readers that drive the layer the way the scanner does.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "file_track.h"
#include "input.h"

struct filedef;

// A private scratch directory, removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  // Writes `content` to `rel` (parent directories made as needed); returns
  // the absolute path.
  std::string write(const std::string& rel, const std::string& content);
  std::string mkdir(const std::string& rel);
  std::string join(const std::string& rel) const { return path_ + "/" + rel; }

 private:
  std::string path_;
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Everything written to the message stream since the last call.
  std::string messages();
  // Opens `path` as the main file of a parse (include depth 0).
  filedef* open_main(const std::string& path);

  ScratchDir dir;
  FILE* msg = nullptr;
};

// One character as a reader sees it, with the line it was read on.
struct ReadChar {
  int c;
  int line;
};

// Reads to the end of all input, counting every LF as a line end.
std::vector<ReadChar> read_all_chars();
// The same as a string (the end value not included).
std::string read_all_text();
// A pool copy of `text` pushed as a text source.
void push_text(const std::string& text);
