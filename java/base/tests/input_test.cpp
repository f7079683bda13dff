// The reader of velmor-java in the process: blocks and their boundary, CR LF,
// pushing back across a refill, the extra line end, NUL bytes; the skippers;
// and the #define cases read through the directive dispatcher.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "capture.h"
#include "file_track.h"
#include "input.h"
#include "java_runner.h"
#include "preprocess_runner.h"
#include "reader_fixture.h"
#include "keywords.h"
#include "macro_def.h"
#include "options.h"
#include "pp_lex.h"
#include "recording_writer.h"
#include "run_state.h"
#include "source_files.h"
#include "seams.h"
#include "symtab.h"

namespace {

using namespace jv;

using namespace jv_test;

TEST_F(Input, LineEndsAndTheExtraLineEnd) {
  struct Case {
    std::string text;
    // Holds everything up to the end of input, including the line ends the reader adds itself.
    std::string read;
    int lines;  // the line after the last
  };
  const std::vector<Case> cases = {
      {"", "\n", 1},                       // an empty file: only the extra line end, no line
      {"a\nb\n", "a\nb\n\n", 3},           // ends with a line end: no second one
      {"a\nb", "a\nb\n\n", 3},             // the last line gets one
      {"a\r\nb\r\n", "a\nb\n\n", 3},       // CR LF reads as LF
      {"a\rb\n", "a\rb\n\n", 2},           // a CR alone stays
      {std::string("a\0b\n", 4), std::string("a\0b\n\n", 5), 2},  // a NUL of the data
  };
  for (const Case& c : cases) {
    ASSERT_NE(open(c.text), nullptr);
    EXPECT_EQ(read_all(), c.read) << testing::PrintToString(c.text);
    EXPECT_EQ(lx_pos.line, c.lines) << testing::PrintToString(c.text);
    // The extra line end comes once; after it the reader gives the end of input.
    EXPECT_EQ(lx_getc(), kEndOfInput);
  }
}

TEST_F(Input, CrLfAndLfFilesGiveTheSameLines) {
  const std::string lf =
      "// comment\n/* two\n lines */\n#define A \\\n  1\n#if A\n\"s\"\n#endif\n#error HERE\n";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  TreeRun a = run_tree(scratch, {{"lf.java", lf}}, {"lf.java"});
  TreeRun b = run_tree(scratch, {{"crlf.java", crlf}}, {"crlf.java"});
  EXPECT_EQ(lines_with(a.out, "HERE"), std::vector<std::string>{"lf.java, 9: error - HERE"}) << a.out;
  EXPECT_EQ(lines_with(b.out, "HERE"), std::vector<std::string>{"crlf.java, 9: error - HERE"}) << b.out;
}

TEST_F(Input, CrLfSplitAcrossTheBlockBoundary) {
  // With kBlockData - 1 letters the CR is the last byte of the first block and the LF the first
  // byte of the second. The reader has to look into the next block before it can tell whether the
  // CR belongs to a line end.
  std::string text(kBlockData - 1, 'a');
  text += "\r\nxyz\r\n";
  ASSERT_NE(open(text), nullptr);
  std::string got = read_all();
  EXPECT_EQ(got, std::string(kBlockData - 1, 'a') + "\nxyz\n\n");
  EXPECT_EQ(lx_pos.line, 3);
}

TEST_F(Input, PushBackAcrossTheBlockBoundary) {
  std::string text;
  // The letters cycle, so neighbours differ and a position that is off by one shows as a wrong
  // character.
  for (int i = 0; i < kBlockData + 10; i++) text += static_cast<char>('a' + i % 26);
  ASSERT_NE(open(text), nullptr);
  // Stops one short of the block's end, so that the next three reads straddle the boundary.
  for (int i = 0; i < kBlockData - 1; i++) lx_getc();
  // The last character of the block and the first two of the next.
  int a = lx_getc(), b = lx_getc(), c = lx_getc();
  EXPECT_EQ(a, text[kBlockData - 1]);
  EXPECT_EQ(b, text[kBlockData]);
  EXPECT_EQ(c, text[kBlockData + 1]);
  // The first two calls return to the start of the second block and the third steps back into the
  // first. The tail of the old block therefore has to survive the refill.
  lx_ungetc();
  lx_ungetc();
  lx_ungetc();
  EXPECT_EQ(lx_getc(), a);
  EXPECT_EQ(lx_getc(), b);
  EXPECT_EQ(lx_getc(), c);
}

TEST_F(Input, AByte253IsDataAtABlockEnd) {
  std::string text(kBlockData - 1, 'a');
  // The byte takes the last place of the block, where it must not be mistaken for a mark of the
  // block's end.
  text += '\xfd';
  ASSERT_NE(open(text), nullptr);
  std::string got = read_all();
  // The block of data, the line end that completes the last line, and the extra one.
  ASSERT_EQ(got.size(), static_cast<size_t>(kBlockData + 2));
  // char may be signed, and 0xfd would then compare as a negative number.
  EXPECT_EQ(static_cast<unsigned char>(got[kBlockData - 1]), 0xfdu);
  EXPECT_EQ(got.substr(kBlockData), "\n\n");
}

TEST_F(Input, SkippersAndComments) {
  StreamCapture capture;
  // The calls below walk through this one text in order, each starting where the one before
  // stopped, so none can be moved or dropped alone. The skippers take a character already read and
  // return the first one they do not skip, which is then read too.
  ASSERT_NE(open("  /* c */ x // line \\\ny\n/* a /* b */ z\n'q\\'' r \"s\\\"\" t\n/* end"), nullptr);
  EXPECT_EQ(skip_blanks(lx_getc()), 'x');
  EXPECT_EQ(skip_blanks(lx_getc()), '\n');  // the line comment ends with its line; no continuation
  // skip_blanks hands the line end back instead of passing it, so the caller has to count the
  // line.
  lx_newline();
  EXPECT_EQ(lx_getc(), 'y');
  EXPECT_EQ(skip_blanks_nl(lx_getc()), 'z');  // over the line end and a comment that does not nest
  EXPECT_EQ(skip_blanks(lx_getc()), '\n');
  lx_newline();
  EXPECT_EQ(lx_getc(), '\'');
  // The opening quote is already read. The escaped quote does not end the literal; the one after
  // it does and is returned.
  EXPECT_EQ(lx_skip_literal('\''), '\'');
  EXPECT_EQ(skip_blanks(lx_getc()), 'r');
  EXPECT_EQ(skip_blanks(lx_getc()), '"');
  EXPECT_EQ(lx_skip_literal('"'), '"');
  EXPECT_EQ(skip_blanks(lx_getc()), 't');
  skipline();
  // Four line ends are behind: two counted by lx_newline, one by skip_blanks_nl and one by
  // skipline, so 1 + 4 = 5.
  EXPECT_EQ(lx_pos.line, 5);
  EXPECT_EQ(skip_blanks(lx_getc()), kEndOfInput);  // the comment runs to the end of the input
  EXPECT_NE(capture.text().find("premature end of file in C comment"), std::string::npos);
}

TEST_F(Input, NestedCommentsWithTheOption) {
  ASSERT_NE(open("/* a /* b */ c */x"), nullptr);
  glbOpt.nestcom = true;
  EXPECT_EQ(skip_blanks(lx_getc()), 'x');
  glbOpt.nestcom = false;
}

TEST_F(Input, ContinuationInBlankSkipping) {
  ASSERT_NE(open(" \\\n  \\x"), nullptr);
  // A backslash before a line end is skipped together with it and moves the line to 2. The second
  // backslash has an x after it, so it is returned as an ordinary character.
  EXPECT_EQ(skip_blanks_cont(lx_getc()), '\\');
  EXPECT_EQ(lx_pos.line, 2);
  EXPECT_EQ(lx_getc(), 'x');
}

TEST_F(Input, DirectoryOfAPath) {
  struct Case {
    const char* path;
    const char* dir;
  };
  // A name without a slash lies in ".", but an empty path stays empty. The slash at the end of
  // "/x/y/" does not separate a name: y is the last part, and the result is "/x".
  for (const Case& c : {Case{"a/b/c.java", "a/b"}, Case{"c.java", "."}, Case{"/c.java", ""}, Case{"", ""},
                        Case{"/x/y/", "/x"}}) {
    char copy[64];
    // The function gets a writable copy, not the literal; a new row has to fit in the 64 bytes
    // with its terminator.
    std::strcpy(copy, c.path);
    EXPECT_STREQ(dir_of_path(copy), c.dir) << c.path;
  }
}

TEST_F(Input, InsertedTextIsReadBeforeTheFile) {
  ASSERT_NE(open("ab"), nullptr);
  EXPECT_EQ(lx_getc(), 'a');
  char text[] = "XY";
  // Taken after a is read, so it is the column of the last character that came from the file.
  int column = lx_pos.column;
  InsertText(text, 2);
  EXPECT_EQ(lx_getc(), 'X');
  EXPECT_EQ(lx_getc(), 'Y');
  EXPECT_EQ(lx_pos.column, column);  // columns stand still in macro text
  EXPECT_EQ(lx_getc(), 'b');
}

// ---- #define through the dispatcher ----

TEST_F(Directives, DefineFormalLists) {
  struct Case {
    const char* line;
    const char* name;
    // A macro without a parameter list has -1, which keeps it apart from B(), whose empty list
    // gives 0. The variable part counts as a formal: F(a, rest...) has 2.
    int nformals;  // -9: not defined
    bool variadic;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"#define A 1", "A", -1, false, ""},
      {"#define B() 1", "B", 0, false, ""},
      {"#define C(x, y) x", "C", 2, false, ""},
      {"#define D(x, x) x", "D", 2, false, "warning - formal parameter \"x\" already used"},
      {"#define E(...) 1", "E", 1, true, ""},
      {"#define F(a, rest...) 1", "F", 2, true, ""},
      {"#define G(1) 1", "G", -9, false, "error - #define: bad formal parameter"},
      {"#define H(a.) 1", "H", -9, false, "error - #define: bad formal parameter, found illegal dot"},
      {"#define I(a b) 1", "I", -9, false, "error - #define: bad formal parameter list"},
      {"#define J(a", "J", -9, false, "error - #define: bad formal parameter list"},
      {"#define K( a , \\\n b ) a", "K", 2, false, ""},
  };
  for (const Case& c : cases) {
    std::string out = run(std::string(c.line) + "\n#error NEXT\n");
    // The rows use different names, so a body found here cannot be left over from an earlier row.
    const MacroBody* b = body(c.name);
    if (c.nformals == -9) {
      EXPECT_EQ(b, nullptr) << c.line;
    } else {
      // The checks below read through b, so a missing definition has to end the test here.
      ASSERT_NE(b, nullptr) << c.line;
      EXPECT_EQ(b->nformals, c.nformals) << c.line;
      EXPECT_EQ((b->flags & MB_VARIADIC) != 0, c.variadic) << c.line;
    }
    // An empty message means that the output is not checked for one, not that nothing was printed.
    if (*c.message != '\0') {
      EXPECT_NE(out.find(c.message), std::string::npos) << c.line << "\n" << out;
    }
    // The line after the definition is read as its own line.
    EXPECT_NE(out.find("error - NEXT"), std::string::npos) << c.line << "\n" << out;
  }
}

