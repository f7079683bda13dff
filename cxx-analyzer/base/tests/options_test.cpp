// Tests of the option and definition routines that the black-box tests
// cannot reach or see: the word splitter, the file classification, the
// replacement-text reader's paste marks, the four statistics forms and the
// option words a `#pragma cmdflag` line may not use.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command_file.h"
#include "input.h"
#include "macro_def.h"
#include "option_words.h"
#include "options.h"
#include "pool.h"
#include "run_stats.h"
#include "split_args.h"
#include "stats.h"
#include "streams.h"
#include "symtab.h"
#include "token.h"

namespace {

// Checks option handling by calling the routines directly and comparing their results, the globals
// they set and the messages they write. The routines share global state, so the fixture resets
// input, pool, symbol table and flags before a test and sends messages to a temporary file.
// messages() reads that file back, and body() runs one replacement text through define_from_text.
// Tests of the splitter, the file kinds and the text comparison do without the fixture and are
// driven by tables of cases.
class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input_reset();
    pool_release();
    st_init();
    msg = tmpfile();
    glbMsgFile = msg;
    glbMsgLevel = 2;
    glbMsgMarker = false;
    MaintMask = 0;
    LanguageFlags = 0;
    lx_token = TokenRecord{};
    opt_first_pass = 0;
  }
  void TearDown() override {
    input_reset();
    // Messages go back to stdout before the temporary file is closed, so glbMsgFile is not left
    // pointing at a closed stream.
    glbMsgFile = stdout;
    glbMsgLevel = 1;
    LanguageFlags = 0;
    fclose(msg);
  }
  std::string messages() {
    // A stream that was just written must be flushed or repositioned before it is read. The loop
    // below then reads up to the end of the file, which lets later messages be appended. The
    // result therefore holds all messages since SetUp, not just the new ones.
    fflush(msg);
    std::string text;
    rewind(msg);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, msg)) > 0) text.append(buf, n);
    return text;
  }
  // The stored text of a definition read with define_from_text.
  std::string body(const std::vector<const char*>& formal_names, const char* text,
                   uint32_t* nosubst) {
    // A definition without formals passes a null list, not an empty one.
    PoolList* formals = nullptr;
    if (!formal_names.empty()) {
      formals = static_cast<PoolList*>(pool_alloc(sizeof(PoolList)));
      for (const char* f : formal_names) lst_append(formals, pool_strdup(f));
    }
    // Starting at -1 makes a length that was not filled in fail the check below. That check also
    // shows that the stored text is terminated and has no NUL inside it.
    int length = -1;
    char* stored = define_from_text(text, formals, &length, nosubst);
    EXPECT_EQ(length, static_cast<int>(std::string(stored).size()));
    return std::string(stored, static_cast<size_t>(length));
  }

  FILE* msg = nullptr;
};

