// Black-box runs of velmor-nolk that check the databases it writes: the
// single -o stream, separate database files under -genvdb with dir_map and
// the loading list, the -msrc line filter across compilations, repeatable
// output, the run statistics and the failures of the output targets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "run_support.h"

namespace {

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// "X" lines (include cross-references) and "LI" links of one file's section
// as the single stream holds them: every section of that file, in order.
std::string sections_of(const std::string& stream, const std::string& opener) {
  std::string out;
  bool inside = false;
  for (const std::string& line : lines_of(stream)) {
    if (line == opener) inside = true;
    if (inside) out += line + "\n";
    if (line == "}") inside = false;
  }
  return out;
}

const char* const kHeaderStart = "# VDB File Velmor NOLK Win Oct  4 2016 - ext:";

// One source, main.cpp, analysed with `options` into a single stream: the
// run, and what the stream holds in `db`.
RunResult run_main_cpp(const std::string& source, std::vector<std::string> options, std::string* db) {
  RunScratch scratch("");
  scratch.write("src/main.cpp", source);
  scratch.make_dir("out");
  options.push_back("-o../out/main.vdb");
  options.push_back("main.cpp");
  RunResult run = run_velmor_nolk(scratch, options);
  *db = scratch.exists("out/main.vdb") ? scratch.read("out/main.vdb") : "";
  return run;
}

// ---- the single output stream ----

// a.c includes h1.h, which includes h2.h; a.c then includes h1.h again. Each
// file gets one directory-data record and one section; every return to a
// file reopens its section; the second include of h1.h writes its link but
// no second record and no section for h1.h or h2.h.
TEST(NolkDatabaseRuns, SingleStreamThreeFiles) {
  RunScratch scratch("three_files");
  scratch.make_dir("out");
  RunResult run = run_velmor_nolk(scratch, {"-o../out/three.vdb", "a.c"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::string db = scratch.normalize(scratch.read("out/three.vdb"));

  EXPECT_EQ(run.out + "== three.vdb\n" + db, runs_golden("three_files_single_stream", run.out + "== three.vdb\n" + db));
  EXPECT_EQ(count_of(db, "GH \"/#root$ROOT/src/h1.h\""), 1u);
  EXPECT_EQ(count_of(db, "GH \"/#root$ROOT/src/h2.h\""), 1u);
  EXPECT_EQ(count_of(db, "{/#root$ROOT/src/h1.h\n"), 2u);
  EXPECT_EQ(count_of(db, "{/#root$ROOT/src/a.c\n"), 2u);
  EXPECT_EQ(count_of(db, "LI | \"/#root$ROOT/src/h1.h\""), 2u);
  EXPECT_EQ(count_of(db, "{"), count_of(db, "}"));
}

// ---- separate database files ----

// Two directories, two sources named main.c and a pair x.c / x.cpp: the
// first of each pair keeps its ".vdb" name, the later one is named by its
// path with a warning naming both; headers get ".vdh" names through dir_map.
TEST(NolkDatabaseRuns, SeparateFilesWithDirMap) {
  RunScratch scratch("runs/two_dirs");
  scratch.make_dir("db");
  scratch.write("dir_map", "");
  RunResult run =
      run_velmor_nolk(scratch, {"-warn", "-genvdb../db", "a/main.c", "b/main.c", "x.c", "x.cpp"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::string listing = database_listing(scratch, "db", "dir_map");

  EXPECT_EQ(run.out + listing, runs_golden("two_dirs_separate_files", run.out + listing));
  EXPECT_NE(run.out.find("warning - database ../db/main.vdb of $ROOT/src/a/main.c is kept; "
                         "$ROOT/src/b/main.c is written to ../db/@2@main.c.vdb"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("warning - database ../db/x.vdb of $ROOT/src/x.c is kept; "
                         "$ROOT/src/x.cpp is written to ../db/@3@x.cpp.vdb"),
            std::string::npos)
      << run.out;
}

// Without dir_map a header's name is its path below the part it shares with
// the database directory, one "@" per shared level. Every name the loading
// list gives is a database file, and every database starts with the header.
TEST(NolkDatabaseRuns, SeparateFilesWithoutDirMap) {
  RunScratch scratch("runs/two_dirs");
  scratch.make_dir("db");
  RunResult run = run_velmor_nolk(scratch, {"-genvdb../db", "a/main.c", "b/main.c", "x.c", "x.cpp"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  std::vector<std::string> names = scratch.list("db");
  std::vector<std::regex> expected = {
      std::regex("@+src@b@local\\.h\\.vdh"), std::regex("@+src@b@main\\.c\\.vdb"),
      std::regex("@+src@inc@common\\.h\\.vdh"), std::regex("@+src@x\\.cpp\\.vdb"),
      std::regex("loading\\.log"), std::regex("main\\.vdb"), std::regex("x\\.vdb")};
  ASSERT_EQ(names.size(), expected.size()) << ::testing::PrintToString(names);
  for (size_t i = 0; i < names.size(); i++) EXPECT_TRUE(std::regex_match(names[i], expected[i])) << names[i];

  std::vector<std::string> loading = lines_of(scratch.read("db/loading.log"));
  ASSERT_EQ(loading.size(), 4u);
  std::regex entry(" \\{([^}]*)\\}");
  for (const std::string& line : loading) {
    std::vector<std::string> listed;
    for (std::sregex_iterator it(line.begin(), line.end(), entry), end; it != end; ++it) listed.push_back((*it)[1]);
    ASSERT_FALSE(listed.empty()) << line;
    // The source's own database comes last.
    EXPECT_EQ(listed.back().substr(listed.back().size() - 4), ".vdb") << line;
    for (const std::string& name : listed) {
      ASSERT_TRUE(scratch.exists("db/" + name)) << name;
      std::string text = scratch.read("db/" + name);
      EXPECT_EQ(text.compare(0, std::string(kHeaderStart).size(), kHeaderStart), 0) << name;
    }
  }
  // The C++ source's header line carries the C++ bit of the dialect word.
  for (const std::string& name : names) {
    if (name.find("x.cpp") == std::string::npos) continue;
    std::string cpp_header = std::string(kHeaderStart) + "1 ";
    EXPECT_EQ(scratch.read("db/" + name).compare(0, cpp_header.size(), cpp_header), 0) << name;
  }
}

// A forced include that includes a header: its end is reported by the token
// source and once more by the driver. Its counters are written once, in the
// stream and in its own database, and its lines are counted once:
// forced.h 2 + inner.h 1 + a.c 1.
TEST(NolkDatabaseRuns, ForcedIncludeEndsOnce) {
  RunScratch scratch("runs/forced");
  scratch.make_dir("db");
  scratch.write("dir_map", "");
  RunResult single = run_velmor_nolk(scratch, {"-pstats", "-incforced.h", "-o../out.vdb", "a.c"});
  ASSERT_EQ(single.status, 0) << single.out;
  RunResult separate = run_velmor_nolk(scratch, {"-pstats", "-incforced.h", "-genvdb../db", "a.c"});
  ASSERT_EQ(separate.status, 0) << separate.out;

  std::string stream = scratch.normalize(scratch.read("out.vdb"));
  EXPECT_EQ(count_of(sections_of(stream, "{/#root$ROOT/src/forced.h"), "E|\n"), 1u) << stream;
  EXPECT_EQ(count_of(stream, "E|\n"), 3u) << stream;
  std::string forced = scratch.read("db/@1@forced.h.vdh");
  EXPECT_EQ(count_of(forced, "E|\n"), 1u) << forced;
  EXPECT_EQ(count_of(forced, "SL 2\n"), 1u) << forced;
  EXPECT_EQ(scratch.read("db/loading.log"), " {@1@inner.h.vdh} {@1@forced.h.vdh} {a.vdb}\n");
  for (const RunResult* run : {&single, &separate})
    EXPECT_NE(run->out.find(", 4 lines processed,"), std::string::npos) << run->out;
}

// ---- -msrc: each line's records once ----

// h.h is included by a.c and by b.c; b.c defines SECOND, which makes h.h
// include k.h at a line that a.c's compilation skipped. The second
// compilation writes no record for a line already written (the g.h link),
// but writes the k.h link that only it reaches, in h.h's section.
TEST(NolkDatabaseRuns, MsrcHeaderOfTwoCompilations) {
  RunScratch scratch("runs/msrc");
  scratch.make_dir("out");
  scratch.make_dir("db");
  scratch.write("dir_map", "");  // short header names that do not depend on the scratch's depth
  RunResult single = run_velmor_nolk(scratch, {"-msrc", "-o../out/msrc.vdb", "a.c", "b.c"});
  ASSERT_EQ(single.status, 0) << single.out << single.err;
  RunResult separate = run_velmor_nolk(scratch, {"-msrc", "-genvdb../db", "a.c", "b.c"});
  ASSERT_EQ(separate.status, 0) << separate.out << separate.err;

  std::string stream = scratch.normalize(scratch.read("out/msrc.vdb"));
  std::string listing = database_listing(scratch, "db");
  EXPECT_EQ("== msrc.vdb\n" + stream + listing,
            runs_golden("msrc_two_compilations", "== msrc.vdb\n" + stream + listing));

  std::string h = sections_of(stream, "{/#root$ROOT/src/h.h");
  EXPECT_EQ(count_of(h, "LI | \"/#root$ROOT/src/g.h\" 1\n"), 1u) << h;
  EXPECT_EQ(count_of(h, "LI | \"/#root$ROOT/src/k.h\" 3\n"), 1u) << h;
  EXPECT_EQ(count_of(h, "E|\n"), 1u) << h;
  EXPECT_EQ(count_of(stream, "GH \"/#root$ROOT/src/h.h\""), 1u);

  std::string vdh;
  for (const std::string& name : scratch.list("db"))
    if (name.size() > 8 && name.compare(name.size() - 8, 8, "@h.h.vdh") == 0) vdh = scratch.read("db/" + name);
  EXPECT_EQ(count_of(vdh, "LI | "), 2u) << vdh;
  EXPECT_EQ(count_of(vdh, "/src/k.h\" 3\n"), 1u) << vdh;
}

// ---- repeatable output ----

bool looks_like_an_address(const std::string& text) {
  // "0x..." or a bare run of 8 to 16 hex digits holding a letter and a digit.
  static const std::regex address("0x[0-9a-fA-F]|\\b(?=[0-9a-f]*[a-f])(?=[0-9a-f]*[0-9])[0-9a-f]{8,16}\\b");
  return std::regex_search(text, address);
}

// The same input twice gives the same bytes, in the single stream and in
// every database file (the records of the directories above the scratch
// tree are left out: other programs may touch them in between).
TEST(NolkDatabaseRuns, TwoRunsGiveTheSameBytes) {
  RunScratch scratch("runs/two_dirs");
  for (const char* dir : {"out1", "out2", "db1", "db2"}) scratch.make_dir(dir);
  std::vector<std::string> sources = {"-incinc/common.h", "a/main.c", "b/main.c", "x.c", "x.cpp"};
  std::string texts[2];
  for (int i = 0; i < 2; i++) {
    std::string n = std::to_string(i + 1);
    std::vector<std::string> single = {"-o../out" + n + "/run.vdb"};
    single.insert(single.end(), sources.begin(), sources.end());
    RunResult one = run_velmor_nolk(scratch, single);
    ASSERT_EQ(one.status, 0) << one.out << one.err;
    std::vector<std::string> separate = {"-genvdb../db" + n};
    separate.insert(separate.end(), sources.begin(), sources.end());
    RunResult two = run_velmor_nolk(scratch, separate);
    ASSERT_EQ(two.status, 0) << two.out << two.err;

    std::string stream = scratch.read("out" + n + "/run.vdb");
    // The stream's title names its file.
    std::string title = "<../out" + n + "/run.vdb\n";
    ASSERT_EQ(stream.compare(0, title.size(), title), 0);
    texts[i] = one.out + two.out + scratch.normalize(stream.substr(title.size()), false);
    for (const std::string& name : scratch.list("db" + n))
      texts[i] += "== " + name + "\n" + scratch.normalize(scratch.read("db" + n + "/" + name), false);
  }
  EXPECT_EQ(texts[0], texts[1]);
  EXPECT_FALSE(looks_like_an_address(texts[0])) << texts[0];
  EXPECT_NE(texts[0].find("S1 "), std::string::npos);
}

// ---- run statistics ----

struct StatisticsCase {
  const char* name;
  int source_lines;  // a.c, its first line including big.h when header_lines > 0
  int header_lines;
  const char* lines_text;  // what the statistics say about the lines
};

const StatisticsCase statistics_cases[] = {
    {"at_the_limit", 100000, 0, ", 100000 lines processed,"},
    {"one_above", 100001, 0, ", 100K lines processed,"},
    // The lines of an included header count too.
    {"with_a_header", 50000, 50001, ", 100K lines processed,"},
    {"rounded", 100499, 0, ", 100K lines processed,"},
    {"rounded_up", 100500, 0, ", 101K lines processed,"},
};

// Names the case in test listings (instead of the bytes of the record).
void PrintTo(const StatisticsCase& c, std::ostream* os) { *os << c.name; }

class NolkStatistics : public ::testing::TestWithParam<StatisticsCase> {};

// The first two lines of the statistics (the third holds times).
std::string statistics_counts(const std::string& out) {
  size_t at = out.find("\nAnalysis Statistics:\n");
  if (at == std::string::npos) return "";
  std::vector<std::string> lines = lines_of(out.substr(at + 1));
  return lines.size() < 3 ? "" : lines[1] + "\n" + lines[2] + "\n";
}

// A run over more than 100,000 lines prints the thousands form; -o and
// -genvdb count the same lines.
TEST_P(NolkStatistics, LinesProcessed) {
  const StatisticsCase& c = GetParam();
  RunScratch scratch("");
  scratch.make_dir("db");
  std::string source = c.header_lines > 0 ? "#include \"big.h\"\n" : "\n";
  source += std::string(static_cast<size_t>(c.source_lines - 1), '\n');
  scratch.write("src/a.c", source);
  if (c.header_lines > 0) scratch.write("src/big.h", std::string(static_cast<size_t>(c.header_lines), '\n'));

  RunResult single = run_velmor_nolk(scratch, {"-pstats", "-o../out.vdb", "a.c"});
  ASSERT_EQ(single.status, 0) << single.out;
  RunResult separate = run_velmor_nolk(scratch, {"-pstats", "-genvdb../db", "a.c"});
  ASSERT_EQ(separate.status, 0) << separate.out;

  std::string counts = statistics_counts(single.out);
  EXPECT_NE(counts.find(c.lines_text), std::string::npos) << single.out;
  bool thousands = std::string(c.lines_text).find("K lines") != std::string::npos;
  EXPECT_EQ(counts.find("K includes") != std::string::npos, thousands) << counts;
  EXPECT_EQ(counts, statistics_counts(separate.out));
}

INSTANTIATE_TEST_SUITE_P(Cases, NolkStatistics, ::testing::ValuesIn(statistics_cases),
                         [](const ::testing::TestParamInfo<StatisticsCase>& info) { return info.param.name; });

// ---- failures of the output targets ----

TEST(NolkDatabaseRuns, OutputFileThatCannotBeOpened) {
  RunScratch scratch("three_files");
  RunResult run = run_velmor_nolk(scratch, {"-o../nowhere/out.vdb", "a.c"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("fatal error -- could not open output file '../nowhere/out.vdb'"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("Analyzing"), std::string::npos) << run.out;
  EXPECT_FALSE(scratch.exists("nowhere"));
}

// Every write to the output stream fails: the run ends with the message and
// exit status 1 rather than reporting success.
TEST(NolkDatabaseRuns, OutputFileThatCannotBeWritten) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  RunScratch scratch("three_files");
  RunResult run = run_velmor_nolk(scratch, {"-o/dev/full", "a.c"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("error writing /dev/full"), std::string::npos) << run.out;
}

// A database directory that does not exist: each database that cannot be
// opened is reported and its records are dropped; the headers keep their
// ".vdh" names, nothing named "null" appears, and the run goes on, to end
// with status 1 since it wrote nothing.
TEST(NolkDatabaseRuns, DatabaseDirectoryMissing) {
  RunScratch scratch("three_files");
  RunResult run = run_velmor_nolk(scratch, {"-genvdb../nowhere", "a.c"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("error - could not open file for writing ../nowhere/a.vdb"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("error - could not open file for writing ../nowhere/"), std::string::npos);
  EXPECT_TRUE(std::regex_search(run.out, std::regex("could not open file for writing \\.\\./nowhere/@+src@h1\\.h\\.vdh")))
      << run.out;
  EXPECT_EQ(run.out.find("nowhere/h1.vdb"), std::string::npos) << run.out;
  EXPECT_FALSE(scratch.exists("src/null"));
  EXPECT_FALSE(scratch.exists("nowhere"));
}

// Which failures end a run with status 1: a database that could not be
// written (after every source has had its turn, each error counted) or a
// loading list that could not be; errors in the sources themselves do not.
TEST(NolkDatabaseRuns, ExitStatusOfRunsWithUnwritableTargetsOrSourceErrors) {
  struct Case {
    const char* name;
    const char* target;          // the -genvdb directory, relative to src
    bool block_loading_list;     // a directory stands at "loading.log"
    int status;
    int errors;
  };
  const Case cases[] = {
      {"unwritable directory", "/proc/velmor-nowhere", false, 1, 8},
      {"loading list blocked", "../db", true, 1, 5},
      {"source errors only", "../db", false, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunScratch scratch("three_files");
    scratch.make_dir("db");
    if (c.block_loading_list) scratch.make_dir("db/loading.log");
    // Each source names a header that is not there: one source error each.
    scratch.write("src/b.c", "#include \"missing.h\"\nint b;\n");
    scratch.write("src/c.c", "#include \"gone.h\"\nint c;\n");
    std::string target = std::string("-genvdb") + c.target;
    RunResult run = run_velmor_nolk(scratch, {"-pstats", target, "b.c", "a.c", "c.c"});
    EXPECT_EQ(run.status, c.status) << run.out;
    for (const char* source : {"b.c", "a.c", "c.c"})
      EXPECT_NE(run.out.find(std::string("Analyzing ") + source + "..."), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("    " + std::to_string(c.errors) + " errors, "), std::string::npos) << run.out;
  }
}

// A database that cannot be written completely (the file-size limit stands
// in for a full disk) ends the run with "error writing" and status 1, and
// leaves the databases of the previous run as they were: nothing half
// written under a database name, no temporaries left behind.
TEST(NolkDatabaseRuns, DatabaseWriteFailureKeepsThePreviousRun) {
  RunScratch scratch("three_files");
  scratch.make_dir("db");
  RunResult first = run_velmor_nolk(scratch, {"-genvdb../db", "a.c"});
  ASSERT_EQ(first.status, 0) << first.out;
  std::string before = database_listing(scratch, "db");

  std::string many;
  for (int i = 0; i < 100; i++) many += "#include \"h2.h\"\n";
  scratch.write("src/a.c", many);
  RunOptions limited;
  limited.file_size_limit = 4096;
  RunResult second = run_velmor_nolk(scratch, {"-genvdb../db", "a.c"}, limited);
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.out.find("fatal error -- error writing ../db/a.vdb"), std::string::npos) << second.out;
  EXPECT_EQ(database_listing(scratch, "db"), before);
}

// main.c of the scratch analysed into db/ and into the single stream
// out/main.vdb: the database listing and the stream, normalized, and both
// compared with the golden named GOLDEN.
void analyze_both_forms(RunScratch& scratch, const char* golden, std::string& listing, std::string& stream) {
  scratch.make_dir("db");
  scratch.make_dir("out");
  RunResult separate = run_velmor_nolk(scratch, {"-genvdb../db", "main.c"});
  ASSERT_EQ(separate.status, 0) << separate.out << separate.err;
  RunResult single = run_velmor_nolk(scratch, {"-o../out/main.vdb", "main.c"});
  ASSERT_EQ(single.status, 0) << single.out << single.err;
  listing = database_listing(scratch, "db");
  stream = scratch.normalize(scratch.read("out/main.vdb"));
  EXPECT_EQ(listing + "== single stream\n" + stream, runs_golden(golden, listing + "== single stream\n" + stream));
}

}  // namespace

// A header without include guard read three times under other macros: the
// second reading defines a macro, a typedef and two declarations the first
// did not, and the source uses them; the third adds nothing. Each reading
// writes only what no earlier one wrote, in both output forms, so every
// definition stands once and the third reading leaves no section behind.
TEST(NolkDatabaseRuns, HeaderReadAgainWritesOnlyWhatIsNew) {
  RunScratch scratch("reread");
  std::string listing, stream;
  ASSERT_NO_FATAL_FAILURE(analyze_both_forms(scratch, "reread", listing, stream));
  for (const std::string* db : {&listing, &stream}) {
    for (const char* once : {"Gm |/ONLY_SECOND@4 ", "Gt ./#only_second_t ", "Iv alpha_count\n", "Iv beta_count\n",
                             "Iv alpha_key\n", "Iv beta_key\n"})
      EXPECT_EQ(count_of(*db, once), 1u) << once << "\n" << *db;
    EXPECT_EQ(count_of(*db, "{"), count_of(*db, "}")) << *db;
  }
  // The header's section opens for its first two readings only.
  EXPECT_EQ(count_of(stream, "{/#root$ROOT/src/list.h\n"), 2u) << stream;
}

// A header without include guard read inside a union, inside a struct and
// at file level, each time under another macro. With a database per file
// the header's database is loaded before its includer's, where both
// aggregates are defined: each reading inside a body names its aggregate
// first, the re-reading inside the struct as well, which writes only its
// new members. The single stream needs no such record.
TEST(NolkDatabaseRuns, HeaderReadAgainInsideAggregates) {
  RunScratch scratch("reread_body");
  std::string listing, stream;
  ASSERT_NO_FATAL_FAILURE(analyze_both_forms(scratch, "reread_body", listing, stream));
  std::string header = scratch.normalize(scratch.read("db/@@@src@defs.h.vdh"));
  for (const char* once : {"Iu /#hook_options hook_options\n", "Is /#hook_heads hook_heads\n",
                           "Cp /#hook_options/open\n", "Cv /#hook_heads/open\n"})
    EXPECT_EQ(count_of(header, once), 1u) << once << "\n" << header;
  EXPECT_LT(header.find("Iu /#hook_options"), header.find("Cp /#hook_options/open")) << header;
  EXPECT_LT(header.find("Is /#hook_heads"), header.find("Cv /#hook_heads/open")) << header;
  EXPECT_EQ(count_of(stream, "Iu /#hook_options hook_options\n"), 1u) << stream;  // main.c's own use
  EXPECT_EQ(count_of(stream, "Is /#hook_heads hook_heads\n"), 1u) << stream;
  for (const std::string* db : {&listing, &stream}) {
    for (const char* once : {"If hook_close\n", "Cv /#hook_heads/close\n"})
      EXPECT_EQ(count_of(*db, once), 1u) << once << "\n" << *db;
    EXPECT_EQ(count_of(*db, "{"), count_of(*db, "}")) << *db;
  }
}

// A class template whose header includes the file defining its members at
// its end (locale_facets.h and locale_facets.tcc). A member's local of a
// member type's reference the class never used (`item&`) names an instance
// under the class, which the included file's database, loaded first, cannot
// define: the class's database defines it once the header ends, so the
// local keeps its has-type link; `item*`, a parameter type of the class's
// own declaration, stands there once as before.
TEST(NolkDatabaseRuns, MemberTypeInstanceOwedToTheClassDatabase) {
  RunScratch scratch("");
  scratch.write("src/cache.h",
                "template <typename C> struct cache {\n"
                "  typedef C item;\n"
                "  C first;\n"
                "  void keep(item* from);\n"
                "};\n"
                "#include \"cache.tcc\"\n");
  scratch.write("src/cache.tcc",
                "template <typename C> void cache<C>::keep(item* from) {\n"
                "  item& last = *from;\n"
                "  first = last;\n"
                "}\n");
  scratch.write("src/main.cpp", "#include \"cache.h\"\nint use() { cache<int> c; return c.first; }\n");
  scratch.make_dir("db");
  RunResult run = run_velmor_nolk(scratch, {"-c11", "-genvdb../db", "main.cpp"});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  std::string header = scratch.read("db/@@@src@cache.h.vdh");
  std::string members = scratch.read("db/@@@src@cache.tcc.vdh");
  EXPECT_EQ(count_of(header, "\nI* \"/#cache/#item&\" item&\nMh \"/#cache/#item\" 1.29\n"), 1u) << header;
  EXPECT_LT(header.find("\n}\n"), header.find("I* \"/#cache/#item&\"")) << header;
  EXPECT_EQ(count_of(header, "I* \"/#cache/#item*\""), 1u) << header;
  EXPECT_EQ(count_of(members, "\nLh \"^\" \"/#cache/#item&\" 2.2\n"), 1u) << members;
  EXPECT_EQ(members.find("\nI* "), std::string::npos) << members;
}

// A member function's body is read after its class from tokens saved
// while the class was read, outside the parameter scope. A name met
// undeclared before the class (`x` in `use`) is declared as a function of no
// file; the bodies' parameters of that name are still the parameters: the
// uses in the bodies are read from the function's block, none passes the
// undeclared function to `mv`'s parameter.
TEST(NolkDatabaseRuns, ParametersOfBodiesReadAfterTheirClass) {
  std::string db;
  RunResult run = run_main_cpp("template <typename T> T& mv(T& t) { return t; }\n"
                               "int use() { return x; }\n"
                               "template <typename A> struct base {\n"
                               "  struct data { int p; };\n"
                               "  struct impl : public data {\n"
                               "    impl(impl& x) : data(mv(x)) { mv(x); }\n"
                               "  };\n"
                               "};\n"
                               "struct plain {\n"
                               "  int v;\n"
                               "  void set(int x) { v = x; }\n"
                               "};\n",
                               {"-c11", "-locals"}, &db);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const char* read : {"\nLR ^ ^/x 6.37\n", "\nLR ^ ^/x 11.24\n"})
    EXPECT_EQ(count_of(db, read), 1u) << read << db;
  EXPECT_EQ(db.find("/@1 x "), std::string::npos) << db;
}

// In C++ a basic type keyword after '(' ',' or '=' and before `::name` is
// taken as a qualifier (`int ::a`); the keyword's record is no class and has
// no type field, which the qualified-name rule read past its end (a crash).
// `::a` is the global `a`.
TEST(NolkDatabaseRuns, BasicTypeKeywordBeforeTheScopeOperator) {
  std::string db;
  RunResult run = run_main_cpp("int a;\n"
                               "int g(int ::a);\n"
                               "int h(int x) { return g(int ::a); }\n",
                               {"-c11", "-gnu"}, &db);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(count_of(db, "\nLR ^ a 3.30\n"), 1u) << db;
}

// The same class template read by a second source of the run. Databases are
// loaded in the order their includes first completed, so the members'
// file's database still comes before the class's: its re-reading writes
// nothing under the class (no template parameter, no member type's
// instance). An instance only the second reading uses (under a macro the
// second source defines) is owed to the class's database, as on a first
// reading, and written there once: the class's re-reading opens its
// database for it alone. The member's body is new to the re-reading: it
// stands in that member's block, not in the block of the member defined
// after it.
TEST(NolkDatabaseRuns, MembersReadAgainByASecondSource) {
  RunScratch scratch("");
  scratch.write("src/cache.h",
                "template <typename C> struct cache {\n"
                "  typedef C item;\n"
                "  C first;\n"
                "  void keep(item* from);\n"
                "  void drop();\n"
                "};\n"
                "#include \"cache.tcc\"\n");
  scratch.write("src/cache.tcc",
                "template <typename C> void cache<C>::keep(item* from) {\n"
                "  item& last = *from;\n"
                "#ifdef WIDE\n"
                "  item** twice = &from;\n"
                "#endif\n"
                "  first = last;\n"
                "}\n"
                "template <typename C> void cache<C>::drop() {}\n");
  scratch.write("src/main.cpp", "#include \"cache.h\"\n");
  scratch.write("src/plain.cpp", "#include \"cache.h\"\n");
  scratch.write("src/wide.cpp", "#define WIDE\n#include \"cache.h\"\n");
  const char* const owed_twice = "\nI* \"/#cache/#item**\" item**\nMh \"/#cache/#item*\" 1.29\n";
  struct Case {
    const char* second;
    const char* options;  // "" or "-locals"
    size_t header_openings;
    const char* use_of_twice;  // in the members' database; null: none
  } const cases[] = {
      {"plain.cpp", "", 2, nullptr},
      {"plain.cpp", "-locals", 2, nullptr},
      {"wide.cpp", "", 3, "\nLh \"^\" \"/#cache/#item**\" 4.2\n"},
      {"wide.cpp", "-locals", 3, "\nMh \"/#cache/#item**\" 4.2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.second) + " " + c.options);
    std::string db = std::string("db-") + c.second + c.options;
    scratch.make_dir(db);
    std::vector<std::string> args{"-c11", "-genvdb../" + db, "main.cpp", c.second};
    if (*c.options) args.insert(args.begin(), c.options);
    RunResult run = run_velmor_nolk(scratch, args);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::string header = scratch.read(db + "/@@@src@cache.h.vdh");
    std::string members = scratch.read(db + "/@@@src@cache.tcc.vdh");
    EXPECT_EQ(members.find("\nGt "), std::string::npos) << members;
    EXPECT_EQ(members.find("\nI* "), std::string::npos) << members;
    // The first compilation opens the class's database, and again after the
    // members' file; the second only for an instance it owes.
    EXPECT_EQ(count_of(header, kHeaderStart), c.header_openings) << header;
    EXPECT_EQ(count_of(header, "I* \"/#cache/#item&\""), 1u) << header;
    EXPECT_EQ(count_of(header, "I* \"/#cache/#item*\""), 1u) << header;
    EXPECT_EQ(count_of(header, owed_twice), c.use_of_twice ? 1u : 0u) << header;
    if (c.use_of_twice) {
      EXPECT_EQ(count_of(members, c.use_of_twice), 1u) << members;
      // keep's body, new to the re-reading, names keep the container again
      // rather than drop, the container its first reading left.
      EXPECT_EQ(count_of(members, " keep\n^\n{^\n"), 1u) << members;
      EXPECT_GT(header.rfind(owed_twice), header.rfind(kHeaderStart)) << header;
    } else {
      EXPECT_EQ(count_of(members, kHeaderStart), 1u) << members;
    }
  }
}
