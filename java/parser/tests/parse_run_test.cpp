// The parser through the real programs: syntax-error reports and their
// recovery, the stack limits of the first and the second parse, the end of
// input inside a captured body, and the token layer's rewrites with the
// real grammar's stack (the TKN trace of -maint8).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "preprocess_runner.h"

namespace {

using Lines = std::vector<std::string>;

// The message lines of a run: everything after the "Analyzing" banners,
// less the class search's reports of classes not found (these runs have no
// class path, so every class the sources name is reported; the class
// search's own tests check those lines).
Lines messages(const std::string& text) {
  Lines out;
  for (const std::string& line : lines_with(text, ""))
    if (line.rfind("Analyzing ", 0) != 0 && line.rfind("Warning: could not locate ", 0) != 0 && !line.empty())
      out.push_back(line);
  return out;
}

std::string nested_body(const std::string& method, int depth) {
  return "  void " + method + "() {" + std::string(depth, '{') + std::string(depth, '}') + "}\n";
}

struct SyntaxCase {
  const char* what;
  std::string source;
  std::vector<std::string> args;
  Lines expected;
};

TEST(ParseRun, SyntaxReports) {
  const std::vector<SyntaxCase> cases = {
      {"a field declaration that runs on to the next line's ';'",
       "class A {\n  int x y z\n  w;\n  int ok;\n}\n",
       {},
       {"a.java, 2: syntax error at y - input ignored up to line 3"}},
      {"an error that recovers without skipping is silent by default",
       "class A {\n  int i = 1 2;\n}\n",
       {},
       {}},
      {"under -warn it is a minor problem, named by the literal's kind",
       "class A {\n  int i = 1 2;\n}\n",
       {"-warn"},
       {"a.java, 2: warning - minor syntax problem at integer-literal"}},
      {"an empty file", "", {}, {}},
      {"a file that ends inside a class declaration", "class A {\n  int a;\n", {},
       {"a.java, 3: error - syntax error at end-of-file"}},
      {"a file that ends inside the body a recovery passes over: its extent, then the end of input",
       "class F {\n  int f() throws { return 1;\n  int d;\n", {},
       {"a.java, 2: syntax error at { - input ignored up to line 3", "a.java, 4: error - syntax error at end-of-file"}},
      {"a body nested 900 blocks deep", "class A {\n" + nested_body("m", 900) + "}\n", {}, {}},
      {"a generic method of a generic array type, with a local of that type",
       "class A {\n  static <U> K<U>[] copy(K<U>[] arg) {\n    K<U>[] out = arg;\n    return out;\n  }\n}\n",
       {"-warn"},
       {}},
      {"a qualified generic interface first in the implements list",
       "class A implements T.O<C<?>>, S {\n  int f;\n}\n",
       {"-warn"},
       {}},
  };
  for (const SyntaxCase& c : cases) {
    Scratch scratch;
    std::vector<std::string> args = c.args;
    args.push_back("a.java");
    TreeRun run = run_tree(scratch, {{"a.java", c.source}}, args);
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(messages(run.out), c.expected) << c.what << "\n" << run.out;
  }
}

TEST(ParseRun, ASyntaxErrorCountsAsAnError) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"a.java", "class A {\n  int a;\n"}}, {"-maint28", "a.java"});
  // The one warning: java.lang is not on the class path.
  EXPECT_NE(run.out.find("    1 errors, 1 warnings"), std::string::npos) << run.out;
}

// The replay of the delayed bodies reads no line of a file: the run's line
// total is the sources' lines, with or without bodies to replay.
// Every token a recovery passes over counts as skipped: a member header the
// grammar lacks with its body over four lines, from the '{' where the
// error stands to the body's '}'.
TEST(ParseRun, EveryTokenARecoveryPassesOverCounts) {
  Scratch scratch;
  TreeRun run = run_tree(scratch,
                         {{"a.java", "class A {\n  int f() throws {\n    if (g() > 0) { return 1; }\n    return 2;\n  }\n"
                                     "  int g() { return 3; }\n}\n"}},
                         {"-maint28", "a.java"});
  EXPECT_EQ(lines_with(run.out, "syntax"), Lines{"a.java, 2: syntax error at { - input ignored up to line 5"}) << run.out;
  EXPECT_NE(run.out.find("    1 errors, 1 warnings, 18 symbols skipped"), std::string::npos) << run.out;
}

