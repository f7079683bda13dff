// The Java writer as it stands: its entry points answer neutrally, and a
// completely read file's lines count towards the run's total.
#include <gtest/gtest.h>

#include "run_state.h"
#include "writer.h"

namespace {

using namespace jv;

TEST(JavaWriterTest, CompleteFilesCountTheirLines) {
  glbRunStats.lines_processed = 0;
  gen_endfile(nullptr, 120, 1, 100, 20);
  gen_endfile(nullptr, 40, 0, 30, 10);  // an interrupted file does not count
  gen_endfile(nullptr, 7, 1, 7, 0);
  EXPECT_EQ(glbRunStats.lines_processed, 127);
}

TEST(JavaWriterTest, FileDone) {
  filedef file{};
  EXPECT_EQ(gen_IsFileDone(nullptr), 0);
  EXPECT_EQ(gen_IsFileDone(&file), 0);
  file.state = 4;
  EXPECT_EQ(gen_IsFileDone(&file), 1);
  defn macro{};
  EXPECT_EQ(gen_macrodef(&macro, 3), &macro);
}

}  // namespace
