// Messages of velmor-java: the three message kinds at the current token,
// utlInformation, msg_syntax's near forms, and the one-step-late syntax-error
// reporter with its skipped-token extent.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "capture.h"
#include "messages.h"
#include "recording_writer.h"
#include "symtab.h"
#include "token.h"

namespace {

using namespace jv;

void set_token(int code, const char* text, filedef* file, int line, int column = 4) {
  // The whole record is cleared first, so nothing of the previous token can leak into a message.
  lx_token = TokenRecord{};
  lx_token.code = code;
  std::snprintf(lx_token.text, sizeof lx_token.text, "%s", text);
  lx_token.pos = SourcePos{file, line, column};
}

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_messages();
    yy_clear_pending();
    java_writer_calls_clear();
    file = st_add_file("A.java");
    set_token(';', "", file, 12);
  }
  // The token is cleared as well, so it no longer points to this test's file.
  void TearDown() override { reset_messages(); lx_token = TokenRecord{}; }
  filedef* file = nullptr;
  // text() returns what was written since the last call to it; the tests rely on this when they
  // compare one message at a time.
  StreamCapture out;
};

TEST_F(MessagesTest, KindsWithAndWithoutMarkerAndFile) {
  struct Case {
    bool marker;
    bool has_file;
    int level;
    const char* error;
    const char* warning;
  };
  // Level 1 prints errors only and level 2 warnings too. Without a file the line number is dropped
  // along with the name.
  const Case cases[] = {
      {false, true, 1, "A.java, 12: error - bad x\n", ""},
      {true, true, 1, "velmor: A.java, 12: error - bad x\n", ""},
      {false, false, 1, "error - bad x\n", ""},
      {true, false, 1, "velmor: error - bad x\n", ""},
      {false, true, 2, "A.java, 12: error - bad x\n", "A.java, 12: warning - odd 7\n"},
      {true, false, 2, "velmor: error - bad x\n", "velmor: warning - odd 7\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // The counts compared below are those of one row, so they have to start from zero each time.
    reset_messages();
    glbMsgMarker = c.marker;
    glbMsgLevel = c.level;
    lx_token.pos.file = c.has_file ? file : nullptr;
    msg_error("bad %s", "x");
    EXPECT_EQ(out.text(), c.error);
    msg_warning("odd %d", 7);
    EXPECT_EQ(out.text(), c.warning);  // warnings off (level 1) print nothing
    EXPECT_EQ(glbMessageCounts.errors, 1);
    EXPECT_EQ(glbMessageCounts.warnings, 1);  // counted either way
  }
}

TEST_F(MessagesTest, TraceLineOfAnOrdinaryMessage) {
  // This bit puts a trace line before the message. The trace shows the format unexpanded and the
  // first argument in hexadecimal, so 255 appears as ff.
  MaintMask = 0x4;
  msg_error("bad %d", 255);
  EXPECT_EQ(out.text(), "TRACE:error: file=A.java, line=12, arg=ff, text=bad %d\nA.java, 12: error - bad 255\n");
  // Without a file the trace prints ./. and keeps the line number, while the message itself loses
  // its whole position.
  lx_token.pos.file = nullptr;
  msg_error("bad", 0);
  EXPECT_EQ(out.text(), "TRACE:error: file=./., line=12, arg=0, text=bad\nerror - bad\n");
}

TEST(MessagesDeathTest, FatalEndsWithStatusOne) {
  // The statement runs in a child process, so the globals it sets do not reach other tests.
  // Messages go to stderr there because that is the stream EXPECT_EXIT matches. The expected text
  // ends in two line ends: one from the format and one added.
  EXPECT_EXIT(
      {
        glbMsgFile = stderr;
        lx_token.pos.file = nullptr;
        msg_fatal("could not open output file '%s'\n", "x");
      },
      ::testing::ExitedWithCode(1), "^fatal error -- could not open output file 'x'\n\n$");
}

TEST_F(MessagesTest, InformationAtEverySettingCountedByLevel) {
  struct Case {
    int level;
    bool marker;
    int msg_level;
    const char* text;
    MessageCounts counts;
  };
  // Unlike warnings, these texts are printed at message level 1 whatever their own level is.
  // Levels 1, 2 and 3 each raise a different counter; level 4 raises none of those compared.
  const Case cases[] = {
      {1, false, 1, "Analyzing A.java...\n", {0, 0, 1, 0}},
      {2, false, 1, "Analyzing A.java...\n", {0, 1, 0, 0}},
      {3, true, 2, "velmor: Analyzing A.java...\n", {1, 0, 0, 0}},
      {4, false, 2, "Analyzing A.java...\n", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    reset_messages();
    glbMsgMarker = c.marker;
    glbMsgLevel = c.msg_level;
    utlInformation(c.level, "Analyzing %s...\n", "A.java", nullptr);
    EXPECT_EQ(out.text(), c.text);
    EXPECT_EQ(glbMessageCounts.errors, c.counts.errors);
    EXPECT_EQ(glbMessageCounts.warnings, c.counts.warnings);
    EXPECT_EQ(glbMessageCounts.informations, c.counts.informations);
  }
  // Outside text is an argument, never a format.
  utlInformation(1, "%s and %s\n", "100%d", nullptr);
  // The % in the argument is printed as it is, and the null argument prints as nothing.
  EXPECT_EQ(out.text(), "100%d and \n");
}

TEST_F(MessagesTest, SyntaxNearForms) {
  struct Case {
    int code;
    const char* text;
    const char* near;
    const char* line;
  };
  // A null near makes the message name the current token, with code 0 reading as end-of-file. An
  // empty near suppresses the name, and other text is appended as given.
  const Case cases[] = {
      {0, "", nullptr, "A.java, 12: error - bad at end-of-file\n"},
      {';', "", nullptr, "A.java, 12: error - bad near symbol ;\n"},
      {IDENTIFIER, "foo", nullptr, "A.java, 12: error - bad near symbol foo\n"},
      {IDENTIFIER, "", nullptr, "A.java, 12: error - bad\n"},
      {IDENTIFIER, "foo", "", "A.java, 12: error - bad\n"},
      {IDENTIFIER, "foo", "here", "A.java, 12: error - bad here\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    set_token(c.code, c.text, file, 12);
    msg_syntax("error", "bad", c.near);
    EXPECT_EQ(out.text(), c.line);
  }
  // The loop does not reset the counts, so its six rows add up here.
  EXPECT_EQ(glbMessageCounts.errors, 6);
  set_token(';', "", nullptr, 3);
  glbMsgMarker = true;
  msg_syntax("internal error", "odd", nullptr);
  EXPECT_EQ(out.text(), "velmor: ???, 3: internal error - odd near symbol ;\n");
  EXPECT_EQ(glbMessageCounts.errors, 7);
  msg_syntax("warning", "odd", nullptr);  // warnings off: nothing, but counted
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(glbMessageCounts.warnings, 1);
}

// ---- the syntax-error reporter ----

using SyntaxTest = MessagesTest;

TEST_F(SyntaxTest, NothingSkippedIsAMinorProblemAtTheNextReport) {
  struct Case {
    int level;
    int code;
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {1, ';', "", ""},
      {2, ';', "", "A.java, 5: warning - minor syntax problem at ;\n"},
      {2, IDENTIFIER, "foo", "A.java, 5: warning - minor syntax problem at foo\n"},
  };
  // yyerror only remembers the token. Whether it was a minor problem or a real error depends on
  // the tokens skipped afterwards, so the report has to wait for the next call.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    reset_messages();
    yy_clear_pending();
    glbMsgLevel = c.level;
    set_token(c.code, c.text, file, 5);
    yyerror("syntax error");
    EXPECT_EQ(out.text(), "");
    set_token(0, "", file, 9);
    yyerror_flush();
    EXPECT_EQ(out.text(), c.shown);
    EXPECT_EQ(glbMessageCounts.warnings, 1);  // shown or not
    EXPECT_EQ(glbMessageCounts.errors, 0);
  }
  // The flush's own report (end of input) is dropped by the next file.
  filedef* b = st_add_file("B.java");
  // The flush left a report of its own pending in A.java. A token from another file drops it, so
  // the counts stay as they were after the last row.
  set_token(';', "", b, 2);
  yyerror("syntax error");
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(glbMessageCounts.warnings, 1);
  EXPECT_EQ(glbMessageCounts.errors, 0);
}

TEST_F(SyntaxTest, SkippedTokensGiveTheExtent) {
  glbMsgMarker = true;
  set_token(IDENTIFIER, "foo", file, 7, 2);
  yyerror("syntax error");
  set_token(IDENTIFIER, "bar", file, 10, 0);
  yy_skipped_token();
  set_token('}', "", file, 12, 1);
  yy_skipped_token();
  set_token(0, "", file, 20);
  yyerror_flush();
  EXPECT_EQ(out.text(), "velmor: A.java, 7: syntax error at foo - input ignored up to line 12\n");
  EXPECT_EQ(glbMessageCounts.errors, 1);
  EXPECT_EQ(glbMessageCounts.symbols_skipped, 2);
  // Each skipped token writes a record from the error to itself, so the second covers the first
  // and reaches further: 7.2 to 10.0, then 7.2 to 12.1.
  EXPECT_EQ(java_writer_calls, (std::vector<std::string>{"qcm_info1 Skipped A.java 7.2 A.java 10.0 0",
                                                        "qcm_info1 Skipped A.java 7.2 A.java 12.1 0"}));
  // A one-character token is named by its character.
  set_token('{', "", file, 21);
  yyerror("syntax error");
  set_token(IDENTIFIER, "x", file, 23);
  yy_skipped_token();
  yyerror_flush();
  EXPECT_EQ(out.text(), "velmor: A.java, 21: syntax error at { - input ignored up to line 23\n");
}

TEST_F(SyntaxTest, LiteralsAreNamedByTheirClass) {
  struct Case {
    int code;
    const char* name;
  };
  const Case cases[] = {{INT_CONSTANT, "integer-literal"},
                        {FLOAT_CONSTANT, "float-literal"},
                        {STRING_LITERAL, "string-literal"},
                        {CHAR_LITERAL, "char-literal"}};
  for (const Case& c : cases) {
    // The flush of the previous row leaves a report pending, which must not mix with this one.
    yy_clear_pending();
    // The token has the text 42 in every row, so the output shows that a literal's class is named
    // in preference to its text.
    set_token(c.code, "42", file, 3);
    yyerror("syntax error");
    set_token(';', "", file, 4);
    yy_skipped_token();
    yyerror_flush();
    EXPECT_EQ(out.text(), std::string("A.java, 3: syntax error at ") + c.name + " - input ignored up to line 4\n");
  }
}

// Keywords and operators come without a text (and a replayed token without
// any): the report names them as they are written.
TEST_F(SyntaxTest, TokensWithoutTextAreNamedByTheirSpelling) {
  struct Case {
    int code;
    const char* text;
    const char* name;
  };
  // TK_NONE has no spelling of its own and is named by its text, here "::". SPECIAL_TOKEN has no
  // text and is named by its token name.
  const Case cases[] = {{PTR_OP, "", "->"},      {SWITCH, "", "switch"},   {DEFAULT, "", "default"},
                        {ENUM, "", "enum"},      {RSIGN_ASSIGN, "", ">>>="}, {IMPORT, "", "import"},
                        {TK_NONE, "::", "::"},   {SPECIAL_TOKEN, "", "SPECIAL_TOKEN"},
                        {IDENTIFIER, "x", "x"}};
  for (const Case& c : cases) {
    yy_clear_pending();
    set_token(c.code, c.text, file, 3);
    yyerror("syntax error");
    set_token(';', "", file, 4);
    yy_skipped_token();
    yyerror_flush();
    EXPECT_EQ(out.text(), std::string("A.java, 3: syntax error at ") + c.name + " - input ignored up to line 4\n");
  }
}

TEST_F(SyntaxTest, AnErrorAtTheEndOfInputIsReported) {
  set_token(0, "", file, 9);
  yyerror("syntax error");  // the parser met the end of a truncated file
  EXPECT_EQ(out.text(), "");
  // Nothing was skipped here either, but at the end of input the report is an error and not a
  // minor problem, so it is printed even with warnings off.
  yyerror_flush();
  EXPECT_EQ(out.text(), "A.java, 9: error - syntax error at end-of-file\n");
  EXPECT_EQ(glbMessageCounts.errors, 1);
}

TEST_F(SyntaxTest, MemoryExhaustedIsPrintedAtOnceAndThePendingReportStays) {
  // The pending report turns out to be a warning, which is only printed from level 2 on.
  glbMsgLevel = 2;
  set_token(';', "", file, 5);
  yyerror("syntax error");
  set_token(IDENTIFIER, "x", file, 6);
  yyerror("memory exhausted");
  EXPECT_EQ(out.text(), "A.java, 6: error - memory exhausted near symbol x\n");
  set_token(0, "", file, 8);
  yyerror_flush();
  EXPECT_EQ(out.text(), "A.java, 5: warning - minor syntax problem at ;\n");
  EXPECT_EQ(glbMessageCounts.errors, 1);
  EXPECT_EQ(glbMessageCounts.warnings, 1);
}

TEST_F(SyntaxTest, Traces) {
  MaintMask = 0x100;
  set_token(IDENTIFIER, "foo", nullptr, 7);
  yyerror("syntax error");
  yy_skipped_token();
  EXPECT_EQ(out.text(), "TRACE:syntax error: file=???, line=7, symbol=foo\n\nTRACE:skipped: file=???, line=7, symbol=foo\n\n");
}

}  // namespace
