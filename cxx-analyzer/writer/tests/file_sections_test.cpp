// File sections in the single output stream and in separate database files,
// driven the way the input layer drives them: gen_file when a file is entered
// or returned to, gen_endfile when it is left, gen_include after the include
// has ended.
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <cstdlib>
#include <string>

#include "file_table.h"
#include "option_words.h"
#include "pool.h"
#include "stats.h"
#include "streams.h"
#include "writer.h"
#include "writer_hooks.h"
#include "writer_state.h"
#include "writer_support.h"

namespace {

std::string fixture_dir(const char* name) {
  char real[PATH_MAX];
  std::string relative = std::string("tests/fixtures/") + name;
  EXPECT_NE(realpath(relative.c_str(), real), nullptr) << relative;
  return real;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

// a.c includes h1.h, which includes h2.h; then a.c includes h1.h again. The
// calls are those the input layer makes for that source.
void run_three_files(const std::string& root, int sepfile, const std::string& dbdir) {
  filedef* a = st_add_file((root + "/a.c").c_str());
  filedef* h1 = st_add_file((root + "/h1.h").c_str());
  filedef* h2 = st_add_file((root + "/h2.h").c_str());
  gen_init(sepfile, dbdir.c_str(), 1);
  gen_init(sepfile, dbdir.c_str(), 0);
  gen_file(a, 'C');
  gen_file(h1, 'H');           // #include "h1.h" at line 1
  gen_endfile(a, 1, 0, 0, 0);  // h1.h line 1 includes h2.h
  gen_file(h2, 'H');
  gen_endfile(a, 1, 1, 1, 0);  // end of h2.h
  gen_file(h1, ' ');
  gen_include(h2, 1, 2);
  gen_endfile(a, 2, 1, 2, 0);  // end of h1.h
  gen_include(h1, 1, 2);
  gen_file(h1, 'H');           // a.c line 3 includes h1.h again
  gen_endfile(a, 2, 1, 2, 0);
  gen_include(h1, 1, 4);
  gen_endfile(nullptr, 4, 1, 4, 0);  // end of a.c
  gen_final(a);
}

using SingleStream = WriterTest;

TEST_F(SingleStream, ThreeFilesGiveSectionsDirectoryDataIncludesAndReopening) {
  std::string root = fixture_dir("three_files");
  run_three_files(root, 0, ".");
  std::string text = finish_output();
  EXPECT_EQ(normalize_vdb(text, root), read_file("tests/fixtures/three_files.golden"));
}

TEST_F(SingleStream, TwoRunsWriteTheSameBytes) {
  std::string root = fixture_dir("three_files");
  // The file records live for the process; the second run meets them in
  // their final state, so it runs on a copy of the fixture.
  std::string copy = dir + "/copy";
  std::filesystem::create_directories(copy);
  for (const char* name : {"a.c", "h1.h", "h2.h"})
    std::filesystem::copy_file(root + "/" + name, copy + "/" + name);
  run_three_files(copy, 0, ".");
  std::string second = finish_output();
  EXPECT_EQ(normalize_vdb(second, copy), read_file("tests/fixtures/three_files.golden"));
  EXPECT_EQ(second.find("0x"), std::string::npos);
}

TEST_F(SingleStream, AHeaderReturnedToWithoutRecordsGetsNoEmptySection) {
  filedef* a = file("a.c");
  filedef* h1 = file("h1.h");
  filedef* h3 = file("h3.h");
  gen_init(0, ".", 0);
  gen_file(a, 'C');
  gen_file(h1, 'H');
  gen_endfile(a, 1, 0, 0, 0);
  gen_file(h3, 'H');  // h1.h includes h3.h at once
  gen_endfile(a, 1, 1, 1, 0);
  gen_file(h1, ' ');           // back in h1.h ...
  gen_endfile(a, 2, 0, 0, 0);  // ... and straight into another include
  EXPECT_EQ(gen.reopen, 1);
  gen_file(h3, 'H');
  std::string text = finish_output();
  EXPECT_EQ(count(text, "{/#root" + dir + "/h1.h\n"), 1u) << text;
}

TEST_F(SingleStream, IncludeNotEnteredStillWritesItsLinkAndKeepsTheHeaderState) {
  filedef* a = file("a.c");
  filedef* h = file("once.h");
  gen_init(0, ".", 0);
  gen_file(a, 'C');
  gen_include(h, 0, 8);
  EXPECT_EQ(h->state, kFileUnwritten);
  std::string text = finish_output();
  EXPECT_NE(text.find("X/#root" + dir + "/once.h\nLI | \"/#root" + dir + "/once.h\" 7\n"), std::string::npos)
      << text;
}

TEST_F(SingleStream, ForcedIncludeLinkHasLineMinusOne) {
  filedef* forced = file("forced.h");
  filedef* a = file("a.c");
  gen_init(0, ".", 1);
  gen_file(forced, 'C');
  gen_endfile(nullptr, 3, 1, 2, 1);
  gen_init(0, ".", 0);
  gen_file(a, 'C');
  gen_include(forced, 1, 0);
  gen_endfile(nullptr, 1, 1, 1, 0);
  gen_final(a);
  std::string text = normalize_vdb(finish_output(), dir);
  // The forced include's section is closed by the second gen_init.
  EXPECT_NE(text.find("{/#root$ROOT/forced.h\n|\nE|\nSL 3\nSK 2\nSC 1\nST 0\n}\n"), std::string::npos) << text;
  EXPECT_NE(text.find("LI | \"/#root$ROOT/forced.h\" -1\n"), std::string::npos) << text;
}

TEST_F(SingleStream, LinesProcessedAreAddedForEveryCompletedFile) {
  filedef* a = file("a.c");
  filedef* h = file("h.h");
  int64_t before = glbStatistics.lines_processed;
  gen_init(0, ".", 0);
  gen_file(a, 'C');
  gen_file(h, 'H');
  gen_endfile(a, 150000, 1, 10, 0);
  gen_file(h, 'H');  // not written again, still counted
  gen_endfile(a, 7, 1, 0, 0);
  gen_endfile(a, 99, 0, 0, 0);  // left, not complete: not counted
  gen_endfile(nullptr, 5, 1, 4, 0);
  gen_final(a);
  EXPECT_EQ(glbStatistics.lines_processed - before, 150012);
}

TEST_F(SingleStream, NumberedOutputFileUnderTraceBit22) {
  std::string dbdir = dir + "/db";
  std::filesystem::create_directories(dbdir);
  // The name is the current time; names that exist are never reused.
  long now = static_cast<long>(std::time(nullptr));
  for (long n = now; n < now + 3; n++) write_text(dbdir + "/" + std::to_string(n), "taken\n");
  write_text(dbdir + "/loading", "");
  std::fclose(glbOutFile);
  glbOutFile = stdout;
  MaintMask = 1u << 22;
  filedef* a = file("a.c");
  gen_init(1, dbdir.c_str(), 1);
  gen_init(1, dbdir.c_str(), 0);
  EXPECT_EQ(gen.sepfile, 0);
  gen_file(a, 'C');
  std::string name = gen.output_name;
  ASSERT_FALSE(name.empty());
  long number = std::atol(name.substr(dbdir.size() + 1).c_str());
  EXPECT_GE(number, now + 3);
  gen_endfile(nullptr, 1, 1, 1, 0);
  gen_final(a);
  gen_term();
  for (long n = now; n < now + 3; n++) EXPECT_EQ(read_file(dbdir + "/" + std::to_string(n)), "taken\n");
  std::vector<std::string> lines = lines_of(read_file(name));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], kTestHeaderLine);
  EXPECT_EQ(lines[1], "<" + name);
  // The combined list names every written file of the process (the file
  // table outlives each test).
  std::string combo = read_file(dbdir + "/loading");
  EXPECT_EQ(combo.rfind("COMBO {" + name + "} ", 0), 0u) << combo;
  EXPECT_NE(combo.find(" {" + dir + "/a.c}"), std::string::npos) << combo;
  EXPECT_EQ(combo.back(), '\n');
  EXPECT_EQ(count(combo, "\n"), 1u);
}