TEST(ParseRun, TheReplayAddsNoLinesToTheTotal) {
  Scratch scratch;
  TreeRun run = run_tree(scratch,
                         {{"a.java", "class A {\n  void m() { }\n}\n"}, {"b.java", "class B {\n  int f;\n}\n"}},
                         {"-maint28", "a.java", "b.java"});
  EXPECT_NE(run.out.find(" 6 lines processed,"), std::string::npos) << run.out;
}

// The delayed bodies are replayed through one parse with its 2,000-entry
// stacks: a body too deep for them ends alone, and the bodies after it
// (here in the same file and in the next one) are still parsed.
TEST(ParseRun, ABodyTooDeepEndsAloneInTheReplay) {
  Scratch scratch;
  TreeRun run = run_tree(scratch,
                         {{"a.java", "class A {\n" + nested_body("deep", 1100) + "  void after() { int z; }\n}\n"},
                          {"b.java", "class B {\n  void later() { int y; }\n}\n"}},
                         {"a.java", "b.java"});
  EXPECT_EQ(run.status, 0);
  Lines shown = messages(run.out);
  ASSERT_EQ(shown.size(), 1u) << run.out;
  // Named by its method.
  EXPECT_EQ(shown[0], "a.java, 2: error - memory exhausted deep") << run.out;
  // Both later bodies end in the writer; the deep one does not.
  EXPECT_EQ(lines_with(run.writer, "gen_endfunc").size(), 2u) << run.writer;
}

// A first-pass parse that exhausts the stacks ends its file there: every
// class it opened is ended, innermost first, the rest of the file is
// dropped, and the next file is parsed alone (no report of its own, none of
// the first file's classes among its records).
TEST(ParseRun, AFileTooDeepEndsAloneInTheFirstPass) {
  constexpr int kClasses = 510;
  std::string deep;
  for (int i = 0; i < kClasses; i++) deep += "class C" + std::to_string(i) + " {\n";
  deep += std::string(kClasses, '}') + "\n";
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"D.java", deep}, {"E.java", "class E {\n  int f;\n  int m() { return f; }\n}\n"}},
                         {"D.java", "E.java"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(messages(run.out), Lines{"D.java, 499: error - memory exhausted near symbol C498"}) << run.out;
  const size_t second = run.writer.find("gen_file E.java");
  ASSERT_NE(second, std::string::npos) << run.writer;
  const std::string first = run.writer.substr(0, second), rest = run.writer.substr(second);
  // C0 ... C497 were opened before the exhaustion; each is ended, C0 last.
  const Lines ends = lines_with(first, "gen_endaggr");
  ASSERT_EQ(ends.size(), 498u) << first.substr(first.size() > 2000 ? first.size() - 2000 : 0);
  EXPECT_EQ(ends.front(), "gen_endaggr C497 D.java 499.6");
  EXPECT_EQ(ends.back(), "gen_endaggr C0 D.java 499.6");
  EXPECT_EQ(rest.find("C4"), std::string::npos) << rest.substr(0, 2000);
  EXPECT_EQ(lines_with(rest, "gen_classdef").size(), 1u) << rest.substr(0, 2000);
}

// The deepest nesting of the database's blocks ("{" lines open one, "}"
// lines close one) and the depth left at its end.
struct Nesting {
  int deepest = 0;
  int left = 0;
};
Nesting nesting_of(const std::string& vdb) {
  Nesting n;
  for (const std::string& line : lines_with(vdb, "")) {
    if (line.rfind("{", 0) == 0 && ++n.left > n.deepest) n.deepest = n.left;
    if (line.rfind("}", 0) == 0) --n.left;
  }
  return n;
}

struct RecoveryCase {
  const char* what;
  std::map<std::string, std::string> files;
  Lines calls;  // the database's call records, in order
};

