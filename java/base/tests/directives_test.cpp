// The directives of velmor-java's sources through the program: conditionals,
// includes and their search, pragmas, #asm, #error, the line forms, and what
// the writer is told about files, includes and skipped blocks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "analyzer_limits.h"
#include "preprocess_runner.h"
#include "reader_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the program on small source trees and checks two outputs: the messages it prints and the
// calls its writer records. The sources use #error lines as probes, since such a line is reported
// only if it was really read, and the reported line number shows where. This function keeps the
// message lines, in order, and drops the progress lines containing "Analyzing". Several tests run
// the program more than once in one Scratch directory, so files of an earlier run are still there
// unless the test unlinks them.
Lines messages(const TreeRun& run) {
  Lines out;
  for (const std::string& line : lines_with(run.out, " - "))
    if (line.find("Analyzing") == std::string::npos) out.push_back(line);
  return out;
}

// Covers a nested conditional inside a skipped branch: its "#if 1" and its #else must not switch
// reading on again, and its #endif must not close the outer #if.
TEST_F(Directives, ConditionalsReadOnlyTheRightBranch) {
  Scratch scratch;
  TreeRun run = run_tree(scratch,
                         {{"a.java",
                           "#define ONE 1\n"
                           "#if 0\n#error A\n#if 1\n#error B\n#else\n#error C\n#endif\n#elif 0\n#error D\n"
                           "#elif 1\n#error E\n#elif 1\n#error F\n#else\n#error G\n#endif\n"
                           "#ifdef ONE\n#error H\n#else\n#error I\n#endif\n"
                           "#ifndef ONE\n#error J\n#elif 1\n#error K\n#endif\n"
                           "#undef ONE\n#ifdef ONE\n#error L\n#endif\n"}},
                         {"a.java"});
  EXPECT_EQ(messages(run), (Lines{"a.java, 12: error - E", "a.java, 19: error - H", "a.java, 26: error - K"}))
      << run.out;
}

TEST_F(Directives, ElseTwiceAndStrayEndif) {
  Scratch scratch;
  TreeRun run = run_tree(scratch,
                         {{"a.java",
                           "#if 0\n#else\n#else\n#endif\n"            // 1-4
                           "#if 1\n#else\n#else\n#endif\n"            // 5-8
                           "#endif\n"                                 // 9
                           "#if 0\n#error NO\n#endif\n#error YES\n"}},  // 10-13
                         {"a.java"});
  EXPECT_EQ(messages(run), (Lines{"a.java, 3: error - #else without corresponding #if",
                                  "a.java, 9: error - #endif without corresponding #if", "a.java, 13: error - YES"}))
      << run.out;
  // Without any open conditional, #elif and #else are each reported, and reading goes on after
  // both.
  run = run_tree(scratch, {{"b.java", "#elif 1\n#else\n"}}, {"b.java"});
  EXPECT_EQ(messages(run), (Lines{"b.java, 1: error - #elif without corresponding #if",
                                  "b.java, 2: error - #else without corresponding #if"}));
}