TEST_F(SingleStream, AppendingToAnotherFileClosesTheOpenSection) {
  filedef* a = file("a.c");
  filedef* h = file("h.h");
  gen_init(0, ".", 0);
  gen_file(a, 'C');
  gen_file(h, 'H');
  gen_endfile(a, 3, 1, 3, 0);
  gen_include(h, 1, 2);
  gen_endfile(nullptr, 9, 1, 9, 0);
  // Delayed bodies of h.h, then of a.c.
  gen_append_file(h);
  EXPECT_EQ(gen.curfile, h);
  gen_append_file(a);
  EXPECT_EQ(gen.curfile, a);
  gen_final(a);
  std::string text = normalize_vdb(finish_output(), dir);
  EXPECT_NE(text.find("ST 0\n}\n{/#root$ROOT/h.h\n|\n}\n{/#root$ROOT/a.c\n|\n}\n"), std::string::npos) << text;
}

TEST_F(SingleStream, AppendingTakesUpTheOutputStreamWithoutReopeningIt) {
  filedef* h = file("h.h");
  FILE* output = glbOutFile;
  gen_init(0, ".", 0);
  ASSERT_EQ(gen.vdb, nullptr);
  gen_append_file(h);
  EXPECT_EQ(gen.vdb, output);
  EXPECT_EQ(glbOutFile, output);
  EXPECT_EQ(normalize_vdb(finish_output(), dir), "{/#root$ROOT/h.h\n|\n");
}

