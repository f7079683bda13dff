// Database names, database files, dir_map, the loading list and the file
// records' writer fields.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "file_table.h"
#include "option_words.h"
#include "pool.h"
#include "streams.h"
#include "writer.h"
#include "writer_hooks.h"
#include "writer_state.h"
#include "writer_support.h"

namespace {

using Database = WriterTest;

// One compilation of `source` that includes each of `headers` in turn.
void compile(filedef* source, std::initializer_list<filedef*> headers, const std::string& dbdir) {
  gen_init(1, dbdir.c_str(), 1);
  gen_init(1, dbdir.c_str(), 0);
  gen_file(source, 'C');
  int line = 1;
  for (filedef* header : headers) {
    gen_file(header, 'H');
    gen_endfile(source, 1, 1, 1, 0);
    gen_include(header, 1, ++line);
  }
  gen_endfile(nullptr, line, 1, line, 0);
  gen_final(source);
}

TEST_F(Database, TwoDirectoriesAndTwoSourcesOfTheSameName) {
  std::string proj = dir + "/proj";
  std::string dbdir = proj + "/db";
  std::filesystem::create_directories(dbdir);
  write_text(proj + "/dir_map", "");
  filedef* one = file("proj/one/main.c");
  filedef* two = file("proj/two/main.c");
  filedef* common = file("proj/inc/common.h");
  filedef* inl = file("proj/two/local.inl");

  compile(one, {common}, dbdir);
  compile(two, {common, inl}, dbdir);
  // Until the run ends, nothing stands under a database name.
  EXPECT_FALSE(file_exists(dbdir + "/main.vdb"));
  gen_term();

  ASSERT_NE(one->dbname, nullptr);
  ASSERT_NE(two->dbname, nullptr) << messages();
  ASSERT_NE(common->dbname, nullptr);
  ASSERT_NE(inl->dbname, nullptr);
  EXPECT_EQ(std::string(one->dbname), dbdir + "/main.vdb");
  EXPECT_EQ(std::string(two->dbname), dbdir + "/@2@main.c.vdb");
  EXPECT_EQ(std::string(common->dbname), dbdir + "/@1@common.h.vdh");
  EXPECT_EQ(std::string(inl->dbname), dbdir + "/@2@local.inl.vdh");
  EXPECT_EQ(list_directory(dbdir),
            (std::vector<std::string>{"@1@common.h.vdh", "@2@local.inl.vdh", "@2@main.c.vdb", "loading.log",
                                      "main.vdb"}));
  EXPECT_EQ(read_file(proj + "/dir_map"), proj + "/inc\n" + proj + "/two\n");
  // Standard includes first, then the delayed ones (.inl), then the source.
  EXPECT_EQ(read_file(dbdir + "/loading.log"),
            " {@1@common.h.vdh} {main.vdb}\n"
            " {@1@common.h.vdh} {@2@local.inl.vdh} {@2@main.c.vdb}\n");
  for (const char* name : {"/main.vdb", "/@2@main.c.vdb", "/@1@common.h.vdh"}) {
    std::vector<std::string> lines = lines_of(read_file(dbdir + name));
    ASSERT_FALSE(lines.empty()) << name;
    EXPECT_EQ(lines[0], kTestHeaderLine) << name;
  }
  EXPECT_NE(read_file(dbdir + "/@2@main.c.vdb").find("</#root" + proj + "/two/main.c\n|\n"), std::string::npos);
  std::string text = messages();
  EXPECT_NE(text.find("warning - "), std::string::npos) << text;
  EXPECT_NE(text.find(proj + "/one/main.c"), std::string::npos) << text;
  EXPECT_NE(text.find(proj + "/two/main.c"), std::string::npos) << text;
}

TEST_F(Database, LoadingListIsLoadingWhenItCanBeWritten) {
  std::string dbdir = dir + "/db";
  std::filesystem::create_directories(dbdir);
  gen_init(1, dbdir.c_str(), 1);
  EXPECT_EQ(gen.loading_name, dbdir + "/loading.log");
  write_text(dbdir + "/loading", "");
  gen_init(1, dbdir.c_str(), 1);
  EXPECT_EQ(gen.loading_name, dbdir + "/loading");
  EXPECT_EQ(gen.sepfile, 1);
  MaintMask = 1u << 22;
  gen_init(1, dbdir.c_str(), 1);
  EXPECT_EQ(gen.sepfile, 0);
}

TEST_F(Database, SourceNamesCutAtTheLastDot) {
  std::string dbdir = dir + "/db";
  filedef* source = file("src/x.y.c");
  filedef* header = file("src/x.y.h");
  gen_init(1, dbdir.c_str(), 0);
  EXPECT_EQ(gen_vdbname(source), dbdir + "/x.y.vdb");
  EXPECT_EQ(gen_loadname(source, 1), "x.y.vdb");
  gen.opened_in_compilation = true;
  std::string header_name = gen_vdbname(header);
  EXPECT_EQ(header_name.substr(header_name.size() - 10), "@x.y.h.vdh");
  // In the forced-include phase every file is named by its path.
  gen_init(1, dbdir.c_str(), 1);
  std::string forced = gen_vdbname(source);
  EXPECT_EQ(forced.substr(forced.size() - 10), "@x.y.c.vdh");
  AddFile(header, 0, (dbdir + "/given.vdh").c_str(), 0);
  EXPECT_EQ(gen_loadname(header, 0), dbdir + "/given.vdh");
  EXPECT_EQ(gen_loadname(header, 1), "given.vdh");
}

TEST_F(Database, NamesWithoutDirMapReplaceSharedLevelsWithAt) {
  std::string dbdir = dir + "/p/db";
  std::filesystem::create_directories(dbdir);
  std::string prefix;  // one "@" per "/" that dir + "/p/" holds
  for (char c : dir + "/p/")
    if (c == '/') prefix += '@';
  EXPECT_EQ(vdb_filename((dir + "/p/src/main").c_str(), dbdir.c_str(), ".vdh"), dbdir + "/" + prefix + "src@main.vdh");
  // A file inside the database directory: its "/" counts as well.
  EXPECT_EQ(vdb_filename((dbdir + "/x.h").c_str(), dbdir.c_str(), nullptr), dbdir + "/" + prefix + "@x.h");
  // Case is ignored when comparing; ":" becomes "@" as "/" does.
  std::string upper = dir + "/P/src/a:b.h";
  std::string name = vdb_filename(upper.c_str(), dbdir.c_str(), "");
  EXPECT_EQ(name, dbdir + "/" + prefix + "src@a@b.h");
}

TEST_F(Database, DirMapKeepsIndexesAndReadsLinesOfAnyLength) {
  std::string proj = dir + "/proj";
  std::string dbdir = proj + "/db";
  std::filesystem::create_directories(dbdir);
  std::string longdir = "/" + std::string(3000, 'd');
  write_text(proj + "/dir_map", "/first\r\n" + longdir + "\n");
  EXPECT_EQ(vdb_filename("/first/a.h", dbdir.c_str(), ".vdh"), dbdir + "/@1@a.h.vdh");
  EXPECT_EQ(vdb_filename((longdir + "/b.h").c_str(), dbdir.c_str(), ".vdh"), dbdir + "/@2@b.h.vdh");
  EXPECT_EQ(vdb_filename((proj + "/new/c.h").c_str(), dbdir.c_str(), ".vdh"), dbdir + "/@3@c.h.vdh");
  EXPECT_EQ(vdb_filename((proj + "/new/d.h").c_str(), dbdir.c_str(), ".vdh"), dbdir + "/@3@d.h.vdh");
  EXPECT_EQ(read_file(proj + "/dir_map"), "/first\r\n" + longdir + "\n" + proj + "/new\n");
  EXPECT_EQ(gen.dirmap_count, 3);
}

TEST_F(Database, DirMapThatCannotBeAppendedToFallsBackToTheLevelsName) {
  std::string proj = dir + "/proj";
  std::string dbdir = proj + "/db";
  std::filesystem::create_directories(dbdir);
  ASSERT_EQ(symlink("/dev/full", (proj + "/dir_map").c_str()), 0);
  gen.dirmap_count = 5;  // read already
  std::string path = proj + "/full/e.h";
  std::string name = vdb_filename(path.c_str(), dbdir.c_str(), ".vdh");
  EXPECT_EQ(name.find("/@6@"), std::string::npos) << name;
  EXPECT_EQ(name.substr(name.size() - 12), "full@e.h.vdh");
  EXPECT_EQ(st_add_file((proj + "/full").c_str())->dirindex, 0);
  EXPECT_EQ(gen.dirmap_count, 5);
  EXPECT_NE(messages().find("dir_map"), std::string::npos);
}

TEST_F(Database, UnopenableDatabaseDropsItsRecordsAndNamesNothing) {
  std::string dbdir = dir + "/missing/db";
  filedef* a = file("a.c");
  compile(a, {}, dbdir);
  EXPECT_EQ(a->dbname, nullptr);
  EXPECT_EQ(gen.curfile, nullptr);
  EXPECT_FALSE(file_exists("null"));
  EXPECT_FALSE(file_exists(dir + "/null"));
  EXPECT_NE(messages().find("could not open file for writing"), std::string::npos);
}

TEST_F(Database, FinalWithoutASourceWritesNoLoadingLine) {
  std::string dbdir = dir + "/db";
  std::filesystem::create_directories(dbdir);
  gen_init(1, dbdir.c_str(), 1);
  gen_init(1, dbdir.c_str(), 0);
  gen_final(nullptr);
  gen_term();
  EXPECT_EQ(read_file(dbdir + "/loading.log"), "");
}

TEST_F(Database, AppendingToADatabaseOfAnEarlierRunKeepsItsContents) {
  opt_msrc = 1;
  std::string dbdir = dir + "/db";
  std::filesystem::create_directories(dbdir);
  filedef* a = file("a.c");
  filedef* h = file("h.h");
  gen_init(1, dbdir.c_str(), 0);
  std::string name = vdb_filename(h->name, dbdir.c_str(), ".vdh");
  write_text(name, "earlier\n");
  AddFile(h, kFileFinal, nullptr, 0);
  gen_file(a, 'C');
  gen_file(h, 'H');
  EXPECT_EQ(gen.curfile, h);
  EXPECT_EQ(std::string(h->dbname), name);
  gen_endfile(a, 1, 1, 1, 0);
  gen_include(h, 1, 2);
  gen_endfile(nullptr, 2, 1, 2, 0);
  gen_final(a);
  gen_term();
  // The reading added no record: the database stays as the earlier run left
  // it, without a header line of its own for the opening.
  EXPECT_EQ(read_file(name), "earlier\n");
}

// A stream set aside is taken up again by the next opening of its database
// for appending, and written anew by one for writing; either way the file
// holds what a close and a new opening would have left.
TEST_F(Database, AStreamSetAsideIsTakenUpAgainOrWrittenAnew) {
  struct Case {
    const char* mode;
    std::string expected;
  };
  const std::string header = std::string(kTestHeaderLine) + "\n";
  const Case cases[] = {
      {"a", header + "first\n" + header + "second\n"},
      {"w", header + "second\n"},
  };
  std::string dbdir = dir + "/db";
  std::filesystem::create_directories(dbdir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::string name = dbdir + "/h" + c.mode + ".vdh";
    FILE* first = openvdbfile(name, "w");
    ASSERT_NE(first, nullptr);
    std::fputs("first\n", first);
    parkvdbfile(first);
    FILE* again = openvdbfile(name, c.mode);
    ASSERT_NE(again, nullptr);
    std::fputs("second\n", again);
    parkvdbfile(again);
    gen_close_parked_databases();
    // Nothing stands under the database name before the run ends.
    EXPECT_FALSE(file_exists(name));
    gen_rename_databases();
    EXPECT_EQ(read_file(name), c.expected);
  }
}

// A header left for the one it includes and returned to writes on in the
// same database; the includer's own database is untouched by that.
// A database, made under a temporary name, ends with the permissions any
// file the run makes gets (0666 less the umask), and no temporary stays.
TEST_F(Database, ADatabaseGetsTheModeOfAnyNewFile) {
  std::string dbdir = dir + "/db";
  std::filesystem::create_directories(dbdir);
  struct Case {
    mode_t mask;
    mode_t expected;
  };
  const Case cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    const mode_t saved = umask(c.mask);
    std::string name = dbdir + "/m" + std::to_string(c.mask) + ".vdh";
    FILE* stream = openvdbfile(name, "w");
    umask(saved);
    ASSERT_NE(stream, nullptr);
    closevdbfile(stream);
    gen_rename_databases();
    struct stat st;
    ASSERT_EQ(stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.expected);
  }
  EXPECT_EQ(list_directory(dbdir).size(), 3u);
}