// 256 open conditionals are accepted and a 257th stops the run with status 1. A conditional beyond
// the limit is therefore fatal, unlike an include beyond its limit.
TEST_F(Directives, NestingLimitOfConditionals) {
  Scratch scratch;
  std::string ok, too_deep;
  for (int i = 0; i < 256; i++) ok += "#if 1\n";
  ok += "#error INNER\n";
  for (int i = 0; i < 256; i++) ok += "#endif\n";
  TreeRun run = run_tree(scratch, {{"a.java", ok}}, {"a.java"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(messages(run), Lines{"a.java, 257: error - INNER"});
  // Nothing defines X, so the first #ifdef already skips the rest. The others are counted all the
  // same, because nested conditionals in skipped text also add to the depth.
  for (int i = 0; i < 257; i++) too_deep += "#ifdef X\n";
  run = run_tree(scratch, {{"b.java", too_deep}}, {"b.java"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("too many nested #if/#ifdef/#ifndef"), std::string::npos) << run.out;
}

TEST_F(Directives, ErrorTextIsPrintedAsItStands) {
  Scratch scratch;
  // Longer than the 1024 characters that are printed; the last 76 are cut off.
  std::string long_text(1100, 'x');
  TreeRun run = run_tree(scratch,
                         {{"a.java", "#error 100% %s %n %d\n#error   two \\\n lines\n#error " + long_text + "\n#error END\n"}},
                         {"a.java"});
  EXPECT_EQ(messages(run), (Lines{"a.java, 1: error - 100% %s %n %d", "a.java, 2: error - two  lines",
                                  "a.java, 4: error - " + long_text.substr(0, 1024), "a.java, 5: error - END"}))
      << run.out;
}

// Puts all forms into one source so that the line numbers also prove that the skipped blocks are
// counted. The probes IN1 and IN2 lie inside assembler blocks and must not appear.
TEST_F(Directives, PragmasAsmAndLineForms) {
  Scratch scratch;
  TreeRun run = run_tree(scratch,
                         {{"a.java",
                           "#pragma cmdflag -DZ=5\n#ifdef Z\n#error Z\n#endif\n"          // 1-4
                           "#pragma asm\n#error IN1\n#pragma endasm\n#error OUT1\n"        // 5-8
                           "#asm\n#error IN2\n#endasm\n#error OUT2\n"                      // 9-12
                           "#asm(\"nop\")\n#error OUT3\n"                                   // 13-14
                           "#line 100\n#line\n# 7 \"x.java\"\n#pragma other\n# 1x\n"        // 15-19
                           "#byte\n#error END\n"}},                                         // 20-21
                         {"-warn", "a.java"});
  EXPECT_EQ(messages(run),
            (Lines{"a.java, 3: error - Z", "a.java, 8: error - OUT1", "a.java, 12: error - OUT2", "a.java, 14: error - OUT3",
                   "a.java, 16: error - #line without linenumber", "a.java, 20: warning - byte: unknown control",
                   "a.java, 21: error - END"}))
      << run.out;
  // Conditional directives in an assembler block outside every conditional
  // change no depth.
  run = run_tree(scratch, {{"c.java", "#asm\n#endif\n#elif 1\n#else\n#endasm\n#if 1\n#error E\n#endif\n#endif\n"}},
                 {"c.java"});
  EXPECT_EQ(messages(run), (Lines{"c.java, 7: error - E", "c.java, 9: error - #endif without corresponding #if"}))
      << run.out;
  // An asm pragma without its end skips to the end of the input.
  run = run_tree(scratch, {{"b.java", "#pragma asm\n#error IN\n"}}, {"b.java"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(messages(run), Lines{});
}

TEST_F(Directives, IllegalDirectiveLines) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"a.java", "#\n# \"x\"\n#undef 1\n#ifdef 2\n#error NO\n#endif\n#define 3\n#error END\n"}},
                         {"-warn", "a.java"});
  EXPECT_EQ(messages(run), (Lines{"a.java, 2: error - illegal # line", "a.java, 3: error - illegal #undef construction",
                                  "a.java, 4: warning - illegal #ifdef construction",
                                  "a.java, 7: error - #define: illegal macro name", "a.java, 8: error - END"}))
      << run.out;
}

// The first header is wholly enclosed by its #ifndef, so later includes need not open it again.
// The unknown #byte control serves as the probe, which is why the runs need -warn.
TEST_F(Directives, IncludeGuardReadsAHeaderOnce) {
  Scratch scratch;
  TreeRun run = run_tree(scratch,
                         {{"inc/g.h", "#ifndef G_H\n#define G_H\n#byte\n#endif\n"},
                          {"a.java", "class A {}\n#include <g.h>\n#include <g.h>\n#include \"g.h\"\n"}},
                         {"-warn", "-Iinc", "a.java"});
  EXPECT_EQ(messages(run), Lines{"inc/g.h, 3: warning - byte: unknown control"}) << run.out;
  EXPECT_EQ(lines_with(run.writer, "gen_include"),
            (Lines{"gen_include inc/g.h 1 3", "gen_include inc/g.h 0 4", "gen_include inc/g.h 0 5"}))
      << run.writer;
  // Code before the #ifndef: no guard, the header is read every time.
  run = run_tree(scratch,
                 {{"inc/h.h", ";\n#ifndef H_H\n#define H_H\n#byte\n#endif\n"},
                  {"b.java", "#include <h.h>\n#include <h.h>\n"}},
                 {"-warn", "-Iinc", "b.java"});
  EXPECT_EQ(messages(run), (Lines{"inc/h.h, 4: warning - byte: unknown control"})) << run.out;
  // The second include sees H_H defined and skips the block, so "byte" is reported once here too,
  // but the file itself is read again.
  EXPECT_EQ(lines_with(run.writer, "gen_include"), (Lines{"gen_include inc/h.h 1 2", "gen_include inc/h.h 1 3"}))
      << run.writer;
}

// Removes the first match step by step, so each run shows the next place in the search order.
TEST_F(Directives, IncludeSearchOrder) {
  Scratch scratch;
  // Each directory holds its own x.h; the error names the one read.
  std::map<std::string, std::string> files = {
      {"h/x.h", "#error H\n"}, {"i/x.h", "#error I\n"}, {"src/x.h", "#error SRC\n"},
      {"src/a.java", "#include \"x.h\"\n#include <x.h>\n"},
  };
  TreeRun run = run_tree(scratch, files, {"-Hh", "-Ii", "src/a.java"});
  // The -H directory comes first for the quoted and for the angle form, even before the directory
  // of the including source.
  EXPECT_EQ(messages(run), (Lines{"h/x.h, 1: error - H", "h/x.h, 1: error - H"})) << run.out;
  unlink(scratch.path("h/x.h").c_str());
  // No files are passed, so the run works on the tree left by the first one, less the header just
  // removed.
  run = run_tree(scratch, {}, {"-Hh", "-Ii", "src/a.java"});
  // With -H out of the way, the quoted form looks beside the including source, whereas the angle
  // form goes to the -I directory.
  EXPECT_EQ(messages(run), (Lines{"src/x.h, 1: error - SRC", "i/x.h, 1: error - I"})) << run.out;
  run = run_tree(scratch, {}, {"src/a.java"});
  // The angle form never falls back to the source's own directory, so without options the second
  // include fails although src/x.h exists.
  EXPECT_EQ(messages(run), (Lines{"src/x.h, 1: error - SRC", "src/a.java, 2: error - cannot find file \"x.h\""}))
      << run.out;
}

// For a quoted include, a -R directory goes before the source's own directory and a -S directory
// after it. Each unlink removes the current winner: first R is read, then SRC, then S.
TEST_F(Directives, IncludeSearchOfSystemAndSourceDirectories) {
  Scratch scratch;
  TreeRun run = run_tree(scratch,
                         {{"r/x.h", "#error R\n"}, {"s/x.h", "#error S\n"}, {"src/x.h", "#error SRC\n"},
                          {"src/a.java", "#include \"x.h\"\n"}},
                         {"-Rr", "-Ss", "src/a.java"});
  EXPECT_EQ(messages(run), Lines{"r/x.h, 1: error - R"}) << run.out;
  unlink(scratch.path("r/x.h").c_str());
  run = run_tree(scratch, {}, {"-Rr", "-Ss", "src/a.java"});
  EXPECT_EQ(messages(run), Lines{"src/x.h, 1: error - SRC"}) << run.out;
  unlink(scratch.path("src/x.h").c_str());
  run = run_tree(scratch, {}, {"-Rr", "-Ss", "src/a.java"});
  EXPECT_EQ(messages(run), Lines{"s/x.h, 1: error - S"}) << run.out;
}

TEST_F(Directives, IncludeNameRules) {
  Scratch scratch;
  std::string long_name(1010, 'n');  // the candidate with its directory exceeds a path buffer
  TreeRun run = run_tree(scratch,
                         {{"inc/a.h", "#error A_H\n"}, {"inc/a.tcl5x.h", "#error TCL\n"}, {"inc/b.java.h", "#error NO\n"},
                          {"Up/c.h", "#error C\n"},
                          {"a.java", "#include <a>\n#include <a.tcl5x>\n#include <b.java>\n#include <C.H>\n"
                                     "#include <c.h>\n#include <" + long_name + ">\n"}},
                         {"-Iinc", "-IUp", "-lc", "a.java"});
  // Both spellings of c.h give one file record.
  EXPECT_EQ(lines_with(run.writer, "gen_include Up"), (Lines{"gen_include Up/c.h 1 5", "gen_include Up/c.h 1 6"}))
      << run.writer;
  // ".h" is added to a and to a.tcl5x, but not to b.java, although inc/b.java.h exists. C.H finds
  // c.h, while the directory Up keeps its capital letter. The overlong name ends in an ordinary
  // "cannot find" error that prints it in full.
  EXPECT_EQ(messages(run), (Lines{"inc/a.h, 1: error - A_H", "inc/a.tcl5x.h, 1: error - TCL",
                                  "a.java, 3: error - cannot find file \"b.java\"", "Up/c.h, 1: error - C",
                                  "Up/c.h, 1: error - C",
                                  "a.java, 6: error - cannot find file \"" + long_name + "\""}))
      << run.out;
}

TEST_F(Directives, DirectoryNamedLikeACandidateIsPassedOver) {
  Scratch scratch;
  // The directories are made before the run, since run_tree is given only regular files to write.
  mkdir(scratch.path("h").c_str(), 0755);
  mkdir(scratch.path("h/x.h").c_str(), 0755);
  TreeRun run = run_tree(scratch, {{"i/x.h", "#error I\n"}, {"a.java", "#include <x.h>\n"}}, {"-Hh", "-Ii", "a.java"});
  // A directory can often be opened like a file and fails only when read, so a search that takes
  // the first name that exists would stop here and miss i/x.h.
  EXPECT_EQ(messages(run), Lines{"i/x.h, 1: error - I"}) << run.out;
  // A FIFO of a candidate's name does not stop the search either.
  ASSERT_EQ(mkfifo(scratch.path("h/y.h").c_str(), 0644), 0);
  // Opening a FIFO for reading normally waits for a writer. A search that opened this candidate
  // could hang instead of failing.
  run = run_tree(scratch, {{"i/y.h", "#error Y\n"}, {"b.java", "#include <y.h>\n"}}, {"-Hh", "-Ii", "b.java"});
  EXPECT_EQ(messages(run), Lines{"i/y.h, 1: error - Y"}) << run.out;
}

// The include beyond the limit is ignored with one error, and all open levels then unwind
// normally, so the probe after the include in a.java is still reached.
TEST_F(Directives, SelfIncludeStopsAtTheDepthLimit) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"s.h", "#include \"s.h\"\n"}, {"a.java", "#include \"s.h\"\n#error END\n"}}, {"a.java"});
  EXPECT_EQ(messages(run), (Lines{"s.h, 1: error - max include nesting reached, ignoring \"s.h\"", "a.java, 2: error - END"}))
      << run.out;
  // One record belongs to the include in a.java and the other 58 to s.h including itself. This
  // number changes with the nesting limit.
  EXPECT_EQ(lines_with(run.writer, "gen_include").size(), 59u);
}

