// #define as the directive reads it: the stored replacement texts and
// no-substitution masks of the paste and stringize cases, formal lists,
// redefinitions, and definitions refused while the expander uses a body.
#include <string>

#include "directives.h"
#include "input_support.h"
#include "macro_def.h"
#include "option_words.h"
#include "pool.h"
#include "recording_writer.h"
#include "symtab.h"

namespace {

// A stored text made readable: a formal reference as a backquote and its
// index, a line continuation as "^Z".
std::string shown(const char* text) {
  std::string s;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == MB_FORMAL_REF && p[1]) {
      s += "`" + std::to_string(static_cast<unsigned char>(*++p));
    } else if (*p == MB_CONTINUATION) {
      s += "^Z";
    } else {
      s += *p;
    }
  }
  return s;
}

class DefineTest : public InputTest {
 protected:
  // Runs #define on `line` (the text after the directive name) and returns
  // the definition of `name` afterwards.
  defn* define(const std::string& line, const char* name) {
    push_text(line + "\n");
    do_define(0);
    return st_get_macro(name, 4);
  }
  // The rest of the input after the definition.
  std::string rest() { return read_all_text(); }
};

struct BodyRow {
  const char* line;  // after "#define "
  const char* name;
  const char* text;  // shown()
  uint32_t nosubst;
  int nformals;
};

class BodyTable : public DefineTest, public ::testing::WithParamInterface<BodyRow> {};

TEST_P(BodyTable, StoresTextAndMask) {
  const BodyRow& r = GetParam();
  LanguageFlags = 0;
  defn* d = define(r.line, r.name);
  ASSERT_TRUE(d && d->body) << r.line;
  EXPECT_EQ(shown(d->body->text), r.text) << r.line;
  EXPECT_EQ(d->body->nosubst, r.nosubst) << r.line;
  EXPECT_EQ(d->body->nformals, r.nformals) << r.line;
  EXPECT_EQ(messages(), "") << r.line;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BodyTable,
    ::testing::Values(
        // x ## y: the left formal is pasted unexpanded, the right one is not marked.
        BodyRow{"P(x, y) x ## y", "P", "`1 ## `2", 0x1, 2},
        // A ## after a plain name marks the formal that follows.
        BodyRow{"Q(y) a ## y", "Q", "a ## `1", 0x1, 1},
        BodyRow{"Y(n) y##n", "Y", "y##`1", 0x1, 1},
        // After a number (0x## or digits ##) the formal's argument is expanded.
        BodyRow{"H(n) 0x##n", "H", "0x##`1", 0x0, 1},
        BodyRow{"N(n) 12##n", "N", "12##`1", 0x0, 1},
        // A formal before '#' is marked; the operand of a single '#' is not.
        BodyRow{"S(x, y) x #y", "S", "`1 #`2", 0x1, 2},
        BodyRow{"T(x) #x", "T", "#`1", 0x0, 1},
        BodyRow{"CAT3(a, b, c) a ## b ## c", "CAT3", "`1 ## `2 ## `3", 0x3, 3},
        // Without formals "##" has nothing to paste and is dropped.
        BodyRow{"AB a ## b", "AB", "a  b", 0x0, -1},
        BodyRow{"HASH a # b", "HASH", "a # b", 0x0, -1},
        // Comments: a block comment is one blank, a line comment ends the text.
        BodyRow{"C1 x /* c */ y", "C1", "x   y", 0x0, -1},
        BodyRow{"C2(a) a/**/b", "C2", "`1 b", 0x0, 1},
        BodyRow{"C3 x // gone", "C3", "x ", 0x0, -1},
        // Literals are copied as they stand, '#' and formal names included.
        BodyRow{"L(x) \"#x\" x 'x'", "L", "\"#x\" `1 'x'", 0x0, 1},
        // A single quote between digits separates digits.
        BodyRow{"K 1'000 + 0xFF'FF", "K", "1'000 + 0xFF'FF", 0x0, -1},
        // The marks count directly after the name only.
        BodyRow{"OBJ (x) x", "OBJ", "(x) x", 0x0, -1},
        BodyRow{"E()", "E", "", 0x0, 0},
        BodyRow{"V(...) f(__VA_ARGS__)", "V", "f(`1)", 0x0, 1},
        BodyRow{"W(args...) g(args)", "W", "g(`1)", 0x0, 1},
        BodyRow{"X1(a, __args__) a __args__", "X1", "`1 `2", 0x0, 2}),
    [](const ::testing::TestParamInfo<BodyRow>& info) { return std::string(info.param.name); });

