// The token dumpers' line builder: numbers, the kept "FILE:LINE:" part and
// the cut of over-long parts give the text a plain formatter would.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "token_dump.h"

namespace {

std::string text_of(const tokdump::DumpLine& line) { return std::string(line.text, line.length); }

std::string begun(const void* file, const char* name, int32_t line_no, int32_t column, int32_t code) {
  tokdump::DumpLine line;
  tokdump::begin_line(line, file, name, line_no, column, code);
  return text_of(line);
}

TEST(TokenDumpLine, NumbersOfEveryWidthAndSign) {
  static const char kName[] = "/nowhere/a.c";
  const int32_t values[] = {0, 1, 9, 10, 99, 100, 999, 1000, 1001, 65535, -1, -999, -1000,
                            INT32_MAX, INT32_MIN};
  for (int32_t v : values) {
    SCOPED_TRACE(v);
    // Each number in each place, with the line changing and staying.
    EXPECT_EQ(begun(kName, kName, v, v, v),
              std::string(kName) + ":" + std::to_string(v) + ":" + std::to_string(v) + " " +
                  std::to_string(v) + " ");
    EXPECT_EQ(begun(kName, kName, v, 7, 258), std::string(kName) + ":" + std::to_string(v) + ":7 258 ");
    tokdump::DumpLine line;
    line.add_number(v);
    EXPECT_EQ(text_of(line), std::to_string(v));
  }
}

TEST(TokenDumpLine, TheKeptPrefixFollowsFileAndLine) {
  static const char kA[] = "/nowhere/a.c";
  static const char kB[] = "/nowhere/b.h";
  EXPECT_EQ(begun(kA, kA, 5, 1, 2), "/nowhere/a.c:5:1 2 ");
  EXPECT_EQ(begun(kA, kA, 5, 3, 4), "/nowhere/a.c:5:3 4 ");
  EXPECT_EQ(begun(kB, kB, 5, 3, 4), "/nowhere/b.h:5:3 4 ");  // another file, the same line
  EXPECT_EQ(begun(kB, kB, 6, 0, 0), "/nowhere/b.h:6:0 0 ");
  EXPECT_EQ(begun(kA, kA, 6, 0, 0), "/nowhere/a.c:6:0 0 ");  // back, the same line
}

// A line object kept from one token to the next (as the dumpers keep it)
// starts every line with the right "FILE:LINE:" whatever the last one was,
// also after parts were added to the last line.
TEST(TokenDumpLine, AKeptLineGivesTheTextOfAFreshOne) {
  static const char kA[] = "/nowhere/a.c";
  static const char kB[] = "/nowhere/b.h";
  struct Case {
    const char* file;
    int32_t line_no, column, code;
  };
  const Case cases[] = {{kA, 5, 1, 2},    {kA, 5, 3, 4},   {kB, 5, 3, 4},   {kB, 6, 0, 0},
                        {kA, 6, 0, 0},    {kA, 6, 12, 258}, {kA, 1000, 7, 59}, {kA, 6, 1, 1},
                        {kB, 1000, 2, 3}, {kB, 1000, 2, 3}};
  tokdump::DumpLine kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ":" + std::to_string(c.line_no));
    tokdump::begin_line(kept, c.file, c.file, c.line_no, c.column, c.code);
    EXPECT_EQ(text_of(kept), begun(c.file, c.file, c.line_no, c.column, c.code));
    kept.add("IDENTIFIER");
    kept.add(' ', '=');
    kept.add_number(-123456);
  }
}

TEST(TokenDumpLine, OverLongPartsAreCutAndTheFixedPartsStillFit) {
  const size_t room = sizeof(tokdump::DumpLine::text) - tokdump::DumpLine::kFixedRoom;
  const std::string long_name = "/" + std::string(room + 500, 'n');
  tokdump::DumpLine line;
  tokdump::begin_line(line, long_name.c_str(), long_name.c_str(), 123456, 1000, -5);
  EXPECT_EQ(text_of(line), long_name.substr(0, room) + ":123456:1000 -5 ");
  // Past the room, names and pairs are dropped; one character still fits.
  line.add("IDENTIFIER");
  line.add(' ', '<');
  EXPECT_EQ(line.length, room + std::string(":123456:1000 -5 ").size());

  tokdump::DumpLine edge;
  edge.length = room - 1;
  edge.add(' ', '=');
  EXPECT_EQ(edge.length, room);
  EXPECT_EQ(edge.text[room - 1], ' ');
  edge.length = room - 2;
  edge.add(' ', '=');
  EXPECT_EQ(edge.length, room);
  EXPECT_EQ(std::string(edge.text + room - 2, 2), " =");
}

}  // namespace
