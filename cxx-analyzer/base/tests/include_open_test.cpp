// The include opener: search order, case folding, the ".h" retry, the
// remembered failures and absolute forms, the depth limit and what is
// refused as a candidate.
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "file_table.h"
#include "filedef.h"
#include "input_support.h"
#include "option_words.h"
#include "options.h"
#include "paths.h"
#include "pool.h"
#include "recording_writer.h"
#include "stats.h"
#include "token.h"

namespace {

PoolList* dirs(const ScratchDir& d, std::vector<std::string> rels) {
  PoolList* l = nullptr;
  for (const std::string& r : rels) l = lst_append(l, pool_strdup(d.join(r).c_str()));
  return l;
}

// The file a successful open_include made current, relative to the scratch
// directory; "" when nothing was opened.
std::string opened(const ScratchDir& d, filedef* f) {
  if (!f) return "";
  std::string n = f->name;
  return n.compare(0, d.path().size() + 1, d.path() + "/") == 0 ? n.substr(d.path().size() + 1) : n;
}

int open_descriptors() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

class IncludeTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    dir.write("d1/one.h", "1\n");
    dir.write("d2/a.h", "2\n");
    dir.write("d3/a.h", "3\n");
    dir.write("d2/b.h", "b\n");
    dir.write("d2/c.hpp.h", "c\n");
    dir.write("d2/d.abcde.h", "d\n");
    dir.write("d2/e.h", "e\n");
    dir.write("d2/foo.h", "lower\n");
    dir.write("d1/FOO.H", "upper\n");
    dir.write("Caps/sub/bar.h", "bar\n");
  }

  // Opens `name` along (list1, list2, list3) and says which file came in.
  std::string find(const char* name, std::vector<std::string> l1, std::vector<std::string> l2,
                   std::vector<std::string> l3 = {}, int base_retry = 0) {
    input_reset();
    nestcount = 0;
    filedef* f = open_include(name, dirs(dir, l1), dirs(dir, l2), dirs(dir, l3), base_retry, 0);
    return opened(dir, f);
  }
};

TEST_F(IncludeTest, SearchOrderAndRetries) {
  struct Row {
    const char* name;
    std::vector<std::string> l1, l2, l3;
    int base_retry;
    int lc;
    const char* expected;
  } rows[] = {
      {"a.h", {}, {"d1", "d2", "d3"}, {}, 0, 0, "d2/a.h"},
      {"a.h", {"d3"}, {"d1", "d2"}, {}, 0, 0, "d3/a.h"},        // list 1 first
      {"a.h", {}, {"d1"}, {"d3", "d2"}, 0, 0, "d3/a.h"},        // then 2, then 3
      {"b", {}, {"d1", "d2"}, {}, 0, 0, "d2/b.h"},              // no dot: ".h" retry
      {"c.hpp", {}, {"d2"}, {}, 0, 0, ""},                      // hpp: no retry
      {"d.abcde", {}, {"d2"}, {}, 0, 0, "d2/d.abcde.h"},        // 5 after the dot: retry
      {"sub/e.h", {}, {"d1", "d2"}, {}, 0, 0, ""},              // no base retry
      {"sub/e.h", {}, {"d1", "d2"}, {}, 1, 0, "d2/e.h"},        // base retry
      {"Foo.H", {}, {"d1", "d2"}, {}, 0, 1, "d2/foo.h"},        // -lc: lower case everywhere first
      {"fOO.h", {}, {"d2x", "d1"}, {}, 0, 1, "d1/FOO.H"},       // then upper case
      {"sub/BAR.h", {}, {"Caps"}, {}, 0, 1, "Caps/sub/bar.h"},  // the directory is not folded
  };
  for (const Row& r : rows) {
    opt_lc = r.lc;
    EXPECT_EQ(find(r.name, r.l1, r.l2, r.l3, r.base_retry), r.expected) << r.name;
  }
}

TEST_F(IncludeTest, AFailedCandidateIsNotSearchedAgain) {
  int64_t before = glbStatistics.file_searches;
  EXPECT_EQ(find("zz.h", {}, {"d1", "d2", "d3"}), "");
  int64_t first = glbStatistics.file_searches - before;
  EXPECT_EQ(first, 3);
  EXPECT_EQ(find("zz.h", {}, {"d1", "d2", "d3"}), "");
  EXPECT_EQ(glbStatistics.file_searches - before, first);
  EXPECT_NE(messages().find("error - cannot find file \"zz.h\""), std::string::npos);
}

TEST_F(IncludeTest, QuietSearchAndSearchListUnderPconfig) {
  input_reset();
  nestcount = 0;
  EXPECT_EQ(open_include("none.h", nullptr, dirs(dir, {"d1"}), nullptr, 0, OI_QUIET), nullptr);
  EXPECT_EQ(messages(), "");
  opt_pconfig = 1;
  EXPECT_EQ(open_include("none.h", dirs(dir, {"d3"}), dirs(dir, {"d1"}), nullptr, 0, 0), nullptr);
  EXPECT_EQ(messages(), "error - cannot find file \"none.h\"\n  Current Include Path Search List:\n    " +
                            dir.join("d1") + "\n\n");
}

TEST_F(IncludeTest, NonRegularCandidatesAreRefused) {
  dir.mkdir("d1/x.h");
  ASSERT_EQ(mkfifo(dir.join("d1/y.h").c_str(), 0600), 0);
  dir.write("d2/x.h", "x\n");
  dir.write("d2/y.h", "y\n");
  EXPECT_EQ(find("x.h", {}, {"d1", "d2"}), "d2/x.h");
  EXPECT_EQ(find("y.h", {}, {"d1", "d2"}), "d2/y.h");  // the FIFO does not block
  EXPECT_EQ(messages(), "");
}