TEST_F(DefineTest, KAndRCommentPastes) {
  LanguageFlags = LF_KR;
  defn* d = define("CAT(a,b) a/**/b", "CAT");
  EXPECT_EQ(shown(d->body->text), "`1##`2");
  EXPECT_EQ(d->body->nosubst, 0u);
}

TEST_F(DefineTest, FlagsOfTheMarksAfterTheName) {
  defn* v = define("V(...) x", "V");
  defn* w = define("W(args...) x", "W");
  defn* a = define("A(x, __args__) x", "A");
  defn* imm = define("IMM` fixed", "IMM");
  defn* fol = define("FOL?(int) f", "FOL");
  EXPECT_TRUE(v->body->flags & MB_VARIADIC);
  EXPECT_TRUE(w->body->flags & MB_VARIADIC);
  EXPECT_TRUE(a->body->flags & MB_VARIADIC);
  EXPECT_TRUE(imm->body->flags & MB_IMMUTABLE);
  EXPECT_EQ(shown(imm->body->text), "fixed");
  ASSERT_NE(fol->body->follow, nullptr);
  EXPECT_STREQ(fol->body->follow, "(int)");
  EXPECT_EQ(shown(fol->body->text), "f");
}

// A text continued over three lines keeps two continuation marks, counts
// its three lines and is reported at the line of the name.
TEST_F(DefineTest, ContinuationLines) {
  LineNumber = 10;
  defn* d = define("L a \\\n b \\\n c", "L");
  EXPECT_EQ(shown(d->body->text), "a ^Z b ^Z c");
  EXPECT_EQ(LineNumber, 13);
  EXPECT_EQ(writer_calls_named("gen_macrodef"), std::vector<std::string>{"gen_macrodef L 10"});
}

// A digit separator starts no character literal: the next line is not
// swallowed, and the line count is right.
TEST_F(DefineTest, DigitSeparatorKeepsTheNextLine) {
  LineNumber = 1;
  push_text("K 1'000\nnext'line\n");
  do_define(0);
  EXPECT_EQ(LineNumber, 2);
  EXPECT_EQ(rest(), "next'line\n");
}

TEST_F(DefineTest, FormalListErrors) {
  defn* z = define("Z(a, a) a", "Z");
  EXPECT_EQ(z->body->nformals, 2);
  EXPECT_EQ(messages(), "warning - formal parameter \"a\" already used\n");

  defn* dot = define("D(a.) a", "D");
  EXPECT_EQ(dot->body->nformals, 0);
  EXPECT_EQ(shown(dot->body->text), "a");
  EXPECT_EQ(messages(), "error - #define: bad formal parameter, found illegal dot\n");

  defn* bad = define("B(1) x", "B");
  EXPECT_EQ(bad->body->nformals, 0);
  EXPECT_EQ(messages(), "error - #define: bad formal parameter\n");

  defn* semi = define("S(a; b) a b", "S");
  EXPECT_EQ(semi->body->nformals, 1);
  // Reading goes on after the character that stopped the list.
  EXPECT_EQ(shown(semi->body->text), "b) `1 b");
  EXPECT_EQ(messages(), "error - #define: bad formal parameter list\n");

  EXPECT_EQ(define("(x) y", "x"), nullptr);
  EXPECT_EQ(messages(), "error - #define: illegal macro name\n");
}

