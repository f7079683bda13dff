// Test support for the database writer: a fixture that gives every test a
// fresh directory, fresh writer state and default option words, with the
// output stream and the message stream captured in files; readers for what
// was written; and the normalisation that makes database text comparable
// across checkouts (directory-data values of real files and the fixture's
// own location differ from machine to machine).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filedef.h"

// The header line that the stand-in for the driver's header writer writes.
extern const char* const kTestHeaderLine;

std::string read_file(const std::string& path);
bool file_exists(const std::string& path);
// The names in a directory, sorted.
std::vector<std::string> list_directory(const std::string& dir);
void write_text(const std::string& path, const std::string& text);
// Lines of a text (without their line feeds).
std::vector<std::string> lines_of(const std::string& text);

// Database text with `root` written as "$ROOT", the directory-data records of
// the directories above `root` left out, and the values that depend on the
// machine (checksums of the path, parent outside the root, size, mode,
// modification time) written as "*".
std::string normalize_vdb(const std::string& text, const std::string& root);

class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file record for a path below the test directory; the file is created
  // (empty) unless it exists.
  filedef* file(const std::string& relative);
  // The output stream's text; ends the run (gen_term) first.
  std::string finish_output();
  // The messages written so far.
  std::string messages();

  std::string dir;          // the test directory (its real path)
  std::string output_path;  // where the output stream goes
  std::string message_path;
};