// A database directory given relative is made absolute against the current
// directory of each naming; one given absolute names the same either way.
TEST_F(Database, ARelativeDatabaseDirectoryFollowsTheCurrentDirectory) {
  std::filesystem::create_directories(dir + "/a/db");
  std::filesystem::create_directories(dir + "/b/c/db");
  const std::string path = dir + "/a/x.h";
  const std::string start = std::filesystem::current_path();
  ASSERT_EQ(chdir((dir + "/a").c_str()), 0);
  const std::string first = vdb_filename(path.c_str(), "db", ".vdh");
  const std::string absolute_first = vdb_filename(path.c_str(), (dir + "/a/db").c_str(), ".vdh");
  ASSERT_EQ(chdir((dir + "/b/c").c_str()), 0);
  const std::string second = vdb_filename(path.c_str(), "db", ".vdh");
  const std::string absolute_second = vdb_filename(path.c_str(), (dir + "/a/db").c_str(), ".vdh");
  ASSERT_EQ(chdir(start.c_str()), 0);
  // From a/ the path shares one level more with the database directory.
  EXPECT_EQ(first, "db" + absolute_first.substr(absolute_first.rfind('/')));
  // From b/c/ only the test directory is shared: one "@" per "/" of it.
  const size_t shared = static_cast<size_t>(std::count(dir.begin(), dir.end(), '/')) + 1;
  EXPECT_EQ(second, "db/" + std::string(shared, '@') + "a@x.h.vdh");
  EXPECT_EQ(absolute_second, absolute_first);
}