TEST_F(Directives, DefineBodiesAndNosubstMasks) {
  struct Case {
    const char* line;
    const char* name;
    std::string text;
    uint32_t nosubst;
  };
  // In the stored text a formal is the byte 1 followed by its number counted from 1, so y in P(x,
  // y) is \x01\x02. A byte 1 in the source (row X) becomes a blank and cannot pass for such a
  // mark. Formals inside string literals stay as written, and a comment or a continuation leaves
  // one blank. In nosubst bit 0 belongs to the first formal: R gives 1 for x, Q gives 2 for y.
  const std::vector<Case> cases = {
      {"#define S(x) #x", "S", "#\x01\x01", 0},
      {"#define P(x, y) x ## y", "P", "\x01\x01 ## \x01\x02", 1},
      {"#define Q(x, y) ##y x", "Q", "##\x01\x02 \x01\x01", 2},
      {"#define R(x, y) x#y", "R", "\x01\x01#\x01\x02", 1},
      {"#define T(x) \"x\\\"x\" x", "T", "\"x\\\"x\" \x01\x01", 0},
      {"#define U(x) a/* c */b // d", "U", "a b ", 0},
      {"#define V(x) one \\\n two", "V", "one   two", 0},
      {"#define W(s) \"h\xc3\xa9\x80\x81\" s", "W", "\"h\xc3\xa9\x80\x81\" \x01\x01", 0},
      {"#define X(s) a\x01s", "X", "a \x01\x01", 0},
      {"#define Y", "Y", "", 0},
  };
  for (const Case& c : cases) {
    std::string out = run(std::string(c.line) + "\n");
    const MacroBody* b = body(c.name);
    ASSERT_NE(b, nullptr) << c.line << "\n" << out;
    // The body is taken by its length, so bytes after a wrong length would show up.
    EXPECT_EQ(std::string(b->text, static_cast<size_t>(b->length)), c.text) << c.line;
    EXPECT_EQ(b->nosubst, c.nosubst) << c.line;
  }
}