// A formal list broken off at the line end gives an empty text; the next
// line stays in the input and the line count is right.
TEST_F(DefineTest, FormalListBrokenAtTheLineEnd) {
  LineNumber = 1;
  push_text("G(a\nnext line\n");
  do_define(0);
  defn* g = st_get_macro("G", 4);
  ASSERT_TRUE(g && g->body);
  EXPECT_EQ(g->body->nformals, 1);
  EXPECT_EQ(shown(g->body->text), "");
  EXPECT_EQ(messages(), "error - #define: bad formal parameter list\n");
  EXPECT_EQ(LineNumber, 2);
  EXPECT_EQ(rest(), "next line\n");
}

// Reference indexes are one byte: a 256th formal is an error and the
// definition keeps the first 255 and its text.
TEST_F(DefineTest, AtMost255Formals) {
  std::string line = "M(";
  for (int i = 1; i <= 256; ++i) line += (i > 1 ? ", p" : "p") + std::to_string(i);
  line += ") p1 p255 p256";
  defn* m = define(line, "M");
  ASSERT_TRUE(m && m->body);
  EXPECT_EQ(m->body->nformals, 255);
  EXPECT_EQ(shown(m->body->text), "`1 `255 p256");
  EXPECT_EQ(messages(), "error - #define: bad formal parameter list\n");
}

TEST_F(DefineTest, Redefinitions) {
  define("X 1", "X");
  define("X  1  ", "X");
  EXPECT_EQ(messages(), "");
  defn* x = define("X 2", "X");
  EXPECT_EQ(messages(), "information - redefines \"X\"\n");
  EXPECT_EQ(shown(x->body->text), "2");
}

TEST_F(DefineTest, ImmutableMacroKeepsItsText) {
  macro_def(pool_strdup("__attribute__"), pool_strdup(""), 1, 0, MB_IMMUTABLE, 0, nullptr);
  defn* a = define("__attribute__(a, b) x", "__attribute__");
  EXPECT_EQ(messages(), "information - redefines \"__attribute__\"\n");
  EXPECT_EQ(shown(a->body->text), "");
  EXPECT_EQ(a->body->nformals, 2);
  define("__attribute__(a, b)", "__attribute__");
  EXPECT_EQ(messages(), "");
}

// While the expander reads a body (its expansion is on the input stack, or
// the arguments of a call are being collected), #undef, a different
// redefinition and #pragma pop_macro leave it alone.
TEST_F(DefineTest, BodyInUseIsLeftAlone) {
  for (uint8_t busy : {MB_DISABLED, MB_COLLECTING}) {
    defn* m = define("M 1", "M");
    MacroBody* body = m->body;
    body->flags |= busy;

    push_text("M\n");
    do_undef();
    EXPECT_EQ(m->body, body);
    EXPECT_EQ(messages(), "warning - macro M in use, directive ignored\n");

    define("M 2", "M");
    EXPECT_EQ(shown(m->body->text), "1");
    EXPECT_EQ(messages(), "warning - macro M in use, directive ignored\n");

    define("M 1", "M");  // the same text changes nothing
    EXPECT_EQ(messages(), "");

    push_text("push_macro(\"M\")\n");
    do_pragma();
    push_text("pop_macro(\"M\")\n");
    do_pragma();
    EXPECT_EQ(m->body, body);
    EXPECT_EQ(messages(), "warning - macro M in use, directive ignored\n");

    body->flags &= static_cast<uint8_t>(~busy);
    push_text("M\n");
    do_undef();
    EXPECT_EQ(m->body, nullptr);
    EXPECT_EQ(messages(), "");
  }
}

TEST_F(DefineTest, PushAndPopMacro) {
  define("M 1", "M");
  push_text("push_macro(\"M\")\n");
  do_pragma();
  define("M 2", "M");
  push_text("pop_macro(\"M\")\n");
  do_pragma();
  defn* m = st_get_macro("M", 0);
  ASSERT_TRUE(m && m->body);
  EXPECT_EQ(shown(m->body->text), "1");
  messages();
  EXPECT_EQ(writer_calls_named("gen_macrouse"),
            (std::vector<std::string>{"gen_macrouse M 0:0 3", "gen_macrouse M 0:0 3"}));
}

}  // namespace
