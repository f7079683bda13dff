// Message lines and counters at the message levels, the marker switch, the
// syntax message, the typed message argument and trace lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "diag.h"
#include "file_table.h"
#include "stats.h"
#include "streams.h"
#include "token.h"

namespace {

// Checks the text that the message functions write, the counters they keep and the trace lines
// that go with them. The fixture sends both streams to temporary files and resets the global
// level, marker, mask and position before each test; a test then calls the functions and compares
// what was written since the last read. Reading a stream flushes and rewinds it, collects its text
// and closes it, so the fixture's readers must open a new file afterwards.
std::string drain(FILE* stream) {
  std::fflush(stream);
  std::string text;
  std::rewind(stream);
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) text.append(buffer, n);
  std::fclose(stream);
  return text;
}

// Points the message and trace streams at temporary files and sets the
// current token to line 12 of x.c.
class DiagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    glbMsgFile = std::tmpfile();
    glbTraceFile = std::tmpfile();
    ASSERT_NE(glbMsgFile, nullptr);
    ASSERT_NE(glbTraceFile, nullptr);
    glbMsgLevel = 1;
    glbMsgMarker = false;
    MaintMask = 0;
    glbStatistics = AnalysisStatistics{};
    glbMessageCounts = MessageCounts{};
    // Leaves the token code at 0, which msg_syntax reports as the end of the file unless a test
    // sets another code.
    std::memset(&lx_token, 0, sizeof lx_token);
    lx_pos.file = x_c;
    lx_pos.line = 12;
    lx_pos.column = 3;
  }
  void TearDown() override {
    // stdout must stay open for the rest of the program, so a stream that still points there is
    // not closed.
    if (glbMsgFile != stdout) std::fclose(glbMsgFile);
    if (glbTraceFile != stdout) std::fclose(glbTraceFile);
    glbMsgFile = glbTraceFile = stdout;
    glbMsgLevel = 1;
    glbMsgMarker = false;
    MaintMask = 0;
  }
  std::string messages() {
    std::string text = drain(glbMsgFile);
    // The old stream is closed by now, so later messages need a new file; each call thus returns
    // only the text since the previous one.
    glbMsgFile = std::tmpfile();
    return text;
  }
  std::string trace() {
    std::string text = drain(glbTraceFile);
    glbTraceFile = std::tmpfile();
    return text;
  }

  static filedef* x_c;
};

filedef* DiagTest::x_c = st_add_file("x.c");