TEST_F(Directives, RedefinitionEqualUpToBlanksChangesNothing) {
  run("#define M  1 + 2 \n");
  const MacroBody* first = body("M");
  ASSERT_NE(first, nullptr);
  run("#define M 1 + 2\n");
  // The same pointer, not just the same text: the first body is kept when only the amount of
  // blanks differs.
  EXPECT_EQ(body("M"), first);
  run("#define M 3\n");
  ASSERT_NE(body("M"), nullptr);
  EXPECT_STREQ(body("M")->text, "3");
}

TEST_F(Directives, WriterCallsOfDefinitionsAndReferences) {
  // Testing or undefining a name is a reference too. The first #undef finds A and records a
  // reference; the second finds it gone and records a reference to an undefined macro, as #ifndef
  // does for B.
  run("#define A 1\n#ifdef A\n#endif\n#ifndef B\n#endif\n#undef A\n#undef A\n");
  std::vector<std::string> calls;
  // Each call is cut at its second blank, which leaves the function and the macro name and drops
  // positions and other arguments.
  for (const std::string& call : java_writer_calls)
    if (call.find("macro") != std::string::npos) calls.push_back(call.substr(0, call.find(' ', call.find(' ') + 1)));
  EXPECT_EQ(calls, (std::vector<std::string>{"gen_macrodef A", "gen_macroref A", "gen_undefmacroref B", "gen_macroref A",
                                             "gen_undefmacroref A"}));
}

}  // namespace