// A syntax error in one replayed body (a cast before a lambda is not taken
// by the grammar) is reported, and every body after it, in the same file
// and in the next one, is still parsed; what the broken body opened is
// closed, so the blocks after it do not nest ever deeper.
TEST(ParseRun, ABrokenBodyLeavesTheLaterBodiesParsed) {
  const std::string lambda_cast = "class A {\n  static Object v() {\n    return f((Runnable) () -> g());\n  }\n}\n";
  const std::string b = "class B {\n  void f() { g(); }\n  void g() { }\n}\n";
  const std::vector<RecoveryCase> cases = {
      {"the broken body in the first file, the good ones in the second",
       {{"a.java", lambda_cast}, {"b.java", b}},
       {"Lc ^ #B::#ng(#A#E) 2.13"}},
      {"the broken body last of all",
       {{"a.java", b}, {"b.java", lambda_cast}},
       {"Lc ^ #B::#ng(#A#E) 2.13"}},
      {"a broken field initializer before initializers, a class block and methods",
       {{"a.java",
         "class C {\n  Object a = f((Runnable) () -> g());\n  int b = 1;\n  int c = 2;\n  static { h(); }\n"
         "  void m() { h(); }\n  static void h() { }\n  static Object f(Object o) { return o; }\n}\n"},
        {"b.java", b}},
       {"Lc . #C::#nh(#A#E) 5.11", "Lc ^ #C::#nh(#A#E) 6.13", "Lc ^ #B::#ng(#A#E) 2.13"}},
  };
  for (const RecoveryCase& c : cases) {
    Scratch scratch;
    for (const auto& [name, text] : c.files) write_file(scratch.path(name), text);
    JavaRun run = run_java(scratch, {"-warn", "a.java", "b.java"});
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(lines_with(run.all, "Lc "), c.calls) << c.what << "\n" << run.all;
    // The error itself is still reported, once.
    EXPECT_EQ(lines_with(run.out, "syntax").size(), 1u) << c.what << "\n" << run.out;
    Nesting n = nesting_of(run.all);
    // A file's section, its class and one member's block at most.
    EXPECT_LE(n.deepest, 3) << c.what << "\n" << run.all;
    EXPECT_EQ(n.left, 0) << c.what << "\n" << run.all;
  }
}

// The entity and link records of a database, in order (not those of its
// files and directories, which name the scratch directory).
Lines entities_and_links(const std::string& db) {
  Lines out;
  for (const std::string& line : lines_with(db, ""))
    if (line.size() > 2 && (line[0] == 'G' || line[0] == 'C' || line[0] == 'L') && line[1] >= 'a' && line[1] <= 'z')
      out.push_back(line);
  return out;
}

JavaRun run_one_source(const std::string& name, const std::string& text) {
  Scratch scratch;
  write_file(scratch.path(name), text);
  return run_java(scratch, {"-warn", name});
}

// A member whose header the grammar lacks costs that member with its body,
// up to the body's closing brace: the members after it, a member class and
// its method among them, are declared and linked as in the same source with
// that line left blank, and the one report stands at that line. The member
// itself is not declared, but where the token layer makes the parameters'
// '(' a lambda's, the error stands after the name, which declares a field.
TEST(ParseRun, AMemberHeaderTheGrammarLacksCostsThatMemberOnly) {
  const std::string before = "package p;\npublic class S {\n";
  const std::string after =
      "    int g() { return 3; }\n    static class In { int k() { return 4; } }\n    int x;\n"
      "    int h() { return g() + x; }\n}\n";
  struct Header {
    const char* what;
    std::string line;
    const char* declared;  // the record of what the broken header declares, or ""
  };
  const std::vector<Header> headers = {
      {"a throws clause without a class", "    int f() throws { if (g() > 0) { return 1; } return 2; }\n", ""},
      {"a lambda arrow after the parameters", "    int f(int a) -> { if (a > 0) { return 1; } return 2; }\n",
       "Gv ./#p#S::#f f"},
      {"a type annotation in the result type",
       "    public C.@Deprecated R f(int a) { if (a > 0) { return null; } return null; }\n", ""},
  };
  const Lines clean = entities_and_links(run_one_source("S.java", before + "\n" + after).all);
  for (const Header& h : headers) {
    JavaRun broken = run_one_source("S.java", before + h.line + after);
    EXPECT_EQ(broken.status, 0) << h.what;
    Lines records = entities_and_links(broken.all);
    if (*h.declared != '\0') {
      auto at = std::find(records.begin(), records.end(), h.declared);
      ASSERT_NE(at, records.end()) << h.what << "\n" << broken.all;
      records.erase(at);
    }
    EXPECT_EQ(records, clean) << h.what << "\n" << broken.all;
    const Lines reports = lines_with(broken.out, "syntax");
    ASSERT_EQ(reports.size(), 1u) << h.what << "\n" << broken.out;
    EXPECT_NE(reports[0].find("S.java, 3: "), std::string::npos) << h.what << "\n" << broken.out;
  }
}