// Two self-includes per level could double the work at each depth, so a limit on depth alone would
// still allow an enormous number of refusals. The test bounds their number as well as asking for
// both kinds of error.
TEST_F(Directives, HeaderIncludingItselfTwiceEndsAfterTheNestingLimit) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"s.h", kSelfIncludeTwiceHeader}, {"a.java", "#include \"s.h\"\n#error END\n"}},
                         {"a.java"});
  const Lines lines = messages(run);
  unsigned limit = 0, recursive = 0;
  for (const std::string& line : lines) {
    // The comparison adds 1 when the text is found and 0 otherwise.
    limit += line.find(kNestingLimitError) != std::string::npos;
    recursive += line.find(kRecursiveIncludeError) != std::string::npos;
  }
  EXPECT_GE(limit, 1u) << run.out;
  EXPECT_GE(recursive, 1u) << run.out;
  // One refusal per level at most on the way back, not one per leaf.
  EXPECT_LE(limit + recursive, 2u * (jv::kMaxIncludeDepth + 1u)) << run.out;
  // Must come before the check below, because back() on an empty vector is undefined.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "a.java, 2: error - END");
}

// A conditional or comment left open in a header must not swallow the rest of the including
// source. Each probe in a.java follows one such include and has to be reported.
TEST_F(Directives, UnterminatedBlocksEndWithTheirFile) {
  Scratch scratch;
  TreeRun run = run_tree(scratch,
                         {{"u.h", "#if 0\n#error NO\n"}, {"c.h", "/* open\n"}, {"k.h", "int x; /* open\n"},
                          {"a.java", "#include \"u.h\"\n#error AFTER_U\n#include \"c.h\"\n#error AFTER_C\n"
                                     "#include \"k.h\"\n#error AFTER_K\n"}},
                         {"a.java"});
  // The reports name the line after the last one: u.h has two lines and is reported at 3, c.h and
  // k.h have one and are reported at 2.
  EXPECT_EQ(messages(run), (Lines{"u.h, 3: error - missing #endif", "a.java, 2: error - AFTER_U",
                                  "c.h, 2: error - unexpected EOF", "a.java, 4: error - AFTER_C",
                                  "k.h, 2: error - unexpected EOF", "a.java, 6: error - AFTER_K"}))
      << run.out;
  EXPECT_EQ(lines_with(run.writer, "Omitted"), Lines{"qcm_info1 Omitted u.h 2.0 u.h 3.0 0"}) << run.writer;
}

