// Line sets and the -msrc line filter.
#include <gtest/gtest.h>

#include "option_words.h"
#include "writer.h"
#include "writer_hooks.h"
#include "reread_filter.h"
#include "vdb_records.h"
#include "writer_state.h"

namespace {

// Fixture for the line-set tests: each starts from fresh writer state with -msrc on and one blank
// file record. A test hands the sets it stores in that record over to the fixture, which deletes
// them.
class LineSets : public ::testing::Test {
 protected:
  void SetUp() override {
    gen = VdbWriterState{};
    vdb_filter_reset();
    // Drops a replaying hook installed by an earlier test, which would otherwise change how the
    // filter treats a completed file.
    gen_hooks = WriterHooks{};
    opt_msrc = 1;
    file = filedef{};
  }
  void TearDown() override {
    opt_msrc = 0;
    delete file.lines_before;
    delete file.lines_now;
  }
  filedef file{};
};

TEST_F(LineSets, GrowInStepsOf256LinesWithRoomFor480More) {
  LineBitSet* set = SetLinetBit(nullptr, 0);
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->highest, 15 * 32 - 1);
  EXPECT_EQ(SetLinetBit(set, 479), set);
  EXPECT_EQ(set->highest, 479);
  // 480 is the first line that does not fit: 480 / 256 is 1, giving 23 words and a highest line of
  // 735.
  SetLinetBit(set, 480);
  EXPECT_EQ(set->highest, 23 * 32 - 1);
  SetLinetBit(set, 100000);
  EXPECT_EQ(set->highest, ((100000 / 256) * 8 + 15) * 32 - 1);
  for (int line : {0, 479, 480, 100000}) EXPECT_EQ(gen_IsLineBitSet(set, line), 1) << line;
  // 100001 lies inside the allocated range (up to 100319) but was not set; 5000000 and -1 lie
  // outside it and must read as 0.
  for (int line : {1, 478, 481, 99999, 100001, 5000000, -1}) EXPECT_EQ(gen_IsLineBitSet(set, line), 0) << line;
  EXPECT_EQ(gen.last_marked_line, 100000);
  EXPECT_EQ(gen_IsLineBitSet(nullptr, 3), 0);
  delete set;
}

TEST_F(LineSets, LinesBeyondTheLimitAreNotKept) {
  // A #line directive can name any line; the set does not grow for it.
  LineBitSet* set = SetLinetBit(nullptr, 2147483647);
  EXPECT_EQ(set, nullptr);
  set = SetLinetBit(nullptr, 10);
  EXPECT_EQ(SetLinetBit(set, kLineBitMax + 1), set);
  EXPECT_LT(set->highest, 1000);
  EXPECT_EQ(gen_IsLineBitSet(set, kLineBitMax + 1), 0);
  delete set;
}

TEST_F(LineSets, FilterPassesEverythingWhenItDoesNotApply) {
  file.state = kFileFinal;
  file.lines_before = SetLinetBit(nullptr, 5);
  EXPECT_EQ(gen_linefilter(&file, 5), 1);
  EXPECT_EQ(gen_linefilter(&file, 0), 0);
  EXPECT_EQ(gen_linefilter(nullptr, 5), 0);
  file.unfiltered = 1;
  EXPECT_EQ(gen_linefilter(&file, 5), 0);
  file.unfiltered = 0;
  opt_msrc = 0;
  EXPECT_EQ(gen_linefilter(&file, 5), 0);
}

TEST_F(LineSets, FirstWritingRecordsLinesLaterWritingsSkipThem) {
  file.state = kFileOpen;
  EXPECT_EQ(gen_linefilter(&file, 3), 0);
  EXPECT_EQ(gen_IsLineBitSet(file.lines_before, 3), 1);
  EXPECT_EQ(file.lines_now, nullptr);

  // Complete: lines written before are suppressed, new ones pass and are noted.
  file.state = kFileIncluded;
  EXPECT_EQ(gen_linefilter(&file, 3), 1);
  // A new line goes into lines_now only, so lines_before still tells what earlier writings covered
  // until the two are merged.
  EXPECT_EQ(gen_linefilter(&file, 9), 0);
  EXPECT_EQ(gen_IsLineBitSet(file.lines_now, 9), 1);
  EXPECT_EQ(gen_IsLineBitSet(file.lines_before, 9), 0);
}

TEST_F(LineSets, ReplayedBodiesOfAJustCompletedFileStillBelongToItsFirstWriting) {
  static int replaying = 1;
  // The variable is static so that the lambda can read it without a capture.
  gen_hooks.replaying = [] { return replaying; };
  file.state = kFileIncluded;
  EXPECT_EQ(gen_linefilter(&file, 20), 0);
  EXPECT_EQ(gen_IsLineBitSet(file.lines_before, 20), 1);
  file.state = kFileFinal;
  EXPECT_EQ(gen_linefilter(&file, 20), 1);
}

TEST_F(LineSets, MarkedLinesAndDoneLines) {
  gen_markline(&file, 4);
  gen_markline(&file, 0);
  gen_markline(&file, -2);
  gen_markline(nullptr, 4);
  EXPECT_EQ(gen_IsLineBitSet(file.lines_now, 4), 1);
  EXPECT_EQ(gen_IsLineBitSet(file.lines_now, 0), 0);

  // Nothing is done while the file is written for the first time.
  file.state = kFileOpen;
  EXPECT_EQ(gen_IsLineDone(&file, 4), 0);
  file.state = kFileFinal;
  file.lines_before = SetLinetBit(nullptr, 2);
  gen_markline(&file, 6);
  gen_markline(&file, 8);  // the line being read now
  EXPECT_EQ(gen_IsLineDone(&file, 2), 1);
  EXPECT_EQ(gen_IsLineDone(&file, 6), 1);
  EXPECT_EQ(gen_IsLineDone(&file, 8), 0);
  EXPECT_EQ(gen_IsLineDone(&file, 7), 0);
  opt_msrc = 0;
  EXPECT_EQ(gen_IsLineDone(&file, 2), 0);
}

TEST_F(LineSets, MergeFoldsTheSmallerSetIntoTheLarger) {
  gen_mergelines(&file);  // nothing to merge
  EXPECT_EQ(file.lines_before, nullptr);

  file.lines_now = SetLinetBit(nullptr, 7);
  gen_mergelines(&file);
  EXPECT_EQ(file.lines_now, nullptr);
  EXPECT_EQ(gen_IsLineBitSet(file.lines_before, 7), 1);

  file.lines_now = SetLinetBit(nullptr, 3000);  // larger than before
  gen_mergelines(&file);
  EXPECT_EQ(file.lines_now, nullptr);
  EXPECT_EQ(gen_IsLineBitSet(file.lines_before, 7), 1);
  EXPECT_EQ(gen_IsLineBitSet(file.lines_before, 3000), 1);

  file.lines_now = SetLinetBit(nullptr, 11);  // smaller than before
  gen_mergelines(&file);
  for (int line : {7, 11, 3000}) EXPECT_EQ(gen_IsLineBitSet(file.lines_before, line), 1) << line;
  EXPECT_EQ(gen_IsLineBitSet(file.lines_before, 8), 0);
}

}  // namespace
