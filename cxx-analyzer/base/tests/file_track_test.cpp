// Entering and leaving included files, line metrics, comments and literals.
#include <string>

#include "filedef.h"
#include "input_support.h"
#include "option_words.h"
#include "pool.h"
#include "recording_writer.h"
#include "token.h"
#include "token_codes.h"

namespace {

// A tiny scanner: blanks and comments as the real one treats them, every
// other character marks its line as code.
void scan_rest() {
  for (;;) {
    int c = next_char();
    if (c == LX_EOI) return;
    if (c == '\n') {
      lx_newline();
      continue;
    }
    if (c == '/') {
      int n = next_char();
      if (n == '*') {
        skipcomment();
        continue;
      }
      if (n == '/') {
        if (skipCPPcomment(0) == '\n') lx_newline();
        continue;
      }
      unget_char();
    }
    if (char_class(c) != CC_BLANK) line_has_code = 1;
  }
}

TEST_F(InputTest, LineMetrics) {
  struct {
    const char* text;
    int code, comment, lines;
  } rows[] = {
      {"a\nb\n", 2, 0, 3},
      {"a // c\n\n/* x\n y */ b\n", 2, 3, 5},
      {"/* a\n\n b */\n", 0, 3, 4},
      {"a\r\n/* c */\r\n", 1, 1, 3},
  };
  for (const auto& r : rows) {
    input_reset();
    ASSERT_NE(open_main(dir.write("m.c", r.text)), nullptr);
    scan_rest();
    EXPECT_EQ(lx_codelines, r.code) << r.text;
    EXPECT_EQ(lx_commentlines, r.comment) << r.text;
    EXPECT_EQ(LineNumber, r.lines) << r.text;
  }
}

TEST_F(InputTest, IncludedFileIsEnteredAndLeft) {
  std::string inc = dir.write("inc/a.h", "x\n");
  std::string main = dir.write("m.c", "1\n2\n");
  filedef* m = open_main(main);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(next_char(), '1');
  EXPECT_EQ(next_char(), '\n');
  lx_newline();
  lx_token.pos.line = 1;
  filedef* a = open_include(inc.c_str(), nullptr, nullptr, nullptr, 0, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(nestcount, 1);
  EXPECT_STREQ(WorkingDir, dir.join("inc").c_str());
  a->include_once = pool_strdup("A_H");
  EXPECT_EQ(read_all_text(), "x\n\n2\n\n");
  EXPECT_EQ(nestcount, -1);
  EXPECT_EQ(writer_calls,
            (std::vector<std::string>{
                "gen_file " + inc + " 'H'",
                "gen_endfile " + main + " 1 1 0 0",  // the main file becomes current
                "gen_include " + inc + " 1 2",
            }));
  EXPECT_EQ(a->noreopen, 2);  // every statement stood inside the guard
  EXPECT_EQ(lx_token.pos.file, m);
}

TEST_F(InputTest, IncludeListingAndUnclosedConditional) {
  std::string a = dir.write("a.h", "#include b\n");
  std::string b = dir.write("b.h", "b\n");
  ASSERT_NE(open_main(dir.write("m.c", "m\n")), nullptr);
  opt_pinclude = 1;
  ASSERT_NE(open_include(a.c_str(), nullptr, nullptr, nullptr, 0, 0), nullptr);
  ASSERT_NE(open_include(b.c_str(), nullptr, nullptr, nullptr, 0, 0), nullptr);
  EXPECT_EQ(file_on_stack(lx_filestack[2]), 1);
  nestlevel = 3;  // b.h leaves two conditionals open
  read_all_text();
  EXPECT_EQ(messages(), "  Including " + a + "\n    Including " + b +
                            "\n" + b + ", 2: error - missing #endif\n");
  EXPECT_EQ(nestlevel, -1);  // restored when the files ended
}

TEST_F(InputTest, CommentSkipping) {
  struct {
    int nestcom;
    const char* text;
    const char* rest;
  } rows[] = {
      {0, "a /* b /* c */ d */e\n", " d */e\n"},
      {1, "a /* b /* c */ d */e\n", "e\n"},
      {0, "x **/y\n", "y\n"},
  };
  for (const auto& r : rows) {
    input_reset();
    opt_nestcom = r.nestcom;
    push_text(std::string(r.text).substr(std::string(r.text).find('*') + 1));
    skipcomment();
    EXPECT_EQ(read_all_text(), r.rest) << r.text;
  }
  input_reset();
  push_text("never closed");
  skipcomment();
  EXPECT_EQ(messages(), "warning - premature end of file in C comment\n");
}

TEST_F(InputTest, LineCommentsAndMultiByteBackslash) {
  // A Shift-JIS character whose second byte is 0x5C does not continue the
  // comment, nor the skipped line.
  set_mb_table(CodePage::sjis);
  push_text("c \x83\x5c\nnext");
  EXPECT_EQ(skipCPPcomment(0), '\n');
  EXPECT_EQ(read_all_text(), "next");
  input_reset();
  push_text("x \x83\x5c\nnext");
  skipline();
  EXPECT_EQ(read_all_text(), "next");
  input_reset();
  set_mb_table(CodePage::utf8);
  push_text("a \\\nb\nnext");
  EXPECT_EQ(skipCPPcomment(0), '\n');
  EXPECT_EQ(read_all_text(), "next");
  input_reset();
  push_text("a \\\nb");
  EXPECT_EQ(skipCPPcomment(2), '\\');
  EXPECT_EQ(read_all_text(), "b");
}

TEST_F(InputTest, AsmMarkerCommentIsReadAgainFromItsBrace) {
  push_text("//Lag_asm_call=1 x {a} y\nz");
  EXPECT_EQ(skipCPPcomment(1), tok::TKN_ASM);
  EXPECT_EQ(read_all_text(), "{a} y\nz");
  input_reset();
  push_text("//Lag_asm_call=1 nobrace\nz");
  EXPECT_EQ(skipCPPcomment(1), tok::TKN_ASM);
  EXPECT_EQ(read_all_text(), "//Lag_asm_call=1 nobrace\nz");
}

TEST_F(InputTest, Skippers) {
  push_text("  /* c */ \t x");
  EXPECT_EQ(skip_blanks(next_char()), 'x');
  input_reset();
  push_text(" // c\nx");
  EXPECT_EQ(skip_blanks(next_char()), '\n');
  input_reset();
  push_text(" \n // c\n @@ /**/ x");
  int line = LineNumber;
  EXPECT_EQ(skip_blanks_at(next_char()), 'x');
  EXPECT_EQ(LineNumber, line + 2);
  input_reset();
  push_text(" \\\n  \\\r\n x \\y");
  EXPECT_EQ(skip_blanks_cont(next_char()), 'x');
  EXPECT_EQ(skip_blanks_cont(next_char()), '\\');
  EXPECT_EQ(next_char(), 'y');
  input_reset();
  push_text("a \"b\\\" // \" /* x\n */ c\nnext");
  skipline();
  EXPECT_EQ(read_all_text(), "next");
}

TEST_F(InputTest, SkiplineAtTheEndOfAnIncludedFile) {
  std::string a = dir.write("a.h", "x");
  ASSERT_NE(open_main(dir.write("m.c", "m\n")), nullptr);
  ASSERT_NE(open_include(a.c_str(), nullptr, nullptr, nullptr, 0, 0), nullptr);
  skipline();  // reads x and the artificial line end
  skipline();  // meets the end of the file
  EXPECT_EQ(messages(), a + ", 0: error - unexpected EOF while skipping text\n");
}

TEST_F(InputTest, LiteralSkipping) {
  struct {
    int quote;
    const char* text;
    int result;
    const char* rest;
    int lines;
  } rows[] = {
      {'"', "abc\" x", 'c', " x", 0},
      {'"', "\" x", '"', " x", 0},
      {'\'', "\\'' x", '\'', " x", 0},
      {'"', "a\\\"b\" x", 'b', " x", 0},
      {'"', "a\\\nb\" x", 'b', " x", 1},
      {'"', "ab", 0, "", 0},
  };
  for (const auto& r : rows) {
    input_reset();
    push_text(r.text);
    int line = LineNumber;
    EXPECT_EQ(lx_skip_literal(r.quote, nullptr, 0, 0), r.result) << r.text;
    EXPECT_EQ(LineNumber - line, r.lines) << r.text;
    EXPECT_EQ(read_all_text(), r.rest) << r.text;
  }
  input_reset();
  lx_linemode = 1;
  push_text("ab\ncd");
  EXPECT_EQ(lx_skip_literal('"', nullptr, 0, 0), 'b');
  EXPECT_EQ(next_char(), '\n');
  lx_linemode = 0;
}

}  // namespace