TEST_F(SingleStream, AppendingToTheOpenSectionContinuesIt) {
  filedef* a = file("a.c");
  gen_init(0, ".", 0);
  gen_file(a, 'C');
  gen_endfile(nullptr, 9, 1, 9, 0);
  EXPECT_EQ(gen.secopen, a);
  gen_append_file(a);
  EXPECT_EQ(gen.curfile, a);
  EXPECT_EQ(gen.reopen, 0);
  gen_final(a);
  std::string text = normalize_vdb(finish_output(), dir);
  EXPECT_EQ(count(text, "{/#root$ROOT/a.c"), 1u) << text;
}

TEST_F(SingleStream, SyntaxErrorClosesTheOpenFunctionsBlock) {
  static int function_open = 0;
  static int cleared = 0;
  gen_hooks.function_open = [] { return function_open; };
  gen_hooks.clear_function = [] { cleared++; function_open = 0; };
  filedef* a = file("a.c");
  gen_init(0, ".", 0);
  gen_file(a, 'C');
  gen_error_close();  // no function, no class: nothing
  function_open = 1;
  gen_error_close();
  EXPECT_EQ(cleared, 1);
  std::string text = finish_output();
  EXPECT_EQ(count(text, "# error close next\n}\n"), 1u) << text;
}

TEST_F(SingleStream, SyntaxErrorInAClassBodyClearsTheDefinitionContext) {
  static int in_class = 1;
  gen_hooks.definition_context_open = [] { return in_class; };
  gen_hooks.clear_definition_context = [] { in_class = 0; };
  filedef* a = file("a.c");
  gen_init(0, ".", 0);
  gen_file(a, 'C');
  gen_error_close();
  gen_error_close();
  EXPECT_EQ(in_class, 0);
  EXPECT_EQ(count(finish_output(), "# error close next\n}\n"), 1u);
}