// A source that ends inside a conditional gets the error an included file
// gets, at its end; what the conditional skipped stays skipped, and the
// next source starts with no conditional open.
TEST_F(Directives, AConditionalLeftOpenInASourceIsReportedAtItsEnd) {
  // Class B in the skipped block of F.java contains the same call, so a skipped block that was
  // analyzed after all would add a second gen_call record.
  const std::string g = "class G { int z() { return 1; } void m() { z(); } }\n";
  struct Case {
    const char* what;
    std::string f;
    Lines reports;
  };
  const Case cases[] = {
      {"left open", "class A { }\n#if 0\nclass B { int z() { return 1; } void m() { z(); } }\n",
       {"F.java, 4: error - missing #endif"}},
      {"closed", "class A { }\n#if 0\nclass B { }\n#endif\n", {}},
  };
  for (const Case& c : cases) {
    // A fresh directory for each case, so no output of the earlier case can be read by the later
    // one.
    Scratch scratch;
    TreeRun run = run_tree(scratch, {{"F.java", c.f}, {"G.java", g}}, {"F.java", "G.java"});
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(messages(run), c.reports) << c.what << "\n" << run.out;
    // Exactly one call may be recorded, the one in G.java. Its column counts from 0: 43 characters
    // stand before the call of z. The record would be missing if the open conditional of F.java
    // carried over into G.java.
    EXPECT_EQ(lines_with(run.writer, "gen_call"), Lines{"gen_call z m 1 G.java 1.43"}) << c.what << "\n" << run.writer;
  }
}

