// A check of a database stream's block structure, for both writers' tests:
// the depth of the "{" and "}" lines never drops below 0 (a "}" with no
// block open would close the reader's section, "illegal end of section
// command"), and in the single output stream it ends at 0 (every section
// and block written is closed). A file's own database opens its section
// with "<" and need not close its last block.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

enum class VdbStream { single, own_file };

inline ::testing::AssertionResult vdb_blocks_balanced(const std::string& text, VdbStream stream) {
  std::istringstream in(text);
  std::string line;
  int depth = 0;
  int number = 0;
  while (std::getline(in, line)) {
    number++;
    if (!line.empty() && line[0] == '{') depth++;
    if (line == "}") depth--;
    if (depth < 0) return ::testing::AssertionFailure() << "line " << number << ": \"}\" with no block open";
  }
  if (stream == VdbStream::single && depth != 0)
    return ::testing::AssertionFailure() << depth << " block(s) left open at the end";
  return ::testing::AssertionSuccess();
}