TEST_F(SingleStream, FileNamesThatCouldInjectRecordsAreRefused) {
  filedef* a = file("a.c");
  filedef* bad = st_add_file((dir + "/x\"\nGf evil.h").c_str());
  gen_init(0, ".", 0);
  gen_file(a, 'C');
  gen_file(bad, 'H');
  EXPECT_EQ(gen.curfile, nullptr);
  EXPECT_EQ(gen_IsSysFile(bad, bad->name), 1);
  gen_endfile(a, 1, 1, 1, 0);
  EXPECT_EQ(gen.curfile, a);
  gen_include(bad, 1, 2);
  gen_endfile(nullptr, 3, 1, 3, 0);
  gen_final(a);
  std::string text = finish_output();
  EXPECT_EQ(text.find("evil"), std::string::npos) << text;
  EXPECT_NE(messages().find("quote or control character"), std::string::npos);
}

TEST_F(SingleStream, SystemHeadersUnderNosysAreNotWritten) {
  opt_syshdrs = 0;
  std::string sys = dir + "/sys";
  PoolList list{};
  PoolNode node{nullptr, ListValue(sys.c_str())};
  list.first = list.last = &node;
  glbSysincludes = &list;
  filedef* a = file("a.c");
  filedef* s = file("SYS/stdio.h");  // directories compare without case
  gen_init(0, ".", 0);
  gen_file(a, 'C');
  gen_file(s, 'H');
  EXPECT_EQ(gen.curfile, nullptr);
  EXPECT_EQ(s->combo, kComboSystemHeader);
  EXPECT_EQ(a->combo, kComboWritten);
  gen_endfile(a, 1, 1, 1, 0);
  gen_include(s, 1, 2);
  EXPECT_EQ(s->state, kFileIncluded);
  gen_endfile(nullptr, 3, 1, 3, 0);
  gen_final(a);
  glbSysincludes = nullptr;
  std::string text = finish_output();
  EXPECT_EQ(text.find("stdio.h"), std::string::npos) << text;
}

TEST_F(SingleStream, GenInitClosesASectionLeftOpen) {
  filedef* a = file("a.c");
  gen_init(0, ".", 0);
  gen_file(a, 'C');
  gen_endfile(nullptr, 2, 1, 2, 0);
  gen_init(0, ".", 1);
  EXPECT_EQ(gen.secclosed, 1);
  EXPECT_EQ(gen.vdb, nullptr);
  std::string text = finish_output();
  EXPECT_EQ(text.substr(text.size() - 2), "}\n");
}

// ---- -msrc ----

TEST_F(SingleStream, MsrcWritesEachLineOfASharedHeaderOnce) {
  opt_msrc = 1;
  filedef* a = file("a.c");
  filedef* b = file("b.c");
  filedef* h = file("h.h");
  filedef* g = file("g.h");
  filedef* k = file("k.h");

  // First compilation: h.h includes g.h at line 2.
  gen_init(0, ".", 0);
  gen_file(a, 'C');
  gen_file(h, 'H');
  for (int line = 1; line <= 3; line++) gen_markline(h, line);
  gen_endfile(a, 2, 0, 0, 0);
  gen_file(g, 'H');
  gen_endfile(a, 1, 1, 1, 0);
  gen_file(h, ' ');
  gen_include(g, 1, 2);
  gen_endfile(a, 3, 1, 3, 0);
  gen_include(h, 1, 2);
  gen_endfile(nullptr, 2, 1, 2, 0);
  gen_final(a);
  EXPECT_EQ(gen_IsLineDone(h, 2), 1);

  // Second compilation: the include at line 2 again, and one at line 5 that
  // the first never reached.
  gen_init(0, ".", 0);
  gen_file(b, 'C');
  gen_file(h, 'H');
  gen_endfile(b, 2, 0, 0, 0);
  gen_file(g, 'H');
  gen_endfile(b, 1, 1, 1, 0);
  gen_file(h, ' ');
  gen_include(g, 1, 2);
  gen_endfile(b, 5, 0, 0, 0);
  gen_file(k, 'H');
  gen_endfile(b, 1, 1, 1, 0);
  gen_file(h, ' ');
  gen_include(k, 1, 5);
  gen_endfile(b, 6, 1, 6, 0);
  gen_include(h, 1, 2);
  gen_endfile(nullptr, 2, 1, 2, 0);
  gen_final(b);

  std::string text = normalize_vdb(finish_output(), dir);
  EXPECT_EQ(count(text, "LI | \"/#root$ROOT/g.h\" 1\n"), 1u) << text;
  EXPECT_EQ(count(text, "LI | \"/#root$ROOT/k.h\" 4\n"), 1u) << text;
  EXPECT_EQ(count(text, "LI | \"/#root$ROOT/h.h\" 1\n"), 2u) << text;
  EXPECT_EQ(gen_IsLineDone(h, 5), 1);
}