// A statement the grammar lacks is passed over up to its first block; that
// block and the statement's later blocks (a catch's) are parsed as blocks,
// and so are the statements after it: their calls are linked. The error
// right after the try's block is the same statement: one report, whose
// extent ends at the catch's block. A statement without a block is passed
// over to its ';'.
TEST(ParseRun, AStatementTheGrammarLacksKeepsItsBlocks) {
  const std::string source =
      "package r;\n"
      "import java.io.*;\n"
      "public class T {\n"
      "    int g() { return 1; }\n"
      "    int k2() { return 2; }\n"
      "    int m(Reader r) throws IOException {\n"
      "        int n = g();\n"
      "        try (Reader q = r) {\n"
      "            n += r.read() + g();\n"
      "        } catch (IllegalStateException | IllegalArgumentException e) {\n"
      "            n = g();\n"
      "        }\n"
      "        n += k2();\n"
      "        if (n > 0) { n = g(); }\n"
      "        Runnable t = this::k2; n += k2();\n"
      "        return n;\n"
      "    }\n"
      "    int after() { return g(); }\n"
      "}\n";
  JavaRun run = run_one_source("T.java", source);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(lines_with(run.all, "Lc "),
            (Lines{"Lc ^ #r#T::#ng(#A#E) 7.16", "Lc ^ read 9.19", "Lc ^ #r#T::#ng(#A#E) 9.28",
                   "Lc ^ #r#T::#ng(#A#E) 11.16", "Lc ^ #r#T::#nk2(#A#E) 13.13", "Lc ^ #r#T::#ng(#A#E) 14.25",
                   "Lc ^ #r#T::#nk2(#A#E) 15.36", "Lc ^ #r#T::#ng(#A#E) 18.25"}))
      << run.all;
  Lines reports;
  for (const std::string& line : lines_with(run.out, "syntax")) reports.push_back(line.substr(line.find("T.java")));
  EXPECT_EQ(reports, (Lines{"T.java, 8: syntax error at ( - input ignored up to line 10",
                            "T.java, 15: warning - minor syntax problem at ::"}))
      << run.out;
}

// A brace inside the parentheses of such a statement (an anonymous class's
// body in a try's resource) is no block of the statement: it is passed over
// with the parentheses, and the try's own block is the one parsed.
TEST(ParseRun, ABraceInsideTheParenthesesOfSuchAStatementIsPassedOver) {
  const std::string source =
      "package r;\n"
      "import java.io.*;\n"
      "import java.util.function.Supplier;\n"
      "public class U {\n"
      "    int g() { return 1; }\n"
      "    int m() throws IOException {\n"
      "        int n = 0;\n"
      "        try (InputStream is = make(new Supplier<InputStream>() {\n"
      "                public InputStream get() { return null; }\n"
      "            })) {\n"
      "            n += g();\n"
      "        } catch (IllegalStateException | IllegalArgumentException e) {\n"
      "            n = g();\n"
      "        }\n"
      "        return n + g();\n"
      "    }\n"
      "    static InputStream make(Supplier<InputStream> s) { return s.get(); }\n"
      "}\n";
  JavaRun run = run_one_source("U.java", source);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(lines_with(run.all, "Lc "),
            (Lines{"Lc ^ #r#U::#ng(#A#E) 11.17", "Lc ^ #r#U::#ng(#A#E) 13.16", "Lc ^ #r#U::#ng(#A#E) 15.19",
                   "Lc ^ get 17.64"}))
      << run.all;
  Lines reports;
  for (const std::string& line : lines_with(run.out, "syntax")) reports.push_back(line.substr(line.find("U.java")));
  EXPECT_EQ(reports, (Lines{"U.java, 8: syntax error at ( - input ignored up to line 12"})) << run.out;
}