TEST_F(IncludeTest, DepthLimitRefusesAndClosesTheFile) {
  input_reset();
  int fds = open_descriptors();
  nestcount = kMaxIncludeDepth - 1;
  EXPECT_EQ(open_include("a.h", nullptr, dirs(dir, {"d2"}), nullptr, 0, 0), nullptr);
  EXPECT_EQ(messages(), "error - max include nesting reached, ignoring \"a.h\"\n");
  EXPECT_EQ(open_descriptors(), fds);
  EXPECT_EQ(cur_input, nullptr);
}

TEST_F(IncludeTest, OnceOnlyFileIsRecordedButNotRead) {
  EXPECT_EQ(find("a.h", {}, {"d2"}), "d2/a.h");
  filedef* f = st_find_file(dir.join("d2/a.h").c_str());
  ASSERT_NE(f, nullptr);
  f->noreopen = 1;
  input_reset();
  lx_token.pos.line = 7;
  writer_calls_clear();
  EXPECT_EQ(open_include("a.h", nullptr, dirs(dir, {"d2"}), nullptr, 0, 0), f);
  EXPECT_EQ(cur_input, nullptr);  // nothing pushed
  EXPECT_EQ(writer_calls_named("gen_include"),
            std::vector<std::string>{"gen_include " + dir.join("d2/a.h") + " 0 8"});
  f->noreopen = 0;
}

TEST_F(IncludeTest, OverLongCandidateIsNotFound) {
  std::string name(1100, 'n');
  EXPECT_EQ(find(name.c_str(), {}, {"d1"}), "");
  std::string abs = "/" + name;
  input_reset();
  EXPECT_EQ(open_include(abs.c_str(), nullptr, nullptr, nullptr, 0, OI_QUIET), nullptr);
}

// A candidate's absolute form is remembered for one spelling of links and
// one current directory: -keeplinks from a pragma in the middle of a
// compilation, and a compilation that starts in another directory with the
// same relative include list, find their own files.
TEST_F(IncludeTest, RememberedCandidatesFollowKeeplinks) {
  ASSERT_EQ(symlink(dir.join("d2").c_str(), dir.join("link").c_str()), 0);
  EXPECT_EQ(find("a.h", {}, {"link"}), "d2/a.h");
  opt_keeplinks = 1;
  EXPECT_EQ(find("a.h", {}, {"link"}), "link/a.h");
  opt_keeplinks = 0;
  EXPECT_EQ(find("a.h", {}, {"link"}), "d2/a.h");
}

TEST_F(IncludeTest, ACompilationInAnotherDirectoryFindsItsOwnHeaders) {
  dir.write("one/inc/h.h", "one\n");
  dir.write("two/inc/h.h", "two\n");
  char start[kPathBufSize];
  ASSERT_NE(getcwd(start, sizeof start), nullptr);
  struct Back {
    const char* to;
    ~Back() { EXPECT_EQ(chdir(to), 0); }
  } back{start};
  for (const char* where : {"one", "two", "one"}) {
    ASSERT_EQ(chdir(dir.join(where).c_str()), 0);
    init_predefined_macros();  // what each compilation starts with
    input_reset();
    nestcount = 0;
    filedef* f = open_include("h.h", nullptr, lst_append(nullptr, pool_strdup("inc")), nullptr, 0, 0);
    EXPECT_EQ(opened(dir, f), std::string(where) + "/inc/h.h");
  }
}

// Candidates in a directory that does not exist fail without asking the
// file system once the directory is known to be missing; what they leave in
// the file table, and what a name with ".." through that directory finds,
// are as when each was tried. A directory made later is searched from the
// next compilation on.
TEST_F(IncludeTest, CandidatesInAMissingDirectory) {
  struct Row {
    const char* name;
    std::vector<std::string> l2;
    const char* expected;
  } rows[] = {
      {"a.h", {"gone", "d2"}, "d2/a.h"},
      {"b.h", {"gone", "d2"}, "d2/b.h"},
      {"sub/e.h", {"gone", "gone/sub", "d2"}, ""},
      {"../d3/none.h", {"gone"}, ""},         // "gone/../d3" cannot be entered, but
      {"../d3/a.h", {"gone"}, "d3/a.h"},      // the text drops "gone/.."
      {"x.h", {"d2/a.h", "d1"}, ""},          // a file where a directory is named
      {"one.h", {"d2/a.h", "d1"}, "d1/one.h"},
  };
  for (const Row& r : rows) EXPECT_EQ(find(r.name, {}, r.l2), r.expected) << r.name;
  for (const char* failed : {"gone/a.h", "gone/b.h", "gone/sub/e.h", "gone/sub/sub/e.h", "d2/a.h/x.h"}) {
    filedef* f = st_find_file(dir.join(failed).c_str());
    ASSERT_NE(f, nullptr) << failed;
    EXPECT_EQ(f->noreopen, 3) << failed;
  }
  const std::string said = messages();
  EXPECT_NE(said.find("error - cannot find file \"sub/e.h\"\n"), std::string::npos);
  EXPECT_NE(said.find("error - cannot find file \"x.h\"\n"), std::string::npos);

  dir.write("gone/c.h", "c\n");
  forget_absolute_candidates();  // a new compilation
  EXPECT_EQ(find("c.h", {}, {"gone", "d2"}), "gone/c.h");
}

TEST_F(IncludeTest, DirectFormOpensAnAbsoluteName) {
  EXPECT_EQ(find(dir.join("d3/a.h").c_str(), {}, {"d1"}), "d3/a.h");
  EXPECT_EQ(read_all_text().substr(0, 2), "3\n");
}

}  // namespace