TEST_F(Database, AHeaderReturnedToFromItsIncludeWritesOnInItsDatabase) {
  std::string dbdir = dir + "/db";
  std::filesystem::create_directories(dbdir);
  filedef* a = file("a.c");
  filedef* b = file("b.h");
  filedef* c = file("c.h");
  gen_init(1, dbdir.c_str(), 1);
  gen_init(1, dbdir.c_str(), 0);
  gen_file(a, 'C');
  gen_file(b, 'H');
  gen_endfile(c, 1, 0, 1, 0);  // b.h left for c.h, not complete
  gen_file(c, 'H');
  gen_endfile(b, 1, 1, 1, 0);
  gen_include(c, 1, 2);
  gen_file(b, 'H');
  EXPECT_EQ(gen.curfile, b);
  gen_endfile(a, 3, 1, 3, 0);
  gen_include(b, 1, 2);
  gen_endfile(nullptr, 2, 1, 2, 0);
  gen_final(a);
  gen_term();
  ASSERT_NE(b->dbname, nullptr) << messages();
  std::string text = read_file(b->dbname);
  // Its header line once for each opening, in order, and its counters last.
  size_t first = text.find(kTestHeaderLine);
  size_t second = text.find(kTestHeaderLine, first + 1);
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_EQ(text.find(kTestHeaderLine, second + 1), std::string::npos) << text;
  EXPECT_NE(text.find("SL 3", second), std::string::npos) << text;
  EXPECT_EQ(text.find("SL", 0), text.find("SL 3", second)) << text;
  EXPECT_EQ(read_file(a->dbname).find("SL 3"), std::string::npos);
}