// A statement cut short by its block's closing brace: the recovery ends the
// statement there, and the brace still closes the block, so the method ends
// where it ends and the next one is parsed.
TEST(ParseRun, AClosingBraceAtAnErrorStillClosesItsBlock) {
  JavaRun run = run_one_source("A.java",
                               "class A {\n  void m(boolean c) { if (c) { foo bar } g(); }\n  void g() { }\n"
                               "  void h() { g(); }\n}\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(lines_with(run.all, "Lc "), (Lines{"Lc ^ #A::#ng(#A#E) 2.41", "Lc ^ #A::#ng(#A#E) 4.13"})) << run.all;
  const Lines reports = lines_with(run.out, "syntax");
  ASSERT_EQ(reports.size(), 1u) << run.out;
  EXPECT_NE(reports[0].find("A.java, 2: warning - minor syntax problem at }"), std::string::npos) << run.out;
}

TEST(ParseRun, EndOfFileInACapturedBody) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"a.java", "class A {\n  int a;\n  void m() { int x;"}}, {"a.java"});
  Lines shown = messages(run.out);
  ASSERT_FALSE(shown.empty()) << run.out;
  // Reported at the line where the body began.
  EXPECT_EQ(shown[0], "a.java, 3: Error - End of file in function body");
}

// A unit whose capture the end of its file cut off is reported once, where
// it begins; the class around it gets its one report at the file's end. Its
// replay reports nothing more: not the cut as an end of input (at line 0, or
// in the next source), not a group the cut left open; a body captured in it
// that the cut ends too is a unit of its own, reported where it begins. The
// calls read before the cut are linked, and so are those of the source after
// it.
TEST(ParseRun, AUnitTheEndOfInputCutOffIsReportedOnce) {
  struct Case {
    const char* what;
    std::string source;
    Lines reports;  // after "F.java, "
    Lines calls;    // of F
  };
  const std::string z = "class F {\n  static int z(int a) { return 1; }\n";
  const Case cases[] = {
      {"a method body", z + "  void m() { if (z(1) > 0) {\n    z(2);\n",
       {"3: Error - End of file in function body", "5: error - syntax error at end-of-file"},
       {"Lc ^ #F::#nz(#Aint#E) 3.17", "Lc ^ #F::#nz(#Aint#E) 4.4"}},
      {"a method body cut inside a call's parentheses", z + "  void m() { z(1); z(\n",
       {"3: Error - End of file in function body", "4: error - syntax error at end-of-file"},
       {"Lc ^ #F::#nz(#Aint#E) 3.13"}},
      {"a method body and an anonymous class's method in it: two units, each reported",
       z + "  void m() {\n    new Runnable() { public void run() { z(1);\n",
       {"3: Error - End of file in function body", "5: error - syntax error at end-of-file",
        "4: Error - End of file in function body"},
       {"Lc ^ #F::#nz(#Aint#E) 4.41"}},
      {"a field initializer and an anonymous class's method in it",
       z + "  Object f =\n    new Object() { int g() { return z(1);\n",
       {"3: Error - End of file in initializer", "5: error - syntax error at end-of-file",
        "4: Error - End of file in function body"},
       {"Lc ^ #F::#nz(#Aint#E) 4.36"}},
      {"a class initializer", z + "  static {\n    z(1);\n",
       {"3: Error - End of file in class initializer", "5: error - syntax error at end-of-file"},
       {"Lc . #F::#nz(#Aint#E) 4.4"}},
      {"a field initializer", z + "  int f = z(1) +\n",
       {"3: Error - End of file in initializer", "4: error - syntax error at end-of-file"},
       {"Lc . #F::#nz(#Aint#E) 3.10"}},
      {"a field initializer cut inside a call's parentheses", z + "  int f = z(z(1), \n",
       {"3: Error - End of file in initializer", "4: error - syntax error at end-of-file"},
       {"Lc . #F::#nz(#Aint#E) 3.12"}},
      {"an annotation's values", z + "  @Deprecated(since = \"1\", \n",
       {"3: Error - End of file in initializer", "4: error - syntax error at end-of-file"},
       {}},
      {"an enum constant's arguments", "enum F {\n  A(1, \n",
       {"2: Error - End of file in initializer", "3: error - syntax error at end-of-file"},
       {}},
  };
  const std::string g = "class G { static int y() { return 2; } void n() { y(); } }\n";
  for (const Case& c : cases) {
    for (bool then_g : {false, true}) {
      Scratch scratch;
      write_file(scratch.path("F.java"), c.source);
      write_file(scratch.path("G.java"), g);
      std::vector<std::string> args = {"F.java"};
      if (then_g) args.push_back("G.java");
      JavaRun run = run_java(scratch, args);
      const std::string what = std::string(c.what) + (then_g ? ", then G.java" : "");
      EXPECT_EQ(run.status, 0) << what;
      Lines reports;
      for (const std::string& line : lines_with(run.out, " - ")) {
        if (line.find("could not locate") != std::string::npos) continue;
        const size_t at = line.find("F.java, ");
        reports.push_back(at == std::string::npos ? line : line.substr(at + 8));
      }
      EXPECT_EQ(reports, c.reports) << what << "\n" << run.out;
      Lines calls = lines_with(run.all, "Lc ^ #F::");
      for (const std::string& line : lines_with(run.all, "Lc . #F::")) calls.push_back(line);
      EXPECT_EQ(calls, c.calls) << what;
      if (then_g) {
        EXPECT_EQ(lines_with(run.all, "Lc ^ #G::"), Lines{"Lc ^ #G::#ny(#A#E) 1.50"}) << what;
      }
    }
  }
}