// ---- separate files ----

using SeparateFiles = WriterTest;

TEST_F(SeparateFiles, EachFileHasItsOwnDatabaseAndSectionsContinueIt) {
  std::string root = dir + "/src";
  std::string dbdir = dir + "/db";
  std::filesystem::create_directories(root);
  std::filesystem::create_directories(dbdir);
  for (const char* name : {"a.c", "h1.h", "h2.h"})
    std::filesystem::copy_file(fixture_dir("three_files") + "/" + name, root + "/" + name);
  run_three_files(root, 1, dbdir);
  gen_term();

  std::string a_text = read_file(dbdir + "/a.vdb");
  std::string h1_name = gen_loadname(st_add_file((root + "/h1.h").c_str()), 0);
  std::string h2_name = gen_loadname(st_add_file((root + "/h2.h").c_str()), 0);
  EXPECT_EQ(h1_name.substr(h1_name.size() - 4), ".vdh");
  std::string h1_text = read_file(h1_name);
  std::string h2_text = read_file(h2_name);

  std::vector<std::string> a_lines = lines_of(a_text);
  ASSERT_FALSE(a_lines.empty());
  EXPECT_EQ(a_lines[0], kTestHeaderLine);
  // Each file's section opens its own database file once, after the
  // directory data; an included file written again gets a new header line.
  EXPECT_EQ(count(a_text, "</#root" + root + "/a.c\n|\n"), 1u);
  EXPECT_EQ(count(h1_text, "</#root" + root + "/h1.h\n|\n"), 1u);
  EXPECT_EQ(count(h1_text, kTestHeaderLine), 2u) << h1_text;
  EXPECT_NE(h1_text.find("X/#root" + root + "/h2.h\nLI | \"/#root" + root + "/h2.h\" 1\n"), std::string::npos)
      << h1_text;
  EXPECT_NE(h2_text.find("E|\nSL 1\nSK 1\nSC 0\nST 0\n"), std::string::npos) << h2_text;
  EXPECT_EQ(count(a_text, "LI | \"/#root" + root + "/h1.h\""), 2u) << a_text;
  EXPECT_NE(a_text.find("E|\nSL 4\nSK 4\nSC 0\nST 0\n"), std::string::npos) << a_text;
  EXPECT_EQ(count(a_text, "{"), 0u);
  EXPECT_EQ(count(a_text, "}"), 0u);
  // The directory chain and the file's own record stand in every file.
  EXPECT_NE(a_text.find("GC \"/#root" + root + "/a.c\""), std::string::npos);
  EXPECT_NE(h2_text.find("GD \"/#root" + root + "\"\n"), std::string::npos);
  EXPECT_NE(h2_text.find("GH \"/#root" + root + "/h2.h\""), std::string::npos);
  // Nothing else is left in the database directory.
  std::vector<std::string> names = list_directory(dbdir);
  EXPECT_EQ(names.size(), 4u) << testing::PrintToString(names);
  EXPECT_EQ(read_file(dbdir + "/loading.log"),
            " {" + h2_name.substr(dbdir.size() + 1) + "} {" + h1_name.substr(dbdir.size() + 1) + "} {" +
                h1_name.substr(dbdir.size() + 1) + "} {a.vdb}\n");
}

