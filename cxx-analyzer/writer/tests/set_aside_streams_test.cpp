// Streams set aside and taken up again (the flow and metrics files): an
// opening for appending takes up the stream set aside, an opening for
// writing anew ends it first, the oldest stream is closed beyond the limit,
// and a failed write of a stream set aside still ends the run.
#include "set_aside_streams.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "diag.h"
#include "streams.h"
#include "writer_support.h"

namespace {

class SetAside : public WriterTest {};

TEST_F(SetAside, AppendingTakesUpTheStreamAndWritingAnewEndsItFirst) {
  struct Case {
    bool append;
    std::string expected;
  };
  const Case cases[] = {
      {true, "first\nsecond\n"},
      {false, "second\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.append ? "append" : "anew");
    SetAsideStreams table(4);
    const std::string name = dir + (c.append ? "/a.flow" : "/w.flow");
    FILE* first = gen_open_stream(table, name, false);
    ASSERT_NE(first, nullptr);
    std::fputs("first\n", first);
    gen_set_aside_stream(table, first);
    EXPECT_EQ(table.aside.count(name), 1u);
    EXPECT_EQ(read_file(name), "");  // still in the stream's buffer
    FILE* again = gen_open_stream(table, name, c.append);
    ASSERT_NE(again, nullptr);
    if (c.append) {
      EXPECT_EQ(again, first);
    }
    EXPECT_EQ(table.aside.count(name), 0u);
    EXPECT_EQ(table.open.size(), 1u);
    std::fputs("second\n", again);
    gen_set_aside_stream(table, again);
    gen_close_set_aside(table);
    EXPECT_TRUE(table.open.empty());
    EXPECT_EQ(read_file(name), c.expected);
  }
}

// A file appended to by name when its stream was closed for the limit: the
// bytes of every file stay in the order written.
TEST_F(SetAside, BeyondTheLimitTheOldestIsClosedAndAppendedToByName) {
  SetAsideStreams table(2);
  const std::string names[] = {dir + "/1", dir + "/2", dir + "/3"};
  FILE* streams[3];
  for (int k = 0; k < 3; ++k) {
    streams[k] = gen_open_stream(table, names[k], false);
    ASSERT_NE(streams[k], nullptr);
    std::fprintf(streams[k], "%d\n", k + 1);
    gen_set_aside_stream(table, streams[k]);
  }
  EXPECT_EQ(table.aside.size(), 2u);
  EXPECT_EQ(table.aside.count(names[0]), 0u);
  EXPECT_EQ(read_file(names[0]), "1\n");  // closed, so complete on disk
  FILE* first = gen_open_stream(table, names[0], true);
  ASSERT_NE(first, nullptr);
  std::fputs("1 again\n", first);
  gen_close_stream(table, first);
  FILE* third = gen_open_stream(table, names[2], true);
  EXPECT_EQ(third, streams[2]);
  std::fputs("3 again\n", third);
  gen_set_aside_stream(table, third);
  gen_close_set_aside(table);
  EXPECT_EQ(read_file(names[0]), "1\n1 again\n");
  EXPECT_EQ(read_file(names[1]), "2\n");
  EXPECT_EQ(read_file(names[2]), "3\n3 again\n");
}

TEST_F(SetAside, AFileThatCannotBeOpenedAnswersNull) {
  SetAsideStreams table(2);
  EXPECT_EQ(gen_open_stream(table, dir + "/missing/dir/f", false), nullptr);
  EXPECT_EQ(gen_open_stream(table, dir + "/missing/dir/f", true), nullptr);
  EXPECT_TRUE(table.open.empty());
}

// What a stream set aside holds is written when it is closed at the end:
// a failure there ends the run as a failure of any other write does.
TEST_F(SetAside, AFailedWriteOfAStreamSetAsideEndsTheRun) {
  EXPECT_EXIT(
      {
        glbMsgFile = stderr;
        SetAsideStreams table(2);
        FILE* full = gen_open_stream(table, "/dev/full", false);
        if (!full) std::exit(2);
        std::fputs("lost\n", full);
        gen_set_aside_stream(table, full);
        gen_close_set_aside(table);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "error writing /dev/full");
}

}  // namespace
