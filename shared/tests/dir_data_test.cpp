// Directory-data records of a small fixture tree, made at test time with fixed
// contents, modes and modification times (touch -d), in each program's copy.
// The collector runs from the fixture's root with the relative directory
// "tree", so that every path, and with it every checksum, is fixed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "dir_data.h"
#include "support.h"
#include "variant.h"

namespace {

constexpr bool kApp = kSharedVariant == SharedVariant::App;
constexpr uint32_t kCrcMask = kSharedVariant == SharedVariant::Nolk ? 0x7FFFFFFFu : 0xFFFFFFFFu;

// 2021-03-04 05:06:07 UTC
constexpr const char* kWhen = "2021-03-04 05:06:07 UTC";
constexpr long long kWhenSeconds = 1614834367;

struct Entry {
  const char* path;
  const char* head;  // entry line and, for directories, the SD line
  uint32_t s1, s2;   // 32-bit checksums of the path and of the path without its first byte
  long long size;    // -1: a directory, whose size the file system decides
  unsigned mode;
  bool skippable;    // named by the skip word of the tests that give one
};

// The fixture in byte order of the names, as the records list it.
const Entry kEntries[] = {
    {"tree/.sb", "GSource_Browser_Database \"/#root/tree/.sb\"\nSD 2\n", 3111375193u, 2030618144u, -1, 040755, false},
    {"tree/Makefile", "GM \"/#root/tree/Makefile\"\n", 3728122203u, 2977937864u, 18, 0100644, false},
    {"tree/README", "GF \"/#root/tree/README\"\n", 2439141185u, 2841535372u, 6, 0100644, false},
    {"tree/hello.c", "GC \"/#root/tree/hello.c\"\n", 2029531058u, 3069600410u, 13, 0100644, false},
    {"tree/libfoo.so", "GSharable_Library \"/#root/tree/libfoo.so\"\n", 1086095244u, 2639173542u, 4, 0100755, false},
    {"tree/my.config.h", "GH \"/#root/tree/my.config.h\"\n", 2910216416u, 193473127u, 0, 0100644, false},
    {"tree/run", "GExecutable \"/#root/tree/run\"\n", 3106920277u, 2035597356u, 10, 0100755, false},
    {"tree/skip.me", "GF \"/#root/tree/skip.me\"\n", 230990570u, 3284856770u, 11, 0100644, true},
    {"tree/sub", "GD \"/#root/tree/sub\"\nSD 0\n", 3106854745u, 2035662880u, -1, 040755, false},
};

class DirDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.dir("tree");
    tree.dir("tree/.sb");
    tree.dir("tree/sub");
    tree.file("tree/sub/inner.c", "int inner;\n");
    tree.file("tree/Makefile", "all:\n\tcc hello.c\n\n");
    tree.file("tree/README", "hello\n");
    tree.file("tree/hello.c", "int main(){}\n");
    tree.file("tree/libfoo.so", "\177ELF", 0755);
    tree.file("tree/my.config.h", "");
    tree.file("tree/run", "#!/bin/sh\n", 0755);
    tree.file("tree/skip.me", "not listed\n");
    // Directories last: adding entries changes their times.
    for (const char* path : {"tree/Makefile", "tree/README", "tree/hello.c", "tree/libfoo.so", "tree/my.config.h",
                             "tree/run", "tree/skip.me", "tree/sub/inner.c", "tree/sub", "tree/.sb", "tree"})
      tree.touch(path, kWhen);
    ASSERT_EQ(getcwd(start, sizeof start), start);
    ASSERT_EQ(chdir(tree.root().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(start), 0); }

