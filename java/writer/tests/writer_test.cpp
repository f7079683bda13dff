// The Java writer's entry points without output files: a completely read
// file's lines count towards the run's total.
#include <gtest/gtest.h>

#include "pool.h"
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

// The unique names count per line of each file record; a definition is
// written under its text when it has one.
TEST(JavaWriterTest, NameHelpers) {
  filedef a{};
  filedef b{};
  EXPECT_STREQ(gen_uniquename("#", "A.java", &a, 7), "#A.java@7");
  EXPECT_STREQ(gen_uniquename("#", "A.java", &a, 7), "#A.java@7-1");
  EXPECT_STREQ(gen_uniquename("", "x", &b, 7), "x@7");
  EXPECT_STREQ(gen_uniquename("", "x", nullptr, 7), "x@7");
  EXPECT_STREQ(gen_uniquename("", "x", nullptr, 7), "x@7");

  defn d{};
  d.name = "m";
  EXPECT_STREQ(gen_defname(&d), "m");
  d.text = DefText{DefText::Kind::text, 0, "#p#C::#nm(#A#E)"};
  EXPECT_STREQ(gen_defname(&d), "#p#C::#nm(#A#E)");
  d.text = DefText{DefText::Kind::token, 300, nullptr};  // a keyword's code is no written name
  EXPECT_STREQ(gen_defname(&d), "m");
  EXPECT_STREQ(gen_defname(nullptr), "@#!");
}

// Without -genflow and -genqcf (and without a current file) nothing is written.
TEST(JavaWriterTest, FlowNodesAndMetricsWithoutFilesWriteNothing) {
  SourcePos at{nullptr, 3, 4};
  EXPECT_EQ(gcf_node("Function", at, at, at, nullptr, GcfCondition{GcfCondition::Kind::text, 0, ""}, nullptr), 0);
  qcm_info3("ExpConvert", at, at, 3);
  qcm_addop(nullptr);
}

}  // namespace
