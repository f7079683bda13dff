// Reading files and texts: what the reader delivers for the awkward shapes
// of a source file, and how far characters can be put back.
#include <string>

#include "file_track.h"
#include "input_support.h"
#include "pool.h"

namespace {

// The extra line end that ends every file reads as a plain LF; an
// artificial final LF is supplied only when the last byte is not a line end.
struct ReadCase {
  const char* name;
  std::string content;
  std::string expected;  // characters delivered, end value not included
  int final_line;        // LineNumber after the end of input
};

class ReadTable : public InputTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadTable, DeliversTheText) {
  const ReadCase& rc = GetParam();
  ASSERT_NE(open_main(dir.write("f.c", rc.content)), nullptr);
  std::string got = read_all_text();
  EXPECT_EQ(got, rc.expected);
  EXPECT_EQ(LineNumber, rc.final_line);
  EXPECT_EQ(next_char(), LX_EOI);  // and stays at the end
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadTable,
    ::testing::Values(
        ReadCase{"empty", "", "\n", 1},
        ReadCase{"final_lf", "ab\n", "ab\n\n", 2},
        ReadCase{"no_final_lf", "ab", "ab\n\n", 2},
        ReadCase{"two_lines_no_final", "a\nb", "a\nb\n\n", 3},
        ReadCase{"fd_inside", "a\xfd" "b\n", "a\xfd" "b\n\n", 2},
        ReadCase{"fd_last", "ab\xfd", "ab\xfd\n\n", 2},
        ReadCase{"nul_byte", std::string("a\0b\n", 4), std::string("a\0b\n\n", 5), 2},
        ReadCase{"crlf", "a\r\nb\r\n", "a\nb\n\n", 3},
        ReadCase{"lone_cr_kept", "a\rb\n", "a\rb\n\n", 2},
        ReadCase{"utf8_bom", "\xef\xbb\xbf" "ab\n", "ab\n\n", 2},
        ReadCase{"utf16le", std::string("\xff\xfe" "a\0b\0\n\0", 8), "ab\n\n", 2},
        ReadCase{"utf16be", std::string("\xfe\xff\0a\0b\0\n", 8), "ab\n\n", 2},
        ReadCase{"utf16le_crlf", std::string("\xff\xfe" "a\0\r\0\n\0", 8), "a\n\n", 2},
        ReadCase{"vt_ends_file", "a\v", "a\v\n", 1},
        // Files that end at or next to the end of a read block: a file
        // read to its size is at its end without another read.
        ReadCase{"one_block", std::string(kReadBlockSize - 1, 'x') + "\n",
                 std::string(kReadBlockSize - 1, 'x') + "\n\n", 2},
        ReadCase{"one_block_no_lf", std::string(kReadBlockSize, 'x'),
                 std::string(kReadBlockSize, 'x') + "\n\n", 2},
        ReadCase{"block_and_lf", std::string(kReadBlockSize, 'x') + "\n",
                 std::string(kReadBlockSize, 'x') + "\n\n", 2},
        ReadCase{"cr_ends_block_and_file", std::string(kReadBlockSize - 1, 'x') + "\r",
                 std::string(kReadBlockSize - 1, 'x') + "\r\n\n", 2},
        ReadCase{"crlf_ends_block", std::string(kReadBlockSize - 2, 'x') + "\r\n",
                 std::string(kReadBlockSize - 2, 'x') + "\n\n", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, FdByteReadsAsMinusThree) {
  ASSERT_NE(open_main(dir.write("f.c", "\xfd")), nullptr);
  EXPECT_EQ(next_char(), -3);
}

// A text large enough for three blocks in UTF-16 comes back whole, however
// the block boundaries fall.
std::string big_text() {
  std::string s;
  for (int i = 0; s.size() < 300000; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

std::string utf16(const std::string& s, bool big_endian) {
  std::string out = big_endian ? std::string("\xfe\xff") : std::string("\xff\xfe");
  for (char c : s) {
    if (big_endian) out.push_back('\0');
    out.push_back(c);
    if (!big_endian) out.push_back('\0');
  }
  return out;
}

std::string without_cr(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '\r') out.push_back(c);
  return out;
}

TEST_F(InputTest, Utf16AcrossBlocks) {
  for (bool be : {false, true}) {
    SCOPED_TRACE(be ? "big-endian" : "little-endian");
    std::string text = big_text();
    ASSERT_NE(open_main(dir.write(be ? "be.c" : "le.c", utf16(text, be))), nullptr);
    std::string got = read_all_text();
    EXPECT_EQ(got, without_cr(text) + "\n");
  }
}

TEST_F(InputTest, CrlfAcrossABlockBoundary) {
  // The CR is the last byte of the first block, its LF the first of the next.
  std::string text(kReadBlockSize - 1, 'x');
  text += "\r\nend\r\n";
  ASSERT_NE(open_main(dir.write("f.c", text)), nullptr);
  EXPECT_EQ(read_all_text(), std::string(kReadBlockSize - 1, 'x') + "\nend\n\n");
}

// The first character of a refilled block counts one column, like every
// other: a token right after the boundary (two kernel sources have one)
// was reported a column too far right.
TEST_F(InputTest, ColumnsRunOnAcrossABlockBoundary) {
  struct Case {
    int lead;          // characters of the line before "abcdefghij"
    std::string head;  // what fills the rest of the first block
  };
  const Case cases[] = {
      {5, std::string(kReadBlockSize - 5, ' ')},   // the line crosses the boundary
      {0, std::string(kReadBlockSize - 1, ' ') + "\n"},  // a line starts the second block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lead);
    std::string text = c.head + "abcdefghij\nk";
    ASSERT_NE(open_main(dir.write("f.c", text)), nullptr);
    int col_a = c.lead == 5 ? kReadBlockSize - 5 : 0;
    for (int c0 = next_char(); c0 != 'a'; c0 = next_char())
      if (c0 == '\n') lx_newline();
    EXPECT_EQ(lx_column, col_a + 1);
    for (char want = 'b'; want <= 'j'; ++want) {
      ASSERT_EQ(next_char(), want);
      EXPECT_EQ(lx_column, col_a + 1 + (want - 'a'));
    }
    ASSERT_EQ(next_char(), '\n');
    lx_newline();
    ASSERT_EQ(next_char(), 'k');
    EXPECT_EQ(lx_column, 1);
    input_reset();
  }
}

TEST_F(InputTest, PutBackReachesNineCharactersIntoThePreviousBlock) {
  std::string text;
  for (int i = 0; i < kReadBlockSize + 20; ++i) text.push_back(static_cast<char>('a' + i % 26));
  ASSERT_NE(open_main(dir.write("f.c", text)), nullptr);
  for (int i = 0; i < kReadBlockSize + 2; ++i) ASSERT_EQ(next_char(), text[i]);
  for (int i = 0; i < 20; ++i) unget_char();  // only 2 + 9 take effect
  for (int i = kReadBlockSize + 2 - 11; i < kReadBlockSize + 20; ++i) ASSERT_EQ(next_char(), text[i]);
}

TEST_F(InputTest, PutBackAfterAShortLastBlockStaysInsideIt) {
  // The second block holds 3 bytes; after the artificial LF only those 3
  // can be put back, never bytes of an older buffer.
  std::string text(kReadBlockSize, 'x');
  text += "abc";
  ASSERT_NE(open_main(dir.write("f.c", text)), nullptr);
  for (size_t i = 0; i < text.size(); ++i) ASSERT_EQ(next_char(), text[i]);
  EXPECT_EQ(next_char(), '\n');
  for (int i = 0; i < 10; ++i) unget_char();
  EXPECT_EQ(next_char(), 'a');
  EXPECT_EQ(next_char(), 'b');
  EXPECT_EQ(next_char(), 'c');
  EXPECT_EQ(next_char(), '\n');
}

TEST_F(InputTest, TextSourceEndsAndPutBackStopsAtItsStart) {
  push_text("xy");
  EXPECT_EQ(next_char(), 'x');
  unget_char();
  unget_char();  // refused: the start of the text
  EXPECT_EQ(next_char(), 'x');
  EXPECT_EQ(next_char(), 'y');
  EXPECT_EQ(next_char(), LX_EOI);
  unget_char();
  EXPECT_EQ(next_char(), LX_EOI);
}

TEST_F(InputTest, TextOverAFileGivesTheFileBack) {
  ASSERT_NE(open_main(dir.write("f.c", "ab\n")), nullptr);
  EXPECT_EQ(next_char(), 'a');
  push_text("XY\nZ");
  EXPECT_EQ(read_all_text().substr(0, 6), "XY\nZb\n");
}

TEST_F(InputTest, PositionIsRestoredWhenATextEnds) {
  ASSERT_NE(open_main(dir.write("f.c", "ab\n")), nullptr);
  EXPECT_EQ(next_char(), 'a');
  push_text("1\n2\n");
  EXPECT_EQ(next_char(), '1');
  EXPECT_EQ(next_char(), '\n');
  lx_newline();
  EXPECT_EQ(LineNumber, 2);
  EXPECT_EQ(next_char(), '2');
  EXPECT_EQ(next_char(), '\n');
  EXPECT_EQ(next_char(), 'b');  // back in the file, on its own line again
  EXPECT_EQ(LineNumber, 1);
  EXPECT_EQ(lx_column, 2);
}

TEST_F(InputTest, DirOfPath) {
  struct {
    const char* path;
    const char* dir;
  } cases[] = {{"", ""}, {"/", ""}, {"/x.c", ""}, {"x.c", "."}, {"a/b/c.h", "a/b"},
               {"/usr/include/", "/usr"}, {"a//", "."}};
  for (const auto& c : cases) {
    char* copy = pool_strdup(c.path);
    EXPECT_STREQ(dir_of_path(copy), c.dir) << c.path;
  }
}

}  // namespace