  // The record of one path, as the fixture fixes it.
  static std::string record(const char* path, const char* head, uint32_t s1, uint32_t s2, long long size,
                            unsigned mode, const char* parent) {
    if (size < 0) {
      struct stat st;
      size = stat(path, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
    }
    char values[200];
    std::snprintf(values, sizeof values, "S1 %u\nS2 %u\n", s1 & kCrcMask, s2 & kCrcMask);
    std::string text = std::string(head) + values;
    if (parent) text += std::string("SP ") + parent + "\n";
    std::snprintf(values, sizeof values, "SS %lld\nSR %o\nSM %lld\n", size, mode, kWhenSeconds);
    return text + values;
  }
  static std::string entries(bool skipping) {
    std::string text;
    for (const Entry& e : kEntries)
      if (!(skipping && e.skippable)) text += record(e.path, e.head, e.s1, e.s2, e.size, e.mode, "tree");
    return text;
  }
  static std::string root_record() {
    struct stat st;
    EXPECT_EQ(stat("/", &st), 0);
    char text[300];
    std::snprintf(text, sizeof text, "GD \"/#root\"\nSD 0\nS1 %u\nS2 0\nSS %lld\nSR %o\nSM %lld\n", 788529152u,
                  static_cast<long long>(st.st_size), static_cast<unsigned>(st.st_mode),
                  static_cast<long long>(st.st_mtime));
    return text;
  }
  // The directory "tree" itself, as DirDataParents writes it.
  static std::string tree_record(int value) {
    return record("tree", "GD \"/#root/tree\"\nSD 0\n", 1953654117u, 1919247616u, -1, 040755, nullptr) + "SD " +
           std::to_string(value) + "\n";
  }

  TempTree tree;
  char start[4096];
};

TEST_F(DirDataTest, EntriesOfADirectory) {
  const char* argv[] = {"DirDataCol", "records.txt", "tree", "skip.me"};
  ASSERT_EQ(DirDataCol(4, argv), 0);
  EXPECT_EQ(read_file("records.txt"), entries(true));
}

TEST_F(DirDataTest, RootAncestorsAndEntries) {
  const char* argv[] = {"DirDataCol", "records.txt", "tree"};
  ASSERT_EQ(DirDataCol(3, argv), 0);
  EXPECT_EQ(read_file("records.txt"), root_record() + tree_record(2) + entries(false));
}

TEST_F(DirDataTest, RootAndTheDirectoryAlone) {
  const char* argv[] = {"DirDataCol", "records.txt", "tree", "."};
  ASSERT_EQ(DirDataCol(4, argv), 0);
  EXPECT_EQ(read_file("records.txt"), root_record() + tree_record(0));
}

TEST_F(DirDataTest, MissingPathsAndNetworkRoots) {
  std::FILE* out = std::fopen("records.txt", "w");
  ASSERT_NE(out, nullptr);
  DirDataEntry("tree/missing.c", "tree", "missing.c", out, ' ', false);
  DirDataEntry("tree/missing.c", nullptr, "missing.c", out, 'C', false);
  DirDataEntry("//srv", nullptr, "srv", out, ' ', false);
  // A caller's kind letter names the kind of an existing file, never of a directory.
  DirDataEntry("tree/run", "tree", "run", out, 'H', false);
  DirDataEntry("tree/sub", "tree", "sub", out, 'H', false);
  std::fclose(out);
  char missing[100], srv[100];
  std::snprintf(missing, sizeof missing, "S1 %u\nS2 %u\n", 2302678830u & kCrcMask, 1421016836u & kCrcMask);
  std::snprintf(srv, sizeof srv, "S1 %u\nS2 %u\n", 1055406432u & kCrcMask, 796095094u & kCrcMask);
  std::string expected = std::string("GF \"/#root/tree/missing.c\"\n") + missing + "SP tree\n" +
                         "GC \"/#root/tree/missing.c\"\n" + missing + "GD \"/#root/srv\"\n" + srv +
                         record("tree/run", "GH \"/#root/tree/run\"\n", 3106920277u, 2035597356u, 10, 0100755, "tree") +
                         record("tree/sub", "GD \"/#root/tree/sub\"\nSD 0\n", 3106854745u, 2035662880u, -1, 040755,
                                "tree");
  EXPECT_EQ(read_file("records.txt"), expected);
}

TEST_F(DirDataTest, ParentsOfAnAbsolutePath) {
  std::FILE* out = std::fopen("records.txt", "w");
  ASSERT_NE(out, nullptr);
  std::string sub = tree.path("tree/sub");
  DirDataParents(sub.c_str(), out, 7, false);
  DirDataParents("/", out, 7, false);  // nothing
  std::fclose(out);

  // Keep the lines that name the records and their links; the values of the
  // ancestors above the fixture belong to the machine.
  std::string kept, line, text = read_file("records.txt");
  for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find('\n', at);
    line = text.substr(at, end - at);
    if (line[0] == 'G' || line.rfind("SP ", 0) == 0 || line.rfind("SD ", 0) == 0) kept += line + "\n";
  }
  std::string expected, parent;
  for (std::size_t slash = sub.find('/', 1);; slash = sub.find('/', slash + 1)) {
    std::string path = sub.substr(0, slash);
    expected += "GD \"/#root" + path + "\"\nSD 0\n";
    if (!parent.empty()) expected += "SP " + parent + "\n";
    expected += slash == std::string::npos ? "SD 7\n" : "SD 0\n";
    parent = path;
    if (slash == std::string::npos) break;
  }
  EXPECT_EQ(kept, expected);
}

TEST_F(DirDataTest, Messages) {
  struct Case {
    std::vector<const char*> argv;
    const char* message;
  };
  const Case cases[] = {
      {{"DirDataCol", "records.txt"},
       kApp ? "Wrong # of arguments in DirDataCol!\n" : "Wrong # of arguments in DirDataCol\n"},
      {{"DirDataCol", "missing/records.txt", "tree"},
       kApp ? "File Open Error in DirDataCol!\n" : "File Open Error in DirDataCol\n"},
      {{"DirDataCol", "missing/records.txt", "tree", "skip.me"}, "File Open Error !\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(DirDataCol(static_cast<int>(c.argv.size()), c.argv.data()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
  }
}

TEST_F(DirDataTest, AFailedWriteIsReported) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  const char* argv[] = {"DirDataCol", "/dev/full", "tree"};
  testing::internal::CaptureStdout();
  EXPECT_EQ(DirDataCol(3, argv), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "error writing /dev/full\n");
}

TEST(DirDataSkip, SkipsDotsAndTheNamesFromTheFourthWordOn) {
  const char* argv[] = {"DirDataCol", "out", "dir", "a", "b"};
  for (const char* name : {".", "..", "a", "b"}) EXPECT_EQ(DirDataSkip(name, 5, argv), 1) << name;
  for (const char* name : {"out", "dir", "c", ".sb", "..."}) EXPECT_EQ(DirDataSkip(name, 5, argv), 0) << name;
}

}  // namespace