// One bracket left unclosed in a member costs that member's statement, or
// the member for a header or an annotation, and nothing beyond: the look for
// a '(' group's end and the capture of an initializer keep to their unit.
// The next member keeps its call, the next source's database is what it is
// when the typo is mended, and every report stands where the typo is.
TEST(ParseRun, AnUnclosedBracketCostsItsOwnUnitOnly) {
  struct Case {
    const char* typo;
    const char* mended;
  };
  const Case cases[] = {
      {"void m() { g(1, 2; }", "void m() { g(1, 2); }"},
      {"void m() { g(1, (2 + 3); }", "void m() { g(1, (2 + 3)); }"},
      {"void m() { String s = \"a\" + (1; }", "void m() { String s = \"a\" + (1); }"},
      {"static { g(1, 2; }", "static { g(1, 2); }"},
      {"void m() { for (int i = 0; i < 3; i++ { } }", "void m() { for (int i = 0; i < 3; i++) { } }"},
      {"void m() { new Object() { void k() { g(1, 2; } }; }", "void m() { new Object() { void k() { g(1, 2); } }; }"},
      {"int x = g(1, 2;", "int x = g(1, 2);"},
      {"Runnable r = () -> { g(1, 2; };", "Runnable r = () -> { g(1, 2); };"},
      {"void m(int a { g(1, 2); }", "void m(int a) { g(1, 2); }"},
      {"abstract void m(int a;", "abstract void m(int a);"},
      {"void m(int a throws Exception { g(1, 2); }", "void m(int a) throws Exception { g(1, 2); }"},
      {"@Deprecated(since = \"1\" void m() { g(1, 2); }", "@Deprecated(since = \"1\") void m() { g(1, 2); }"},
  };
  const std::string x2 = "class C {\n  int z() { return 1; }\n  void q() { z(); }\n  void r() { q(); }\n}\n";
  auto x1 = [](const char* m) {
    return std::string("class A {\n  int g(int a, int b) { return a; }\n  ") + m + "\n  void n() { g(1, 2); }\n}\n";
  };
  // A database less its header line and the directories' times.
  auto body_of = [](const std::string& vdb) { return without_times(vdb.substr(vdb.find('\n') + 1)); };
  for (const Case& c : cases) {
    Scratch scratch;
    run_in(scratch.dir, "mkdir mended typo");
    write_file(scratch.path("X2.java"), x2);
    write_file(scratch.path("X1.java"), x1(c.mended));
    JavaRun mended = run_java(scratch, {"-warn", "-genvdbmended", "X1.java", "X2.java"});
    write_file(scratch.path("X1.java"), x1(c.typo));
    JavaRun typo = run_java(scratch, {"-warn", "-genvdbtypo", "X1.java", "X2.java"});
    EXPECT_EQ(mended.status, 0) << c.mended;
    EXPECT_EQ(typo.status, 0) << c.typo;
    const std::string x2_mended = read_file(scratch.path("mended/X2.vdb"));
    ASSERT_FALSE(x2_mended.empty()) << c.mended << "\n" << mended.out;
    EXPECT_EQ(body_of(read_file(scratch.path("typo/X2.vdb"))), body_of(x2_mended)) << c.typo;
    // n's call (a header's recovery may keep m's own too).
    EXPECT_EQ(lines_with(read_file(scratch.path("typo/X1.vdb")), "Lc ^ #A::#ng(#Aint,int#E) 4."),
              Lines{"Lc ^ #A::#ng(#Aint,int#E) 4.13"})
        << c.typo;
    const Lines reports = messages(typo.out);
    EXPECT_FALSE(reports.empty()) << c.typo;
    for (const std::string& line : reports) {
      EXPECT_NE(line.find("/X1.java, 3: "), std::string::npos) << c.typo << ": " << line;
      EXPECT_EQ(line.find("End of file"), std::string::npos) << c.typo << ": " << line;
    }
  }
}

