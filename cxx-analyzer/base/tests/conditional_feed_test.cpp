// Conditional compilation through nolk-ppfeed's directive mode: a table of
// sources with the lines that are read, the messages (with their lines) and
// the omitted ranges reported to the metrics writer; then the nesting limit
// on both sides, and blocks left open at the end of an included file.
#include <string>
#include <vector>

#include "feed_support.h"

namespace {

// Feeds small C sources through run_feed and compares the returned text with what must be read,
// reported and skipped. One parameterized test takes its source and expected output from a table;
// the tests after it build their own files, for the nesting limit, for blocks left open in
// included files and for single directives. Source lines in the text carry file and line number,
// and without_writer_calls keeps just the writer calls a test names, so a wrong line count or a
// wrongly skipped branch shows up as a text difference.
struct CondRow {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // characters GoogleTest accepts there, such as letters and digits.
  const char* name;
  const char* source;    // t.c
  const char* expected;  // output lines, messages and "qcm_info1 Omitted" calls
};

class ConditionalTable : public ::testing::TestWithParam<CondRow> {
 protected:
  ScratchDir dir;
};

TEST_P(ConditionalTable, ReadsTheRightLines) {
  const CondRow& r = GetParam();
  FeedResult res = run_feed(dir, {{"t.c", r.source}}, {}, "t.c");
  // Error messages alone do not change the status: StrayElseAndEndif reports three errors and
  // still ends with 0.
  EXPECT_EQ(res.status, 0);
  // Naming qcm_info1 keeps its calls in the text. A row that lists none, such as
  // EmptyBlockOmitsNothing, thereby checks that no range was reported.
  EXPECT_EQ(without_writer_calls(res.out, {"qcm_info1"}), r.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ConditionalTable,
    ::testing::Values(
        CondRow{"Nested",
                "#if 1\n"
                "a\n"
                "#if 0\n"
                "b\n"
                "#else\n"
                "c\n"
                "#endif\n"
                "d\n"
                "#endif\n"
                "e\n",
                "t.c:2: a\n"
                "t.c:6: c\n"
                "t.c:8: d\n"
                "t.c:10: e\n"
                "writer: qcm_info1 Omitted 4:0 4:0 -\n"},
        CondRow{"FalseOuterSkipsNestedConditionals",
                "#if 0\n"
                "#if 1\n"
                "a\n"
                "#else\n"
                "b\n"
                "#endif\n"
                "#else\n"
                "c\n"
                "#endif\n",
                "t.c:8: c\n"
                "writer: qcm_info1 Omitted 2:0 6:0 -\n"},
        CondRow{"ElifChainReadsTheFirstTrueBranchOnly",
                "#if 0\n"
                "v\n"
                "#elif 0\n"
                "w\n"
                "#elif 1\n"
                "x\n"
                "#elif 1\n"
                "y\n"
                "#else\n"
                "z\n"
                "#endif\n"
                "after\n",
                "t.c:6: x\n"
                "t.c:12: after\n"
                "writer: qcm_info1 Omitted 2:0 4:0 -\n"
                "writer: qcm_info1 Omitted 8:0 10:0 -\n"},
        CondRow{"TrueIfSkipsEveryElif",
                "#if 1\n"
                "a\n"
                "#elif 1\n"
                "b\n"
                "#endif\n",
                "t.c:2: a\n"
                "writer: qcm_info1 Omitted 4:0 4:0 -\n"},
        CondRow{"IfdefAndIfndef",
                "#define D\n"
                "#ifdef D\n"
                "a\n"
                "#endif\n"
                "#ifndef D\n"
                "b\n"
                "#endif\n"
                "#ifdef U\n"
                "c\n"
                "#else\n"
                "d\n"
                "#endif\n",
                "t.c:3: a\n"
                "t.c:11: d\n"
                "writer: qcm_info1 Omitted 6:0 6:0 -\n"
                "writer: qcm_info1 Omitted 9:0 9:0 -\n"},
        CondRow{"UndefinedMacroIsFalse",
                "#define D\n"
                "#undef D\n"
                "#ifdef D\n"
                "a\n"
                "#endif\n"
                "b\n",
                "t.c:6: b\n"
                "writer: qcm_info1 Omitted 4:0 4:0 -\n"},
        CondRow{"BadDirectivesInsideASkippedBlockSayNothing",
                "#if 0\n"
                "#bogus\n"
                "#include <not-there.h>\n"
                "#error never\n"
                "#line\n"
                "#define\n"
                "#undef 1\n"
                "#pragma push_macro\n"
                "#int\n"
                "#\n"
                "#endif\n"
                "after\n",
                "t.c:12: after\n"
                "writer: qcm_info1 Omitted 2:0 10:0 -\n"},
        CondRow{"IllegalIfdef",
                "#ifdef 1\n"
                "a\n"
                "#endif\n"
                "b\n",
                "t.c, 1: warning - illegal #ifdef construction\n"
                "t.c:4: b\n"
                "writer: qcm_info1 Omitted 2:0 2:0 -\n"},
        CondRow{"StrayElseAndEndif",
                "#else\n"
                "#endif\n"
                "#elif 1\n"
                "a\n",
                "t.c, 1: error - #else without corresponding #if\n"
                "t.c, 2: error - #endif without corresponding #if\n"
                "t.c, 3: error - #elif without corresponding #if\n"
                "t.c:4: a\n"},
        CondRow{"StrayEndifLeavesTheLevelAlone",
                "#endif\n"
                "#if 0\n"
                "a\n"
                "#endif\n"
                "b\n",
                "t.c, 1: error - #endif without corresponding #if\n"
                "t.c:5: b\n"
                "writer: qcm_info1 Omitted 3:0 3:0 -\n"},
        CondRow{"SecondElseIsAnError",
                "#if 0\n"
                "a\n"
                "#else\n"
                "b\n"
                "#else\n"
                "c\n"
                "#elif 1\n"
                "d\n"
                "#endif\n",
                "t.c:4: b\n"
                "t.c, 5: error - #else without corresponding #if\n"
                "t.c:6: c\n"
                "t.c, 7: error - #elif without corresponding #if\n"
                "t.c:8: d\n"
                "writer: qcm_info1 Omitted 2:0 2:0 -\n"},
        CondRow{"SecondElseInsideASkippedBranchIsSkipped",
                "#if 1\n"
                "a\n"
                "#else\n"
                "b\n"
                "#else\n"
                "c\n"
                "#endif\n"
                "d\n",
                "t.c:2: a\n"
                "t.c:8: d\n"
                "writer: qcm_info1 Omitted 4:0 6:0 -\n"},
        CondRow{"EmptyBlockOmitsNothing",
                "#if 0\n"
                "#endif\n"
                "a\n",
                "t.c:3: a\n"},
        CondRow{"OmittedRangeExcludesTheDirectiveLines",
                "1\n2\n3\n4\n5\n6\n7\n8\n9\n"
                "#if 0\n"
                "11\n12\n13\n14\n15\n16\n17\n18\n19\n"
                "#endif\n"
                "21\n",
                "t.c:1: 1\nt.c:2: 2\nt.c:3: 3\nt.c:4: 4\nt.c:5: 5\nt.c:6: 6\nt.c:7: 7\nt.c:8: 8\n"
                "t.c:9: 9\n"
                "t.c:21: 21\n"
                "writer: qcm_info1 Omitted 11:0 19:0 -\n"},
        CondRow{"CommentsAndBlanksBeforeTheHash",
                "  /* c */ #if 0\n"
                "a\n"
                "   # endif /* x */\n"
                "b\n",
                "t.c:4: b\n"
                "writer: qcm_info1 Omitted 2:0 2:0 -\n"},
        CondRow{"IfExpressionErrorsAreReportedAtTheDirective",
                "a\n"
                "#if (1\n"
                "b\n"
                "#endif\n"
                "#if 1 +\n"
                "c\n"
                "#endif\n",
                "t.c:1: a\n"
                "t.c, 2: error - ) missing\n"
                "t.c:3: b\n"
                "t.c, 5: error - integer missing\n"
                "t.c:6: c\n"},
        CondRow{"UnterminatedIfInTheMainFile",
                "#if 0\n"
                "a\n",
                "t.c, 3: error - missing #endif\n"
                "writer: qcm_info1 Omitted 2:0 2:0 -\n"},
        CondRow{"MacrosInIfLines",
                "#define A 2\n"
                "#define E\n"
                "#if A == 2 && defined(A) && defined A && !defined B\n"
                "a\n"
                "#endif\n"
                "#if E\n"
                "e\n"
                "#endif\n"
                "#if 0\n"
                "#elif A - 2\n"
                "x\n"
                "#elif A\n"
                "y\n"
                "#endif\n",
                "t.c:4: a\n"
                "t.c:7: e\n"
                "t.c:13: y\n"
                "writer: qcm_info1 Omitted 10:0 11:0 -\n"},
        // A directive between the lines of a macro call in an #elif runs;
        // it may not take away the body of the macro being called.
        CondRow{"DirectiveInsideTheArgumentsOfAnElifMacro",
                "#define F(x) x\n"
                "#if 0\n"
                "a\n"
                "#elif F(\n"
                "#undef F\n"
                "1)\n"
                "b\n"
                "#endif\n"
                "#ifdef F\n"
                "c\n"
                "#endif\n",
                "t.c, 4: warning - macro F in use, directive ignored\n"
                "t.c:7: b\n"
                "t.c:10: c\n"
                "writer: qcm_info1 Omitted 3:0 3:0 -\n"},
        CondRow{"AsmBlocks",
                "#asm\n"
                "mov ax, bx\n"
                "#endasm\n"
                "a\n"
                "#asm(\"x\")\n"
                "b\n",
                "t.c:4: a\n"
                "t.c:6: b\n"
                "writer: qcm_info1 Omitted 2:0 2:0 -\n"},
        CondRow{"PragmaAsmBlock",
                "#pragma asm\n"
                "mov ax, bx\n"
                "# pragma  endasm\n"
                "a\n",
                "t.c:4: a\n"}),
    [](const ::testing::TestParamInfo<CondRow>& info) { return std::string(info.param.name); });

// 256 levels (0 to 255) are fine; opening one more ends the run.
TEST(ConditionalLimit, TwoHundredFiftySixLevelsAreTheLimit) {
  std::string ok, too_deep;
  for (int i = 0; i < 256; ++i) ok += "#if 1\n";
  ok += "deep\n";
  // Closes all 256 levels; one #endif fewer would add a missing #endif error to the output.
  for (int i = 0; i < 256; ++i) ok += "#endif\n";
  for (int i = 0; i < 257; ++i) too_deep += "#if 1\n";
  too_deep += "deep\n";

  ScratchDir dir;
  FeedResult fine = run_feed(dir, {{"ok.c", ok}}, {}, "ok.c");
  EXPECT_EQ(fine.status, 0);
  EXPECT_EQ(without_writer_calls(fine.out), "ok.c:257: deep\n");

  FeedResult fatal = run_feed(dir, {{"deep.c", too_deep}}, {}, "deep.c");
  EXPECT_EQ(fatal.status, 1);
  // The message carries the line of the 257th #if, and nothing follows it, not even a missing
  // #endif for the levels still open.
  EXPECT_EQ(without_writer_calls(fatal.out),
            "deep.c, 257: fatal error -- too many nested #if/#ifdef/#ifndef\n");
}

// A block left open at the end of an included file is reported there, and
// the includer goes on with its next line: the skipping of an #if 0, a
// skipped #else branch, a comment and an #asm block ends with the file.
TEST(ConditionalInHeader, UnterminatedBlocksEndWithTheirFile) {
  ScratchDir dir;
  FeedResult r = run_feed(dir,
                          {{"t.c",
                            "#include \"if0.h\"\n"
                            "after if0\n"
                            "#include \"else.h\"\n"
                            "after else\n"
                            "#include \"comment.h\"\n"
                            "after comment\n"
                            "#include \"asm.h\"\n"
                            "after asm\n"
                            "#include \"open.h\"\n"
                            "after open\n"
                            "#endif\n"},
                           {"if0.h", "#if 0\nx\n"},
                           {"else.h", "#if 1\ny\n#else\nz\n"},
                           {"comment.h", "c1\n/* never closed\nc3\n"},
                           {"asm.h", "#asm\nnop\n"},
                           {"open.h", "#if 1\nw\n"}},
                          {}, "t.c");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(without_writer_calls(r.out),
            "if0.h, 3: error - missing #endif\n"
            "t.c:2: after if0\n"
            "else.h:2: y\n"
            "else.h, 5: error - missing #endif\n"
            "t.c:4: after else\n"
            "comment.h:1: c1\n"
            "comment.h, 2: error - unexpected EOF\n"
            "t.c:6: after comment\n"
            "asm.h, 1: error - unexpected EOF\n"
            "t.c:8: after asm\n"
            "open.h:2: w\n"
            "open.h, 3: error - missing #endif\n"
            "t.c:10: after open\n"
            "t.c, 11: error - #endif without corresponding #if\n");
}

// Malformed directives whose token already consumed the line end do not
// count it again: the lines after them keep their physical numbers.
TEST(DirectiveLines, MalformedDirectivesCountTheirLineOnce) {
  ScratchDir dir;
  // Directives stand on the odd lines and each even line holds its own number as text, so a line
  // end counted twice shows as a mismatch such as t.c:5: 4.
  FeedResult r = run_feed(dir,
                          {{"t.c",
                            "#undef\n"
                            "2\n"
                            "#line\n"
                            "4\n"
                            "#define\n"
                            "6\n"
                            "#pragma\n"
                            "8\n"
                            "#pragma push_macro\n"
                            "10\n"
                            "#pragma push_macro(\n"
                            "12\n"
                            "#pragma pop_macro(\"\n"
                            "14\n"
                            "#\n"
                            "16\n"
                            "#\"text\n"
                            "18\n"
                            "# 5 \"other.c\"\n"
                            "20\n"
                            "#line 7\n"
                            "22\n"
                            "#int x\n"
                            "24\n"
                            "#anything at all\n"
                            "26\n"}},
                          {}, "t.c");
  EXPECT_EQ(without_writer_calls(r.out),
            "t.c, 1: error - illegal #undef construction\n"
            "t.c:2: 2\n"
            "t.c, 3: error - #line without linenumber\n"
            "t.c:4: 4\n"
            "t.c, 5: error - #define: illegal macro name\n"
            "t.c:6: 6\n"
            "t.c:8: 8\n"
            "t.c, 9: warning - incorrect #pragma push_macro ignored\n"
            "t.c:10: 10\n"
            "t.c, 11: warning - #pragma push_macro ignored because name not found\n"
            "t.c:12: 12\n"
            "t.c, 13: error - newline in string\n"
            "t.c:14: 14\n"
            "t.c:16: 16\n"
            "t.c, 17: error - newline in string\n"
            "t.c, 17: error - illegal # line\n"
            "t.c:18: 18\n"
            "t.c:20: 20\n"
            "t.c:22: 22\n"
            "t.c, 23: warning - int: unknown control\n"
            "t.c:24: 24\n"
            "t.c:26: 26\n");
}

// The #error text is printed as it stands, conversions and all; a line
// continuation goes on with the next line, any other backslash is dropped
// with the character after it.
TEST(DirectiveLines, ErrorTextIsLiteral) {
  ScratchDir dir;
  FeedResult r = run_feed(dir,
                          {{"t.c",
                            "#error bad %s%n %d thing\n"
                            "#error  two \\\n"
                            "lines\\x end\n"
                            "#error\n"
                            "after\n"}},
                          {}, "t.c");
  EXPECT_EQ(without_writer_calls(r.out),
            "t.c, 1: error - bad %s%n %d thing\n"
            "t.c, 2: error - two lines end\n"
            "t.c, 4: error - \n"
            "t.c:5: after\n");
}

// Of a very long #error or #pragma cmdflag line the first 1,023 characters
// count; the rest is skipped with the line.
TEST(DirectiveLines, LongLinesAreCut) {
  std::string long_text(1100, 'e');
  // This option alone takes 7 + 1,100 = 1,107 characters, which puts the -DLOST written after it
  // beyond the cut.
  std::string long_value = "-DLONG=" + std::string(1100, '7');
  ScratchDir dir;
  FeedResult r = run_feed(dir,
                          {{"t.c", "#error " + long_text + "\n#pragma cmdflag " + long_value +
                                       " -DLOST\n#ifdef LOST\nlost\n#endif\nend\n"}},
                          {"-pdefine"}, "t.c");
  // The listing shows just 60 of the sevens, so it proves that LONG was defined, not how long its
  // value is; the missing LOST shows the cut. The number 6 on the last line shows that each long
  // line was counted once.
  EXPECT_EQ(without_writer_calls(r.out),
            "t.c, 1: error - " + long_text.substr(0, 1023) + "\n" +
                "        #define LONG " + std::string(60, '7') + "\n" +
                "t.c:6: end\n");
}

// #byte declares an int variable in the dialect of -ccs; elsewhere it is an
// unknown control.
TEST(DirectiveLines, ByteDeclaresAVariable) {
  ScratchDir dir;
  FeedResult ccs = run_feed(dir, {{"t.c", "#byte flag\nend\n"}}, {"-ccs"}, "t.c");
  // The declaration reaches the writer as a gen_def call, which has to be named here to stay in
  // the text.
  EXPECT_EQ(without_writer_calls(ccs.out, {"gen_def"}), "t.c:2: end\nwriter: gen_def flag - \n");
  FeedResult plain = run_feed(dir, {{"t.c", "#byte flag\nend\n"}}, {}, "t.c");
  // Naming gen_def matters here too, although none is expected: otherwise a wrongly declared
  // variable would be filtered out and go unnoticed.
  EXPECT_EQ(without_writer_calls(plain.out, {"gen_def"}),
            "t.c, 1: warning - byte: unknown control\nt.c:2: end\n");
}

// The rest of a #pragma analyze line is source text; other pragmas leave
// nothing behind.
TEST(DirectiveLines, PragmaAnalyzeKeepsTheRestOfItsLine) {
  ScratchDir dir;
  FeedResult r = run_feed(dir,
                          {{"t.c",
                            "#pragma analyze int x;\n"
                            "#pragma warning(disable: 4996) int y;\n"
                            "#pragma inline_asm(f)\n"
                            "z\n"}},
                          {}, "t.c");
  EXPECT_EQ(without_writer_calls(r.out), "t.c:1: int x;\nt.c:4: z\n");
}

}  // namespace
