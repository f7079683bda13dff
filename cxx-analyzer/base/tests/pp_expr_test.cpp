// #if expressions without macros: one table of {expression, value, the
// messages it draws}, then the tokenizer's literal forms.
#include <string>

#include "char_tables.h"
#include "input_support.h"
#include "pp_lex.h"

namespace {

// Feeds directive text to the #if evaluator and the tokenizer and compares values, tokens and
// messages. Each row of the table is pushed as one line, evaluated by ifexpr and checked against
// its expected result and exact message text. The later tests look at what a single value cannot
// show: where reading resumes after an error, the nesting limit, the signedness of results and the
// literal forms. In these tests messages() yields what was reported since the previous call.
struct ExprRow {
  const char* expr;
  // The truth of the expression as 0 or 1, not its number: "1 ? 2 : 0" gives 1.
  int value;
  const char* messages;
};

class IfTable : public InputTest, public ::testing::WithParamInterface<ExprRow> {};

TEST_P(IfTable, Evaluates) {
  const ExprRow& r = GetParam();
  // The line end is added here because it ends the directive; rows for unfinished expressions rely
  // on reaching it.
  push_text(std::string(r.expr) + "\n");
  EXPECT_EQ(ifexpr(), r.value) << r.expr;
  EXPECT_EQ(messages(), r.messages) << r.expr;
}

// Rows that may surprise: both sides of && are evaluated, so "0 && 1/0" still reports the
// division. A shift count is taken modulo 256, so 1 << 64 is 0 but 1 << 256 is 1. 'ab' is 97 * 256
// + 98 = 24930. Remainder by zero keeps the left operand, and the smallest 64-bit value divided by
// -1 gives itself. Tests are named by row index, so a row inserted in the middle renames those
// after it.
INSTANTIATE_TEST_SUITE_P(
    Rows, IfTable,
    ::testing::Values(
        ExprRow{"UNDEFINED_NAME", 0, ""},
        ExprRow{"0x10 == 16", 1, ""},
        ExprRow{"010 == 8", 1, ""},
        ExprRow{"09 == 9", 1, ""},
        ExprRow{"0XfF == 255 && 1UL == 1 && 2lu == 2 && 3i64 == 3", 1, ""},
        ExprRow{"-1 < 0u", 1, ""},
        ExprRow{"0u - 1u > 0u", 1, ""},
        ExprRow{"0u - 1u > 0", 0, ""},
        ExprRow{"-1u < 0", 1, ""},
        ExprRow{"1 << 64", 0, ""},
        ExprRow{"1 << 256", 1, ""},
        ExprRow{"-8 >> 1 == -4 && -1 >> 99 == -1 && 0x8000000000000000u >> 63u == 1", 1, ""},
        ExprRow{"0 && 1/0", 0, "error - / by 0\n"},
        ExprRow{"7 % 0 == 7", 1, "error - % by 0\n"},
        ExprRow{"'ab' == 24930", 1, ""},
        ExprRow{"'\\377' == -1 && '\\n' == 10 && L'a' == 97", 1, ""},
        ExprRow{"'abcde'", 1, "error - character constant too long\n"},
        ExprRow{"'' == 0", 1, "error - character constant too short\n"},
        ExprRow{"'a", 1, "error - newline in character constant\n"},
        ExprRow{"(1", 1, "error - ) missing\n"},
        ExprRow{"1 2", 1, "error - integer deleted\n"},
        ExprRow{"(1 2)", 1, "error - integer deleted\n"},
        ExprRow{")", 0, "error - ) deleted\nerror - integer missing\n"},
        ExprRow{"1 +", 1, "error - integer missing\n"},
        ExprRow{"!", 1, "error - integer missing\n"},
        ExprRow{"1 ? 2", 1, "error - : missing\n"},
        ExprRow{"1 ? 2 : 0", 1, ""},
        ExprRow{"0 ? 2 : 0", 0, ""},
        ExprRow{"0 ? 1 : 0 ? 1 : 3", 1, ""},
        ExprRow{"(1, 0)", 0, ""},
        ExprRow{"1 ; 2", 1, "error - unexpected char ;\nerror - integer deleted\n"},
        ExprRow{"1 = 1", 1, "error - illegal character\nerror - integer deleted\n"},
        ExprRow{"\"s\" 1", 1, "error - string deleted\n"},
        ExprRow{"sizeof(int) == 4", 1,
                "information - sizeof/offsetof in preprocessor directive\n"},
        ExprRow{"9223372036854775807 + 1 < 0", 1, ""},
        ExprRow{"(-9223372036854775807 - 1) / -1 == (-9223372036854775807 - 1)", 1, ""},
        ExprRow{"(-9223372036854775807 - 1) % -1 == 0", 1, ""},
        ExprRow{"-7 / 2 == -3 && -7 % 2 == -1 && 7u / 2u == 3", 1, ""},
        ExprRow{"~0u == 0xffffffffffffffff && !0 == 1", 1, ""},
        ExprRow{"'\\1\\2\\3\\4\\5' != 0", 1, "error - character constant too long\n"},
        ExprRow{"1 /* comment */ + // rest\n", 1, "error - integer missing\n"},
        ExprRow{"1 \\\n + 1 == 2", 1, ""}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

TEST_F(InputTest, AMissingTokenSkipsTheLineAndTheNextLineIsRead) {
  // The junk words must not draw messages of their own: the one error skips the rest of the line.
  push_text("1 ? 2 junk junk\nnext\n");
  ifexpr();
  EXPECT_EQ(messages(), "error - : missing\n");
  DirectiveToken t;
  EXPECT_STREQ(pp_get_ident(&t, 0), "next");
}

TEST_F(InputTest, NestingIsLimited) {
  // Tries the deepest nesting that is accepted and one level more. In both cases the next line
  // must still be readable, so the error path has to consume the whole directive.
  for (int depth : {kMaxIfNesting, kMaxIfNesting + 1}) {
    std::string parens = std::string(depth, '(') + "1" + std::string(depth, ')') + "\nnext\n";
    push_text(parens);
    int value = ifexpr();
    if (depth == kMaxIfNesting) {
      EXPECT_EQ(value, 1);
    }
    EXPECT_EQ(messages(), depth > kMaxIfNesting ? "error - #if expression too deeply nested\n" : "");
    DirectiveToken t;
    EXPECT_STREQ(pp_get_ident(&t, 0), "next");
    input_reset();
  }
  std::string minus;
  // The blanks keep the signs apart as separate tokens. Unary operators count towards the limit as
  // parentheses do, and an expression that exceeds it here evaluates to 0.
  for (int i = 0; i < 1000; ++i) minus += "- ";
  push_text(minus + "1\n");
  EXPECT_EQ(ifexpr(), 0);
  EXPECT_EQ(messages(), "error - #if expression too deeply nested\n");
}

TEST_F(InputTest, EvalBinopKindsAndShifts) {
  // The result stays unsigned only while both operands are: 5 + 1 gives an unsigned 6, and times a
  // signed 2 gives a signed 12. This is why "-1 < 0u" is true in the table. A comparison gives an
  // unsigned 0 or 1 even for signed operands, and unary minus makes its result signed.
  PPValue v{PPV_UNSIGNED, 5};
  eval_binop(&v, '+', PPValue{PPV_UNSIGNED, 1});
  EXPECT_EQ(v.kind, PPV_UNSIGNED);
  eval_binop(&v, '*', PPValue{PPV_SIGNED, 2});
  EXPECT_EQ(v.kind, PPV_SIGNED);
  EXPECT_EQ(v.value, 12);
  eval_binop(&v, PP_EQ, PPValue{PPV_SIGNED, 12});
  EXPECT_EQ(v.kind, PPV_UNSIGNED);
  EXPECT_EQ(v.value, 1);
  PPValue u{PPV_UNSIGNED, 3};
  eval_unop('-', &u);
  EXPECT_EQ(u.kind, PPV_SIGNED);
  EXPECT_EQ(u.value, -3);
  // A smaller rank binds tighter, from * at 3 to the comma at 15.
  EXPECT_EQ(op_rank('*'), 3);
  EXPECT_EQ(op_rank(PP_OROR), 12);
  EXPECT_EQ(op_rank(','), 15);
  EXPECT_STREQ(pp_token_name(PP_INTEGER), "integer");
  EXPECT_STREQ(pp_token_name(')'), ")");
  EXPECT_STREQ(pp_token_name(-1), "bad token");
}

// Literal forms of the tokenizer.
TEST_F(InputTest, StringsAndFileSpecifiers) {
  DirectiveToken t;
  push_text("\"a\\\"b\" x\n");
  EXPECT_EQ(pp_scan(&t, 0), PP_STRING);
  // The quotes are removed from the text but the escape is kept as written.
  EXPECT_STREQ(t.text, "a\\\"b");
  EXPECT_STREQ(pp_get_ident(&t, 0), "x");
  input_reset();

  // From a file the backslash stays in the name; from an inserted text it is
  // dropped.
  pp_include_name = 1;
  // With pp_include_name set, < opens a file name and the token's text is what stands between the
  // angle brackets.
  ASSERT_NE(open_main(dir.write("inc.c", "<a\\b.h>\n")), nullptr);
  EXPECT_EQ(pp_scan(&t, 0), PP_FILESPEC);
  EXPECT_STREQ(t.text, "a\\b.h");
  input_reset();
  push_text("<a\\b.h>\n");
  EXPECT_EQ(pp_scan(&t, 0), PP_FILESPEC);
  EXPECT_STREQ(t.text, "ab.h");
  pp_include_name = 0;
  EXPECT_EQ(messages(), "");
}

TEST_F(InputTest, UnterminatedLiteralsEndTheLineOnce) {
  DirectiveToken t;
  push_text("\"abc\nnext\n");
  EXPECT_EQ(pp_scan(&t, 0), PP_STRING);
  // The string stops before the line end and leaves it to be read as its own token. Without that
  // the next line would be taken for part of this directive.
  EXPECT_EQ(pp_scan(&t, 0), PP_EOL);
  EXPECT_STREQ(pp_get_ident(&t, 0), "next");
  EXPECT_EQ(messages(), "error - newline in string\n");
}

// Under a code page other than UTF-8 a byte from 0x80 is no character of a
// directive; under UTF-8 it begins a name.
TEST_F(InputTest, OddCharactersInDirectives) {
  DirectiveToken t;
  set_mb_table(CodePage::ascii);
  // The three odd characters are skipped with a message each until the name x is found.
  // Unprintable bytes are shown in octal, so 0xe9 appears as \351.
  push_text("# \x01 \xe9 \\ x\n");
  EXPECT_STREQ(pp_get_ident(&t, 0), "x");
  EXPECT_EQ(messages(),
            "error - unexpected char \\001\nwarning - non-ascii '\\351' read\n"
            "error - unexpected char \\\n");
  set_mb_table(CodePage::utf8);
  // The byte 0xe9 followed by x is no complete UTF-8 sequence, yet it is accepted as the start of
  // a name without a message.
  push_text("# \xe9x\n");
  EXPECT_STREQ(pp_get_ident(&t, 0), "\xe9x");
  EXPECT_EQ(messages(), "");
}

}  // namespace