// A source that ends inside a method's head leaves no method open for the
// next source, in the same invocation or in the next one of a command
// file: the sets and reads of C's field initializer stand at class level
// ("."), not in B's method m.
TEST(ParseRun, ASourceEndingInAMethodHeadLeavesNoMethodOpen) {
  const std::map<std::string, std::string> files = {
      {"B.java", "class B {\n  void m(int a\n"},
      {"C.java", "class C {\n  static int y;\n  int x = y;\n}\n"},
      {"cmds", "B.java\nC.java\n"}};
  const std::vector<std::vector<std::string>> runs = {{"B.java", "C.java"}, {"-cmmd", "cmds"}};
  for (const std::vector<std::string>& args : runs) {
    Scratch scratch;
    for (const auto& [name, text] : files) write_file(scratch.path(name), text);
    JavaRun run = run_java(scratch, args);
    EXPECT_EQ(run.status, 0) << args[0];
    EXPECT_EQ(lines_with(run.all, "#C::#x 3.6"), Lines{"LS . #C::#x 3.6"}) << args[0] << "\n" << run.all;
    EXPECT_EQ(lines_with(run.all, "#C::#y 3.10"), Lines{"LR . #C::#y 3.10"}) << args[0] << "\n" << run.all;
  }
}

// The TKN trace of -maint8, one token code a line, in the order yylex
// delivered them; with the line of each.
struct Token {
  int code;
  int line;
};

std::vector<Token> traced_tokens(const std::string& trace) {
  std::vector<Token> out;
  for (const std::string& line : lines_with(trace, "TKN=")) {
    size_t at = line.find("TKN=");
    size_t line_at = line.find("line=");
    out.push_back(Token{std::stoi(line.substr(at + 4, 3)), std::stoi(line.substr(line_at + 5))});
  }
  return out;
}

int count_on_line(const std::vector<Token>& tokens, int code, int line, bool replayed) {
  int n = 0;
  bool in_replay = false;
  for (const Token& t : tokens) {
    if (t.code == 338) in_replay = true;
    if (t.code == code && t.line == line && in_replay == replayed) n++;
  }
  return n;
}

TEST(ParseRun, TokenRewritesWithTheGrammarsStack) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"Rewrites.java", read_file("tests/fixtures/Rewrites.java")}},
                         {"-maint8", "Rewrites.java"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(messages(run.out), Lines{}) << run.out;
  std::vector<Token> tokens = traced_tokens(read_file(scratch.path("vlmrnolk.trc")));
  ASSERT_FALSE(tokens.empty());
  // G<G<String>> g: both '<' open type arguments, the '>>' arrives as two '>'.
  EXPECT_EQ(count_on_line(tokens, 343, 3, false), 2);
  EXPECT_EQ(count_on_line(tokens, '<', 3, false), 0);
  EXPECT_EQ(count_on_line(tokens, '>', 3, false), 2);
  EXPECT_EQ(count_on_line(tokens, 269, 3, false), 0);
  // int[] a
  EXPECT_EQ(count_on_line(tokens, 337, 4, false), 1);
  // The body's tokens come in the replay, after the whole file.
  EXPECT_EQ(count_on_line(tokens, 258, 7, false), 0);
  // new java.util.ArrayList<>(): no '<' at all.
  EXPECT_EQ(count_on_line(tokens, '<', 6, true), 0);
  EXPECT_EQ(count_on_line(tokens, 343, 6, true), 0);
  // () -> m()
  EXPECT_EQ(count_on_line(tokens, 346, 7, true), 1);
  // 1 >> 2
  EXPECT_EQ(count_on_line(tokens, 269, 8, true), 1);
  size_t replay = 0;
  while (replay < tokens.size() && tokens[replay].code != 338) replay++;
  ASSERT_LT(replay, tokens.size());
  EXPECT_EQ(tokens[replay - 1].code, '}');
  EXPECT_EQ(tokens[replay - 1].line, 10);
}

// How the '<' of a line came out of yylex: opening type arguments (343) or
// less-than, in the first pass or the replay of the delayed units.
struct LessThans {
  int line;
  bool replayed;
  int opens;
  int less;
};