TEST_F(SeparateFiles, DelayedBodiesAreAppendedToTheirFilesDatabase) {
  std::string dbdir = dir + "/db";
  std::filesystem::create_directories(dbdir);
  filedef* a = file("src/a.c");
  filedef* h = file("src/h.h");
  gen_init(1, dbdir.c_str(), 1);
  gen_init(1, dbdir.c_str(), 0);
  gen_file(a, 'C');
  gen_file(h, 'H');
  gen_endfile(a, 2, 1, 2, 0);
  gen_include(h, 1, 2);
  gen_endfile(nullptr, 5, 1, 5, 0);
  gen_append_file(h);  // a member function of h.h defined in a class body
  EXPECT_EQ(gen.curfile, h);
  gen_final(a);
  gen_term();
  std::string text = read_file(h->dbname);
  std::string block = std::string(kTestHeaderLine) + "\n{/#root" + dir + "/src/h.h\n|\n";
  EXPECT_EQ(text.substr(text.size() - block.size()), block) << text;
}

}  // namespace

namespace {

using SeparateFilesCycle = WriterTest;

// a.c enters h1.h, h1.h enters h2.h, and h2.h's include of h1.h is kept out
// by h1.h's guard while h1.h is still open. h1.h's database is listed for
// loading after h2.h's, so h2.h's database links to h1.h but has no
// cross-reference to a section that is not loaded yet; h1.h's own
// cross-reference to the finished h2.h stays.
TEST_F(SeparateFilesCycle, AnIncludeBackIntoAnOpenIncluderGetsNoCrossReference) {
  std::string dbdir = dir + "/db";
  std::filesystem::create_directories(dbdir);
  filedef* a = file("src/a.c");
  filedef* h1 = file("src/h1.h");
  filedef* h2 = file("src/h2.h");
  gen_init(1, dbdir.c_str(), 1);
  gen_init(1, dbdir.c_str(), 0);
  gen_file(a, 'C');
  gen_file(h1, 'H');           // #include "h1.h" at line 1
  gen_endfile(a, 1, 0, 0, 0);  // h1.h line 1 includes h2.h
  gen_file(h2, 'H');
  gen_include(h1, 0, 1);       // not entered: the guard
  gen_endfile(a, 2, 1, 2, 0);  // end of h2.h
  gen_file(h1, ' ');
  gen_include(h2, 1, 2);
  gen_endfile(a, 2, 1, 2, 0);  // end of h1.h
  gen_include(h1, 1, 2);
  gen_include(a, 0, 3);        // a file including itself keeps its cross-reference
  gen_endfile(nullptr, 4, 1, 4, 0);
  gen_final(a);
  gen_term();

  std::string h1_text = read_file(h1->dbname);
  std::string h2_text = read_file(h2->dbname);
  std::string a_text = read_file(a->dbname);
  EXPECT_EQ(h2_text.find("X/#root" + dir + "/src/h1.h\n"), std::string::npos) << h2_text;
  EXPECT_NE(h2_text.find("LI | \"/#root" + dir + "/src/h1.h\" 0\n"), std::string::npos) << h2_text;
  EXPECT_NE(h1_text.find("X/#root" + dir + "/src/h2.h\nLI | \"/#root" + dir + "/src/h2.h\" 1\n"),
            std::string::npos)
      << h1_text;
  EXPECT_NE(a_text.find("X/#root" + dir + "/src/h1.h\n"), std::string::npos) << a_text;
  EXPECT_NE(a_text.find("X/#root" + dir + "/src/a.c\n"), std::string::npos) << a_text;
}

}  // namespace