// #import replaces the extension, so a.dll leads to a.tlh. The quoted "sub/a.dll" finds the same
// inc/a.tlh, without its directory part. #using adds .inc, and warns before it reads the file. A
// number in place of a name is a syntax error for both, and reading continues.
TEST_F(Directives, ImportAndUsing) {
  Scratch scratch;
  TreeRun run = run_tree(scratch,
                         {{"inc/a.tlh", "#error TLH\n"}, {"inc/m.inc", "#error INC\n"},
                          {"a.java", "#import <a.dll>\n#import \"sub/a.dll\"\n#import 5\n#using <m>\n#using 5\n"}},
                         {"-warn", "-Iinc", "a.java"});
  EXPECT_EQ(messages(run), (Lines{"inc/a.tlh, 1: error - TLH", "inc/a.tlh, 1: error - TLH", "a.java, 3: error - bad import syntax",
                                  "a.java, 4: warning - #using is expecting m.inc to contain assembly description in C++ syntax",
                                  "inc/m.inc, 1: error - INC", "a.java, 5: error - bad using syntax"}))
      << run.out;
}

// The warning quotes just the first word, but the file looked for is the whole rest of the line,
// "x y.h" with its blank.
TEST_F(Directives, BadIncludeSyntaxTakesTheRestOfTheLine) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"x y.h", "#error XY\n"}, {"a.java", "#include x y.h\n#error END\n"}},
                         {"-warn", "a.java"});
  EXPECT_EQ(messages(run), (Lines{"a.java, 1: warning - bad include syntax at x", "x y.h, 1: error - XY",
                                  "a.java, 2: error - END"}))
      << run.out;
}