// velmor-java over one fixture under -maint8: no syntax report, and each
// line's '<' as expected.
void expect_less_thans(const std::string& fixture, const std::vector<LessThans>& expected) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{fixture, read_file("tests/fixtures/" + fixture)}}, {"-maint8", "-warn", fixture});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("syntax"), std::string::npos) << run.out;
  std::vector<Token> tokens = traced_tokens(read_file(scratch.path("vlmrnolk.trc")));
  for (const LessThans& e : expected) {
    EXPECT_EQ(count_on_line(tokens, 343, e.line, e.replayed), e.opens) << fixture << " line " << e.line;
    EXPECT_EQ(count_on_line(tokens, '<', e.line, e.replayed), e.less) << fixture << " line " << e.line;
  }
}

// Qualified generic types whose classes nothing declares, where only a type
// can stand: after a first name of an implements list, as the first type
// argument (in a field's type, a creation, a parameter, a local), as a for
// variable's type. Each of their '<' opens type arguments; the comparisons
// of a condition and of a for's test stay comparisons. Line 4 counts the
// field's type and its replayed initializer (replayed before the first
// method body). The explicit type arguments of a call open with a plain
// '<' (line 6), which the grammar takes there.
TEST(ParseRun, QualifiedGenericTypesWhereOnlyATypeStands) {
  expect_less_thans("QualifiedTypeArguments.java", {{3, false, 2, 0},
                                                    {4, false, 6, 0},
                                                    {5, false, 2, 0},
                                                    {6, true, 3, 1},
                                                    {7, true, 0, 1},
                                                    {9, true, 2, 0},
                                                    {11, true, 0, 1}});
}

// Comparisons after return, assert and throw, whose names are fields,
// parameters or nothing declared, stay comparisons (a '>>' after the right
// operand too); a name between '<' and '>' in a cast is a type argument
// though nothing declares it.
TEST(ParseRun, ComparisonsAfterStatementKeywordsAndCastsOfUnknownTypes) {
  expect_less_thans("Comparisons.java",
                    {{6, true, 0, 1}, {9, true, 0, 1}, {10, true, 0, 2}, {11, true, 0, 2}, {14, true, 1, 0}});
}

// The capture of a field initializer ends at its ';' or at a ',' outside
// parentheses and type arguments. In one invocation: a package named `i`
// (A.java) does not make `i < N` in another file's anonymous class open
// type arguments (B.java), a comparison of a name nothing declares ends at
// its ';' (D.java), and an initializer that the end of its file cuts
// (E.java) leaves no open type arguments to the next file (C.java).
TEST(ParseRun, FieldInitializersEndWhereTheyEnd) {
  Scratch scratch;
  const std::map<std::string, std::string> files = {
      {"A.java", "package p;\nclass A {\n  i.Foo f;\n}\n"},
      {"B.java",
       "package p;\nclass B {\n  static final int N = 3;\n  static Object t = new Object() {\n    int sum() {\n"
       "      int s = 0;\n      for (int i = 0; i < N; i++) {\n        s += i;\n      }\n      return s;\n    }\n"
       "  };\n  int g;\n}\n"},
      {"D.java", "package p;\nclass D {\n  boolean x = a < b;\n  int g;\n}\n"},
      {"E.java", "package p;\nclass E {\n  boolean x = a < b\n"},
      {"C.java", "package p;\nclass C {\n  int h = 1;\n}\n"},
  };
  TreeRun run = run_tree(scratch, files, {"-warn", "A.java", "B.java", "D.java", "E.java", "C.java"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(messages(run.out), (Lines{"E.java, 3: Error - End of file in initializer",
                                  "E.java, 4: error - syntax error at end-of-file"}))
      << run.out;
}

// -maint11: every body is skipped, none replayed.
TEST(ParseRun, NoCaptureSkipsEveryBody) {
  Scratch scratch;
  TreeRun run = run_tree(scratch, {{"Rewrites.java", read_file("tests/fixtures/Rewrites.java")}},
                         {"-maint8", "-maint11", "Rewrites.java"});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(messages(run.out), Lines{}) << run.out;
  std::vector<Token> tokens = traced_tokens(read_file(scratch.path("vlmrnolk.trc")));
  ASSERT_FALSE(tokens.empty());
  for (const Token& t : tokens) EXPECT_NE(t.code, 338);
  EXPECT_EQ(lines_with(run.writer, "gen_endfunc"), Lines{});
}

}  // namespace
