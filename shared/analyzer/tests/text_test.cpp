// Text and path helpers.
#include <gtest/gtest.h>

#include <string>

#include "macro_rules.h"
#include "text.h"
#include "variant.h"

namespace {

#if defined(VELMOR_VARIANT_NOLK)
TEST(PathNormalizeTest, Table) {
  struct Case {
    const char* input;
    const char* normalized;
  };
  const Case cases[] = {
      {R"("c:\\dir\\sub\\")", "c:/dir/sub"},  // quoted, doubled backslashes, trailing backslash
      {R"(dir\sub\x.h)", "dir/sub/x.h"},
      {R"(a\\\b)", "a//b"},                      // a third backslash stays a separator
      {R"(a\\\\b)", "a//b"},
      {"/usr/include/", "/usr/include"},
      {"/usr/include//", "/usr/include/"},       // only one trailing slash goes
      {"/", ""},
      {"", ""},
      {R"("")", ""},
      {R"(")", ""},
      {R"("x.c)", "x.c"},                        // no closing quote
      {R"(x"y")", R"(x"y")"},                    // quotes inside are kept
      {R"("a b/")", "a b"},
      {"plain", "plain"},
  };
  for (const Case& c : cases) {
    std::string buffer = c.input;
    EXPECT_STREQ(path_normalize(buffer.data()), c.normalized) << "input " << c.input;
  }
  EXPECT_EQ(path_normalize(nullptr), nullptr);
}

#else
// The Java analyzer turns each backslash into one slash and keeps a trailing
// slash; only the quotes go.
TEST(PathNormalizeTest, Table) {
  struct Case {
    const char* input;
    const char* normalized;
  };
  const Case cases[] = {
      {R"("c:\\dir\\sub\\")", "c://dir//sub//"},  // quoted, doubled backslashes, trailing slash
      {R"(dir\sub\x.h)", "dir/sub/x.h"},
      {"/usr/include/", "/usr/include/"},
      {R"("x.c)", "x.c"},                         // a leading quote only
      {R"(x.c")", R"(x.c")"},                     // a trailing quote only: unchanged
      {R"(")", ""},                               // a lone quote
      {R"("")", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string buffer = c.input;
    EXPECT_STREQ(path_normalize(buffer.data()), c.normalized) << "input " << c.input;
  }
  EXPECT_EQ(path_normalize(nullptr), nullptr);
}
#endif

TEST(PathNormalizeTest, WorksInPlace) {
  char buffer[] = "\"a\\b\"";
  char* result = path_normalize(buffer);
  EXPECT_EQ(result, buffer + 1);
  EXPECT_STREQ(result, "a/b");
}

TEST(PathBasenameTest, Table) {
  struct Case {
    const char* path;
    const char* base;
  };
  const Case cases[] = {
      {"/usr/include/stdio.h", "stdio.h"}, {"x.c", "x.c"}, {"dir/", ""}, {"/", ""}, {"", ""},
  };
  for (const Case& c : cases) {
    std::string buffer = c.path;
    char* base = path_basename(buffer.data());
    EXPECT_STREQ(base, c.base);
    EXPECT_EQ(base, buffer.data() + (buffer.size() - std::string(c.base).size()));
  }
}

TEST(StrCaseTest, LowerUpperReplace) {
  char text[] = "Mixed_Case 09\xC4";
  str_lower(text);
  EXPECT_STREQ(text, "mixed_case 09\xC4");  // bytes above 127 untouched in the C locale
  str_upper(text);
  EXPECT_STREQ(text, "MIXED_CASE 09\xC4");
  str_replace_char(text, '_', '-');
  EXPECT_STREQ(text, "MIXED-CASE 09\xC4");
  char empty[] = "";
  str_lower(empty);
  str_replace_char(empty, 'a', 'b');
  EXPECT_STREQ(empty, "");
}

// Position markers: both numbers at least two digits, negative ones as 0,
// the longest (two ten-digit numbers) within the marker's room.
TEST(PositionMarkerTest, Table) {
  struct Case {
    int32_t column, line;
    const char* marker;
  };
  const Case cases[] = {
      {0, 0, "`00&00@"},
      {7, 3, "`07&03@"},
      {10, 99, "`10&99@"},
      {123, 4567, "`123&4567@"},
      {-5, -1, "`00&00@"},
      {2147483647, 2147483647, "`2147483647&2147483647@"},
  };
  for (const Case& c : cases) {
    char out[kPositionMarkerSize];
    int length = write_position_marker(out, c.column, c.line);
    EXPECT_STREQ(out, c.marker);
    EXPECT_EQ(length, static_cast<int>(std::string(c.marker).size())) << c.marker;
  }
}

}  // namespace