TEST_F(DiagTest, LevelsMarkerAndCounters) {
  struct Case {
    int level;
    bool marker;
    const char* lines;
  };
  // Level 1 shows errors, 2 adds warnings and 3 adds information; the marker puts a prefix before
  // each line shown.
  const Case cases[] = {
      {1, false, "x.c, 12: error - undefined symbol foo\n"},
      {2, false,
       "x.c, 12: error - undefined symbol foo\n"
       "x.c, 12: warning - value 7 unused\n"},
      {3, false,
       "x.c, 12: error - undefined symbol foo\n"
       "x.c, 12: warning - value 7 unused\n"
       "x.c, 12: information - ignoring command line argument x.obj\n"},
      {1, true, "velmor: x.c, 12: error - undefined symbol foo\n"},
      {3, true,
       "velmor: x.c, 12: error - undefined symbol foo\n"
       "velmor: x.c, 12: warning - value 7 unused\n"
       "velmor: x.c, 12: information - ignoring command line argument x.obj\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " marker " << c.marker);
    glbMsgLevel = c.level;
    glbMsgMarker = c.marker;
    // Without this reset the counts would add up over the cases, and the expected 1 would hold for
    // the first case only.
    glbStatistics = AnalysisStatistics{};
    glbMessageCounts = MessageCounts{};
    msg_error("undefined symbol %s", "foo");
    msg_warning("value %d unused", 7);
    msg_information("ignoring command line argument %s", "x.obj");
    EXPECT_EQ(messages(), c.lines);
    // Counted whether shown or not.
    EXPECT_EQ(glbMessageCounts.errors, 1);
    EXPECT_EQ(glbMessageCounts.warnings, 1);
    EXPECT_EQ(glbMessageCounts.informations, 1);
  }
}

TEST_F(DiagTest, PositionsAndNotifications) {
  lx_pos.file = nullptr;
  // The format has its own newline and the message adds another, hence the empty line in the
  // expected text.
  msg_error("could not open command line file '%s'\n", "cmd.txt");
  msg_error_at("macro %s: too many arguments", "M", x_c, 40, 2);
  msg_notification("processing 100%");
  glbMsgMarker = true;
  msg_error("no position", 0);
  msg_notification("done");
  EXPECT_EQ(messages(),
            "error - could not open command line file 'cmd.txt'\n\n"
            "x.c, 40: error - macro M: too many arguments\n"
            "notification - processing 100%\n"
            "velmor: error - no position\n"
            "velmor: notification - done\n");
  EXPECT_EQ(glbMessageCounts.errors, 3);
  EXPECT_EQ(glbMessageCounts.warnings + glbMessageCounts.informations, 0);
}

TEST_F(DiagTest, ArgumentIsFormattedByItsOwnSort) {
  struct Case {
    const char* format;
    MsgArg arg;
    const char* text;
  };
  // Widths matter: -1 given as an int prints as ffffffff, not as sixteen digits, while the long
  // long keeps all nine digits under %lx. Forms that need a second value or write through a
  // pointer, %*d and %n, come out as they stand.
  const Case cases[] = {
      {"value %d", 42, "value 42"},
      {"value %ld", -5L, "value -5"},
      {"hex %x", -1, "hex ffffffff"},
      {"hex %08X", 0xBEEF, "hex 0000BEEF"},
      {"wide %lx", 0x123456789LL, "wide 123456789"},
      {"size %lu", static_cast<size_t>(4000000), "size 4000000"},
      {"[%5d]", 3, "[    3]"},
      {"[%-4s]", "ab", "[ab  ]"},
      {"[%.2s]", "abc", "[ab]"},
      {"char %c", 'x', "char x"},
      {"100%% of %s", "it", "100% of it"},
      // An argument of the other sort prints in its natural form.
      {"name %s", 42, "name 42"},
      {"number %d", "abc", "number abc"},
      {"text %s", static_cast<const char*>(nullptr), "text (null)"},
      // Nothing beyond the one argument is ever taken.
      {"%s and %s", "a", "a and %s"},
      {"%*d", 5, "%*d"},
      {"count%n", 5, "count%n"},
      {"%p", 5, "%p"},
      {"ends with %", 0, "ends with %"},
      {"no conversion", 0, "no conversion"},
  };
  lx_pos.file = nullptr;
  for (const Case& c : cases) {
    msg_error(c.format, c.arg);
    EXPECT_EQ(messages(), std::string("error - ") + c.text + "\n") << "format " << c.format;
  }
}

TEST_F(DiagTest, SyntaxMessages) {
  struct Case {
    const char* severity;
    int level;
    int code;
    const char* token_text;
    const char* symbol;
    const char* line;
  };
  // Code 0 means end of file, a character code prints as that character, and 300 shows the token's
  // text if it has one. A symbol that is not null replaces all this, so an empty one leaves the
  // bare message even with code 0.
  const Case cases[] = {
      {"error", 1, 0, "", nullptr, "x.c, 12: error - syntax error at end-of-file\n"},
      {"error", 1, ';', "", nullptr, "x.c, 12: error - syntax error near symbol ;\n"},
      {"error", 1, 300, "foo", nullptr, "x.c, 12: error - syntax error near symbol foo\n"},
      {"error", 1, 300, "", nullptr, "x.c, 12: error - syntax error\n"},
      {"error", 1, 300, "foo", "bar", "x.c, 12: error - syntax error bar\n"},
      {"error", 1, 0, "", "", "x.c, 12: error - syntax error\n"},
      {"warning", 1, 0, "", nullptr, ""},
      {"warning", 2, 0, "", nullptr, "x.c, 12: warning - syntax error at end-of-file\n"},
      {"internal error", 1, 300, "", "", "x.c, 12: internal error - syntax error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    glbMsgLevel = c.level;
    glbStatistics = AnalysisStatistics{};
    glbMessageCounts = MessageCounts{};
    lx_token.code = c.code;
    std::strcpy(lx_token.text, c.token_text);
    msg_syntax(c.severity, "syntax error", c.symbol);
    EXPECT_EQ(messages(), c.line);
    // Other severities, internal error included, count as errors. The warning hidden at level 1 is
    // still counted.
    bool warning = std::strcmp(c.severity, "warning") == 0;
    EXPECT_EQ(glbMessageCounts.warnings, warning ? 1 : 0);
    EXPECT_EQ(glbMessageCounts.errors, warning ? 0 : 1);
  }

  lx_token.code = 0;
  lx_pos.file = nullptr;
  glbMsgMarker = true;
  msg_syntax("error", "bad include syntax at", nullptr);
  EXPECT_EQ(messages(), "velmor: ???, 12: error - bad include syntax at at end-of-file\n");
}

TEST_F(DiagTest, TraceLinesFollowTheGeneralBits) {
  MaintMask = 1u << 19;  // outside bits 0 to 18: no message trace
  msg_error("plain %d", 1);
  EXPECT_EQ(trace(), "");

  MaintMask = 1u << 2;
  // 255 is traced in hexadecimal as ff; the part after the slash stays empty because the argument
  // is not a string.
  msg_error("number %d", 255);
  msg_syntax("error", "syntax error", nullptr);
  lx_pos.file = nullptr;
  const char* text = "foo";
  msg_error("undefined %s", text);
  std::string lines = trace();
  char expected[512];
  std::snprintf(expected, sizeof expected,
                "TRACE:warning/error/no syntax: file=x.c, line=12, arg=ff/, text=number %%d\n"
                "TRACE:warning/error/syntax: x.c, 12: syntax error near at end-of-file\n"
                "TRACE:warning/error/no syntax: file=./., line=12, arg=%llx/foo, text=undefined %%s\n",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(text)));
  EXPECT_EQ(lines, expected);

  trace_line("Global scope: %x", 0x10);
  EXPECT_EQ(trace(), "TRACE:Global scope: 10\n");
}

TEST_F(DiagTest, FatalEndsWithStatusOne) {
  // The statement runs in a child process whose standard error is matched against the pattern, so
  // messages must go to stderr there; this process's own stream is not changed.
  EXPECT_EXIT(
      {
        glbMsgFile = stderr;
        msg_fatal("could not open output file '%s'\n", "out.txt");
      },
      ::testing::ExitedWithCode(1), "^x.c, 12: fatal error -- could not open output file 'out.txt'\n\n$");
}

}  // namespace
