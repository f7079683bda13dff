// File status: direct examination, the process-wide cache, file kinds and ages.
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_status.h"
#include "support.h"

namespace {

class FileStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.dir("d");
    tree.file("f.c", "int x;\n");
  }
  TempTree tree;
};

TEST_F(FileStatusTest, StatPathExaminesAsGiven) {
  FileStatus status;
  ASSERT_EQ(stat_path(tree.path("f.c").c_str(), &status), 0);
  EXPECT_EQ(status.size, 7);
  EXPECT_TRUE(S_ISREG(status.mode));
  EXPECT_LT(stat_path(tree.path("missing").c_str(), &status), 0);
  // No drive-letter rule: "a:" is an ordinary relative name.
  EXPECT_LT(stat_path("a:", &status), 0);
}

TEST_F(FileStatusTest, CachedStatusKeepsTheFirstAnswer) {
  std::string path = tree.path("f.c");
  const FileStatus* first = stat_cached(path.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->size, 7);
  tree.file("f.c", "int x; int y;\n");
  const FileStatus* again = stat_cached(path.c_str());
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->size, 7);
}

// Many paths, each with its own first answer, found by its exact name (a
// prefix or a longer name is another path).
TEST_F(FileStatusTest, EachPathKeepsItsOwnAnswer) {
  constexpr int kFiles = 300;
  std::vector<const FileStatus*> first;
  for (int i = 0; i < kFiles; i++) {
    std::string name = "m" + std::to_string(i) + ".c";
    tree.file(name, std::string(static_cast<size_t>(i), 'x'));
    first.push_back(stat_cached(tree.path(name).c_str()));
    ASSERT_NE(first.back(), nullptr);
  }
  for (int i = 0; i < kFiles; i++) tree.file("m" + std::to_string(i) + ".c", "");
  for (int i = kFiles; i-- > 0;) {
    const FileStatus* again = stat_cached(tree.path("m" + std::to_string(i) + ".c").c_str());
    EXPECT_EQ(again, first[static_cast<size_t>(i)]);
    EXPECT_EQ(again->size, i);
  }
  EXPECT_EQ(stat_cached(tree.path("m1").c_str()), nullptr);
  const FileStatus* dir = stat_cached(tree.path("d").c_str());
  const FileStatus* dir_slash = stat_cached((tree.path("d") + "/").c_str());
  ASSERT_NE(dir, nullptr);
  ASSERT_NE(dir_slash, nullptr);
  EXPECT_NE(dir, dir_slash);
}

TEST_F(FileStatusTest, AMissingPathIsExaminedAgain) {
  std::string path = tree.path("late.c");
  EXPECT_EQ(stat_cached(path.c_str()), nullptr);
  EXPECT_EQ(file_kind(path.c_str()), 0);
  tree.file("late.c", "");
  ASSERT_NE(stat_cached(path.c_str()), nullptr);
  EXPECT_EQ(file_kind(path.c_str()), 2);
}

TEST_F(FileStatusTest, Kinds) {
  EXPECT_EQ(file_kind(tree.path("d").c_str()), 1);
  EXPECT_EQ(file_kind(tree.path("f.c").c_str()), 2);
  EXPECT_EQ(file_kind(tree.path("nothing").c_str()), 0);
}

TEST_F(FileStatusTest, Age) {
  tree.touch("f.c", "1 hour ago");
  struct stat st;
  ASSERT_EQ(stat(tree.path("f.c").c_str(), &st), 0);
  // The age is measured against the clock the program reads (time()), which
  // can lag the precise clock touch took its time from by part of a second:
  // bracket it by readings of that same clock instead of expecting 3600.
  int64_t before = static_cast<int64_t>(std::time(nullptr)) - st.st_mtime;
  int64_t age = file_age(tree.path("f.c").c_str());
  int64_t after = static_cast<int64_t>(std::time(nullptr)) - st.st_mtime;
  EXPECT_GE(age, before);
  EXPECT_LE(age, after);
  // And the file time itself is an hour old, give or take the coarse clock's
  // lag and the seconds the test takes.
  EXPECT_GE(before, 3600 - 1);
  EXPECT_LT(after, 3600 + 600);
  EXPECT_EQ(file_age(tree.path("missing").c_str()), -1);
}

}  // namespace