TEST(SplitArgs, SplitsAtWhiteSpaceAndGroupsQuotedWords) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // Inside quotes a backslash before a quote is dropped and the quote kept; outside quotes both
  // characters stay. A closing quote ends the word even without a blank, so "a b"c gives two
  // words. Empty quotes give an empty word, and a missing closing quote takes the rest of the
  // line.
  const Case cases[] = {
      {"", {}},
      {"  a  b\tc \r", {"a", "b", "c"}},
      {"'a b' \"c d\"", {"a b", "c d"}},
      {"\"a\\\"b\" 'it\\'s'", {"a\"b", "it's"}},
      {"'' \"\"", {"", ""}},
      {"a\\b c\\\"", {"a\\b", "c\\\""}},
      {"\"unterminated rest", {"unterminated rest"}},
      {"\"a b\"c", {"a b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    char** words = nullptr;
    int count = split_args(c.line, &words);
    // The count includes the program name in words[0], so an empty line gives 1. ASSERT stops the
    // test before the loop could index past the words returned.
    ASSERT_EQ(count, static_cast<int>(c.words.size()) + 1);
    EXPECT_STREQ(words[0], "velmor-nolk");
    for (size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(words[i + 1], c.words[i]);
    free_args(words, count);
  }
}

TEST(FileKinds, ClassifyByTheTextAfterTheLastDot) {
  struct Case {
    const char* name;
    bool plainc;
    int cpp, c, binary;
  };
  // The comparison respects case: a.C is C but not C++, a.CC is both, and x.DLL is no binary. C++
  // names count as C files too, and LF_PLAINC takes away just the C++ answer. An empty ending, as
  // in "a.", counts as C, while a name without a dot does not. Binary inputs are also C files, of
  // kind 1 for dll and exe and kind 2 for tlb and olb.
  const Case cases[] = {
      {"a.c", false, 0, 1, 0},        {"a.cpp", false, 1, 1, 0},     {"a.hxx", false, 1, 1, 0},
      {"a.C", false, 0, 1, 0},        {"a.CC", false, 1, 1, 0},      {"a.h", false, 0, 1, 0},
      {"a.cpp", true, 0, 1, 0},       {"a.o", false, 0, 0, 0},       {"a.a", false, 0, 0, 0},
      {"a.obj", false, 0, 0, 0},      {"a.lib", false, 0, 0, 0},     {"a.", false, 0, 1, 0},
      {"noext", false, 0, 0, 0},      {"./noext", false, 0, 0, 0},   {"x.dll", false, 0, 1, 1},
      {"x.exe", false, 0, 1, 1},      {"x.tlb", false, 0, 1, 2},     {"x.olb", false, 0, 1, 2},
      {"x.DLL", false, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LanguageFlags = c.plainc ? static_cast<uint32_t>(LF_PLAINC) : 0u;
    EXPECT_EQ(is_cpp_file(c.name), c.cpp);
    EXPECT_EQ(is_c_file(c.name), c.c);
    EXPECT_EQ(binary_input_kind(c.name), c.binary);
  }
  // This test has no fixture to reset the flags, so it clears them itself.
  LanguageFlags = 0;
}

TEST(MacroTextEqual, IgnoresBlanksAndTabsAtBothEnds) {
  struct Case {
    const char* a;
    const char* b;
    int equal;
  };
  // Blanks inside the text count, so "a b" differs from "a  b". A line end or the continuation
  // mark 0x1A at the end is not trimmed.
  const Case cases[] = {
      {"1", " 1 ", 1},       {"\t a b", "a b\t", 1}, {"a b", "a  b", 0}, {"1", "2", 0},
      {"", "  ", 1},         {"a", "ab", 0},         {"ab", "a", 0},     {"a\n", "a", 0},
      {"x\x1A", "x", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "|" + c.b);
    EXPECT_EQ(macro_text_equal(c.a, c.b), c.equal);
    // The swapped call shows that the result does not depend on which text is the longer one.
    EXPECT_EQ(macro_text_equal(c.b, c.a), c.equal);
  }
}

TEST_F(OptionsTest, ReplacementTextsMarkTheFormalsThatArePasted) {
  struct Case {
    std::vector<const char*> formals;
    const char* text;
    uint32_t lang;
    std::string stored;
    uint32_t nosubst;
  };
  // In the stored text a formal is the byte 0x01 followed by its position from 1, so y in {x, y}
  // becomes 0x01 0x02. Bit 0 of nosubst belongs to the first formal: in "x ## y" x is marked and y
  // is not, which gives 0x1. In the last row each stray 0x01 turns into a blank. The literal
  // "a\x1A" "b" is written in two pieces because the hex escape would otherwise take in the b.
  const Case cases[] = {
      // The left operand of ## is marked; the right one only after a non-formal.
      {{"x", "y"}, "x ## y", 0, "\x01\x01 ## \x01\x02", 0x1},
      {{"y"}, "a ## y", 0, "a ## \x01\x01", 0x1},
      // After 0x the pasted argument is wanted expanded (a digit string).
      {{"n"}, "0x##n", 0, "0x##\x01\x01", 0},
      {{"a"}, "12##a", 0, "12##\x01\x01", 0},
      // A formal before # is marked; the operand of a single # is not.
      {{"x", "y"}, "x #y", 0, "\x01\x01 #\x01\x02", 0x1},
      {{"y"}, "#y", 0, "#\x01\x01", 0},
      // Without formals ## pastes nothing and is dropped.
      {{}, "a ## b", 0, "a  b", 0},
      // A comment is a blank; under K&R rules it pastes its neighbours.
      {{}, "a/* c */b", 0, "a b", 0},
      {{"a", "b"}, "a/**/b", LF_KR, std::string("\x01\x01##\x01\x02"), 0},
      // A line comment ends the text; a continuation is stored as 0x1A.
      {{}, "a // rest", 0, "a ", 0},
      {{}, "a\\\nb", 0, "a\x1A" "b", 0},
      // Literals are copied with their escapes.
      {{"s"}, "\"s\\\"q\" s", 0, "\"s\\\"q\" \x01\x01", 0},
      // The text ends where the option text ends, a line end included.
      {{}, "1\n2", 0, "1", 0},
      // A reference marker met in the input is no reference.
      {{"x"}, "\x01\x01 \"\x01\"", 0, "   \" \"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LanguageFlags = c.lang;
    // A seed that no row expects shows that nosubst is written even when the result is 0.
    uint32_t nosubst = 0xdead;
    EXPECT_EQ(body(c.formals, c.text, &nosubst), c.stored);
    EXPECT_EQ(nosubst, c.nosubst);
  }
}

TEST_F(OptionsTest, APragmaMayNotChangeTheProcess) {
  // The process id keeps test runs at the same time from using the same file, whose absence is
  // checked below.
  std::string out_file = "/tmp/velmor-nolk-cmdflag-" + std::to_string(getpid()) + ".vdb";
  char cwd_before[1024];
  ASSERT_TRUE(getcwd(cwd_before, sizeof cwd_before));
  opt_genvdb = 0;
  glbIncludes = nullptr;
  glbIncludeInsertPoint = nullptr;
  // Refused and permitted options are mixed on one line, so a refusal must not stop the options
  // after it. "-genvdb =x" is two words: the first is accepted and the second refused.
  std::string line = "-h -o" + out_file +
                     " -msgm.txt -cwd/ -cmmd x -maint3 -genvdbdir -genvdb =x -msrcf.c -DY=3 -Iinc -warn3";
  do_cmdflag(line.c_str());
  std::string m = messages();
  for (const char* refused : {"-h", "-msgm.txt", "-cwd/", "-cmmd", "-maint3", "-genvdbdir", "=x", "-msrcf.c"})
    EXPECT_NE(m.find(std::string("warning - option ") + refused + " ignored in #pragma cmdflag"),
              std::string::npos)
        << refused << "\n" << m;
  // The output option is checked apart from the list because its name is built at run time. The
  // access call then shows that the file was not created either.
  EXPECT_NE(m.find("warning - option -o" + out_file + " ignored in #pragma cmdflag"), std::string::npos);
  EXPECT_EQ(access(out_file.c_str(), F_OK), -1);
  char cwd_after[1024];
  ASSERT_TRUE(getcwd(cwd_after, sizeof cwd_after));
  EXPECT_STREQ(cwd_after, cwd_before);
  EXPECT_EQ(MaintMask, 0u);
  EXPECT_EQ(opt_restricted, 0);
  // What a source may set is set.
  EXPECT_EQ(opt_genvdb, 1);
  EXPECT_EQ(glbMsgLevel, 3);
  defn* y = st_get_macro("Y", 0);
  ASSERT_NE(y, nullptr);
  EXPECT_STREQ(y->body->text, "3");
  // The list was emptied before the call, so its last entry can only come from -Iinc.
  ASSERT_NE(glbIncludes, nullptr);
  EXPECT_STREQ(glbIncludes->last->value.as<const char>(), "inc");
  // SetUp and TearDown do not touch opt_genvdb, so it is put back here.
  opt_genvdb = 0;
  glbMsgLevel = 2;
}

TEST_F(OptionsTest, APragmaDefinitionEndsWithItsOwnText) {
  // The line after the pragma is still to be read when the option runs.
  char rest[] = "rest of the line\n";
  // The size leaves out the terminating NUL, so that byte does not become part of the input.
  InsertText(rest, static_cast<int>(sizeof rest - 1));
  // The value of W opens a quote that is not closed. Reading it must stop at the end of the
  // option's own text and not run on into the pending input.
  do_cmdflag("-DZ=1 -DW=\"a b");
  defn* z = st_get_macro("Z", 0);
  ASSERT_NE(z, nullptr);
  EXPECT_STREQ(z->body->text, "1");
  defn* w = st_get_macro("W", 0);
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w->body->text, "\"a");  // the blank ends the word
  std::string read;
  // Reading to the end shows that the definitions neither took characters from the pending line
  // nor left any of their own in front of it.
  for (int c = next_char(); c != LX_EOI; c = next_char()) read += static_cast<char>(c);
  EXPECT_EQ(read, "rest of the line\n");
}

TEST_F(OptionsTest, StatisticsComeInFourForms) {
  // The statistics are global, so they are saved here and restored after the last check.
  AnalysisStatistics saved = glbStatistics;
  int saved_pstats = opt_pstats;
  struct Case {
    int64_t lines;
    int32_t seconds;
    bool extended;
    const char* text;
  };
  // The number of lines decides the form: at 1234 lines the counts are printed in full, at 100001
  // they are rounded to thousands, so 3456 gives 3K, 7890 gives 8K and 12500 gives 13K. The rate
  // is lines per second in thousands: 250600 lines in 2 seconds give 125. Zero seconds count as
  // one, so 1234 lines give 1. A file name that is not set prints as "-".
  const Case cases[] = {
      {1234, 0, false,
       "\nAnalysis Statistics:\n"
       "    2 source files, 3456 includes, 1234 lines processed, 7890 file searches\n"
       "    4 errors, 5 warnings, 6 symbols skipped\n"
       "    0 seconds total time, 0 seconds max time for -, 1 K lines per second\n"},
      {250600, 2, false,
       "\nAnalysis Statistics:\n"
       "    2 source files, 3K includes, 251K lines processed, 8K file searches\n"
       "    4 errors, 5 warnings, 6 symbols skipped\n"
       "    2 seconds total time, 0 seconds max time for -, 125 K lines per second\n"},
      {1234, 0, true,
       "\nAnalysis Statistics:\n"
       "    2 source files, 3456 includes, 1234 lines processed, 7890 file searches\n"
       "    12500 total symbols, 1499 max symbols in a compilation (big.c), 7 max hash length for "
       "globals (-)\n"
       "    4 errors, 5 warnings, 6 symbols skipped\n"
       "    0 seconds total time, 0 seconds max time for -, 1 K lines per second\n"},
      {100001, 0, true,
       "\nAnalysis Statistics:\n"
       "    2 source files, 3K includes, 100K lines processed, 8K file searches\n"
       "    13K total symbols, 1K max symbols in a compilation (big.c), 7 max hash length for "
       "globals (-)\n"
       "    4 errors, 5 warnings, 6 symbols skipped\n"
       "    0 seconds total time, 0 seconds max time for -, 100 K lines per second\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    glbStatistics = AnalysisStatistics{};
    glbMessageCounts = MessageCounts{};
    glbStatistics.source_files = 2;
    glbStatistics.includes = 3456;
    glbStatistics.lines_processed = c.lines;
    glbStatistics.file_searches = 7890;
    glbStatistics.total_symbols = 12500;
    glbStatistics.max_symbols = 1499;
    glbStatistics.max_symbols_file = "big.c";
    glbStatistics.max_hash_length = 7;
    glbMessageCounts.errors = 4;
    glbMessageCounts.warnings = 5;
    glbMessageCounts.symbols_skipped = 6;
    glbStatistics.total_seconds = c.seconds;
    // Bit 28 of MaintMask asks for the extended form. opt_pstats is off in those rows, which shows
    // that either switch alone is enough to print.
    MaintMask = c.extended ? 1u << 28 : 0;
    opt_pstats = c.extended ? 0 : 1;
    // The result is dropped; the call leaves the file position at the end, so ftell gives the
    // offset where this row's report will begin.
    messages();
    long start = ftell(msg);
    print_run_statistics();
    std::string all = messages();
    // messages() returns the reports of earlier rows too, so they are cut off before the
    // comparison.
    EXPECT_EQ(all.substr(static_cast<size_t>(start)), c.text);
  }
  MaintMask = 0;
  opt_pstats = 0;
  size_t before = messages().size();
  print_run_statistics();
  EXPECT_EQ(messages().size(), before);  // neither switch: nothing
  glbStatistics = saved;
  opt_pstats = saved_pstats;
}

}  // namespace