TEST_F(Database, FailedWritesEndTheRunWithStatusOne) {
  FILE* messages_file = glbMsgFile;
  glbMsgFile = stderr;
  std::fclose(glbOutFile);
  glbOutFile = std::fopen("/dev/full", "w");
  ASSERT_NE(glbOutFile, nullptr);
  gen_set_output_name("/dev/full");
  filedef* a = file("a.c");
  gen_init(0, ".", 0);
  gen_file(a, 'C');
  EXPECT_EXIT(gen_term(), testing::ExitedWithCode(1), "error writing /dev/full");
  // This process carries on without the full device.
  std::fclose(glbOutFile);
  glbOutFile = stdout;
  gen.vdb = nullptr;
  glbMsgFile = messages_file;
}

TEST_F(Database, FileRecordFieldsAndTheFinalStep) {
  filedef* f = file("r.h");
  EXPECT_EQ(gen_filestate(nullptr), 0);
  EXPECT_EQ(gen_filedirindex(nullptr), 0);
  AddFile(f, 2, "x.vdh", 7);
  EXPECT_EQ(gen_filestate(f), 2);
  EXPECT_EQ(gen_filedirindex(f), 7);
  EXPECT_EQ(std::string(f->dbname), "x.vdh");
  AddFile(f, 0, nullptr, 0);  // zero and none change nothing
  EXPECT_EQ(gen_filestate(f), 2);
  EXPECT_EQ(std::string(f->dbname), "x.vdh");
  EXPECT_EQ(gen_IsFileDone(f), 0);

  char guard[] = "R_H";
  f->include_once = guard;
  f->noreopen = 2;
  opt_msrc = 1;
  gen_markline(f, 4);
  CBFileFinal(f);
  EXPECT_EQ(gen_IsFileDone(f), 1);
  EXPECT_EQ(f->noreopen, 0);
  EXPECT_EQ(f->include_once, nullptr);
  EXPECT_EQ(f->lines_now, nullptr);
  EXPECT_EQ(gen_IsLineBitSet(f->lines_before, 4), 1);
  f->noreopen = kNoreopenDirectory;
  CBFileFinal(f);
  EXPECT_EQ(f->noreopen, kNoreopenDirectory);

  // A record that no compilation wrote stays unwritten.
  filedef* untouched = file("untouched.h");
  CBFileFinal(untouched);
  EXPECT_EQ(untouched->state, kFileUnwritten);

  static filedef* reset = nullptr;
  gen_hooks.reset_file_marks = [](filedef* file) { reset = file; };
  CBFileFinal(f);
  EXPECT_EQ(reset, f);
}