TEST_F(Directives, OmittedRecords) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"a.java", "#if 0\nx\n#endif\n  #if 1\n#else\ny\n#endif\n#asm\nz\n#endasm\n"}},
                         {"a.java"});
  EXPECT_EQ(lines_with(run.writer, "Omitted"),
            (Lines{"qcm_info1 Omitted a.java 2.0 a.java 4.0 0", "qcm_info1 Omitted a.java 6.0 a.java 8.0 0",
                   "qcm_info1 Omitted a.java 9.0 a.java 11.0 0"}))
      << run.writer;
}

TEST_F(Directives, LineCountsOfIncludesAndTheRun) {
  Scratch scratch;
  TreeRun run = run_tree(scratch,
                         {{"one.h", "// comment\nint a; // both\n\n/* two\n   lines */\n#define X\n"},
                          {"two.h", "int b;\n"},
                          {"a.java", "#include \"one.h\"\nclass A {\n}\n#include \"two.h\"\n"}},
                         {"-maint28", "a.java"});
  // one.h: code lines 2 and 6, comment lines 1, 2, 4 and 5.
  EXPECT_EQ(lines_with(run.writer, "gen_endfile"),
            (Lines{"gen_endfile a.java 6 1 2 4", "gen_endfile a.java 1 1 1 0", "gen_endfile - 4 1 4 0"}))
      << run.writer;
  // The total adds up the files: 6 for one.h, 1 for two.h and 4 for a.java.
  EXPECT_NE(run.out.find(", 11 lines processed,"), std::string::npos) << run.out;
}

// A forced include read to its end has its records ended once, where yylex
// meets the end of its input: its lines count once in the run's total.
TEST_F(Directives, LineCountsOfForcedIncludes) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"inc.h", "#define A 1\n#define B 2\n#define C 3\n"}, {"a.java", "class C {}\n"}},
                         {"-maint28", "-incinc.h", "a.java"});
  // No file includes the forced header, so its record has a dash as well, and it ends before the
  // source's record.
  EXPECT_EQ(lines_with(run.writer, "gen_endfile"), (Lines{"gen_endfile - 3 1 3 0", "gen_endfile - 1 1 1 0"}))
      << run.writer;
  // Three lines of the header and one of the source; ending the header's records twice would give
  // 7.
  EXPECT_NE(run.out.find(", 4 lines processed,"), std::string::npos) << run.out;
}

}  // namespace