TEST_F(Database, SystemHeaderTest) {
  std::string sys = dir + "/sys";
  PoolList list{};
  PoolNode empty{nullptr, ListValue("")};
  PoolNode node{nullptr, ListValue(sys.c_str())};
  empty.next = &node;
  list.first = &empty;
  list.last = &node;
  glbSysincludes = &list;
  filedef* s = file("sys/a.h");
  filedef* u = file("user/b.h");
  EXPECT_EQ(gen_IsSysFile(s, s->name), 0);  // system headers are written
  EXPECT_EQ(s->combo, kComboWritten);
  opt_syshdrs = 0;
  s->combo = kComboUntested;
  EXPECT_EQ(gen_IsSysFile(s, s->name), 1);
  EXPECT_EQ(gen_IsSysFile(u, u->name), 0);  // the empty entry matches nothing
  EXPECT_EQ(s->combo, kComboSystemHeader);
  EXPECT_EQ(u->combo, kComboWritten);
  glbSysincludes = nullptr;
  EXPECT_EQ(gen_IsSysFile(s, s->name), 1);  // the answer is cached
  EXPECT_EQ(gen_IsSysFile(nullptr, "x"), 0);
}

TEST_F(Database, BaseNamesAndCNames) {
  filedef* f = file("src/m.C");
  EXPECT_STREQ(gen_basename(f), "m.C");
  EXPECT_STREQ(gen_basename(nullptr), "undef");
  EXPECT_EQ(gen_IsCName(f), 1);
  EXPECT_EQ(gen_IsCName(file("src/m.cpp")), 1);
  EXPECT_EQ(gen_IsCName(file("src/m.h")), 0);
  EXPECT_EQ(gen_IsCName(file("src/noext")), 0);
  EXPECT_EQ(gen_IsCName(file("src.c1/noext")), 0);  // a dot in a directory is no extension
}

TEST_F(Database, FlowAndMetricsDirectoriesAreKeptAbsolute) {
  gen_flowdir("flow");
  EXPECT_EQ(gen.flowdir, "");
  opt_genflow = 1;
  opt_genqcf = 1;
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  gen_flowdir("flow");
  gen_qcfdir(dir.c_str());
  EXPECT_EQ(gen.flowdir, std::string(cwd) + "/flow");
  EXPECT_EQ(gen.qcfdir, dir);
}

}  // namespace
