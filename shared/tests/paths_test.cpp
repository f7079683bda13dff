// Path names: the root form, the current directory, CleanPath's cache and
// MkAbsolute over a small tree with a symbolic link, in each program's copy.
#include <unistd.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "paths.h"
#include "support.h"
#include "variant.h"

namespace {

constexpr bool kNolk = kSharedVariant == SharedVariant::Nolk;
constexpr bool kTraces = kSharedVariant != SharedVariant::App;

std::string current_directory() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

TEST(RootPath, Examples) {
  struct Case {
    const char* path;
    const char* root;
  };
  const Case cases[] = {
      {"/usr/include", "/#root/usr/include"},
      {"//srv/x", "/#root/srv/x"},
      {"c:/x", "/#root/c:/x"},
      {"rel/x", "/#root/rel/x"},
      {"/", "#root /"},
  };
  for (const Case& c : cases) EXPECT_STREQ(root_path(c.path), c.root) << c.path;
  std::string longer = "/" + std::string(3000, 'd');
  EXPECT_EQ(root_path(longer.c_str()), "/#root/" + std::string(3000, 'd'));
}

TEST(FindCharBack, FindsTheLastAtOrBeforeFrom) {
  const char text[] = "/a/b/c";
  EXPECT_EQ(find_char_back(text, text + 5, '/'), text + 4);
  EXPECT_EQ(find_char_back(text, text + 4, '/'), text + 4);
  EXPECT_EQ(find_char_back(text, text + 3, '/'), text + 2);
  EXPECT_EQ(find_char_back(text + 1, text + 1, '/'), nullptr);
}

TEST(CurrentDirectory, GetAndSet) {
  std::string start = current_directory();
  char buffer[kPathBufSize];
  ASSERT_NE(get_cwd(buffer, sizeof buffer), nullptr);
  EXPECT_EQ(buffer, start);
  // A directory that does not fit is not cut short: there is no answer.
  char tiny[4] = "xyz";
  EXPECT_EQ(get_cwd(tiny, sizeof tiny), nullptr);

  TempTree tree;
  EXPECT_EQ(set_cwd(tree.root().c_str()), 0);
  EXPECT_EQ(current_directory(), tree.root());
  EXPECT_EQ(set_cwd(tree.path("missing").c_str()), 1);
  EXPECT_EQ(set_cwd(start.c_str()), 0);
}

class CleanPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.dir("real");
    tree.file("real/f.c", "int f;\n");
    tree.link("link", "real");
  }
  TempTree tree;
};

TEST_F(CleanPathTest, ResolvesEachDirectoryOnce) {
  TraceCapture trace;
  char out[kPathBufSize];
  std::string link = tree.path("link");
  ASSERT_EQ(CleanPath(link.c_str(), out), 1);
  EXPECT_EQ(out, tree.path("real"));

  // The second answer comes from the cache: it holds even after the directory
  // has moved away, which proves that the file system was not asked again.
  ASSERT_EQ(rename(tree.path("real").c_str(), tree.path("moved").c_str()), 0);
  ASSERT_EQ(CleanPath(link.c_str(), out), 1);
  EXPECT_EQ(out, tree.path("real"));

  if (kTraces) {
    std::vector<std::string> expected = {"CleanPath (new entry): " + link + " -> " + tree.path("real"),
                                         "CleanPath (done before): " + link + " -> " + tree.path("real")};
    EXPECT_EQ(TraceCapture::lines(), expected);
  } else {
    EXPECT_TRUE(TraceCapture::lines().empty());
  }
}

TEST_F(CleanPathTest, AnswersInPlace) {
  char buffer[kPathBufSize];
  std::strcpy(buffer, tree.path("link/.").c_str());
  ASSERT_EQ(CleanPath(buffer, buffer), 1);
  EXPECT_EQ(buffer, tree.path("real"));
}

TEST_F(CleanPathTest, RefusesWhatIsNotAnEnterableDirectory) {
  TraceCapture trace;
  char out[kPathBufSize] = "untouched";
  const std::string refused[] = {tree.path("real/f.c"), tree.path("missing"), ""};
  for (const std::string& path : refused) {
    EXPECT_EQ(CleanPath(path.c_str(), out), 0) << path;
    EXPECT_STREQ(out, "untouched");
  }
  if (kTraces) {
    EXPECT_EQ(TraceCapture::lines().front(), "CleanPath (not found): " + refused[0]);
  } else {
    EXPECT_TRUE(TraceCapture::lines().empty());
  }
}

TEST_F(CleanPathTest, RefusesADirectoryWithoutSearchPermission) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser may enter any directory";
  tree.dir("closed", 0600);
  char out[kPathBufSize];
  EXPECT_EQ(CleanPath(tree.path("closed").c_str(), out), 0);
}

TEST_F(CleanPathTest, RefusesAnAnswerLongerThanTheBuffer) {
  // Six nested directories of 200 characters: the real spelling exceeds 1,024.
  std::string relative = tree.nested_dirs(6, 200);
  char out[kPathBufSize] = "untouched";
  EXPECT_EQ(CleanPath(tree.path(relative).c_str(), out), 0);
  EXPECT_STREQ(out, "untouched");
}

// MkAbsolute over a tree with a symbolic link:
//   real/sub/f.c   real/sub/noext   link -> real   p/q/
class MkAbsoluteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.dir("real");
    tree.dir("real/sub");
    tree.file("real/sub/f.c", "int f;\n");
    tree.file("real/sub/noext", "");
    tree.link("link", "real");
    tree.dir("p");
    tree.dir("p/q");
  }
  std::string absolute(const std::string& path, const std::string& parent, bool isdir, bool keeplinks) {
    char buffer[kPathBufSize];
    std::strcpy(buffer, path.c_str());
    EXPECT_EQ(MkAbsolute(buffer, parent.c_str(), isdir, keeplinks), 1) << path;
    return buffer;
  }
  TempTree tree;
};

TEST_F(MkAbsoluteTest, Table) {
  const std::string R = tree.root();
  struct Case {
    std::string path, parent;
    bool isdir, keeplinks;
    std::string nolk;   // the C/C++ analyzer
    std::string other;  // the Java analyzer and the application
  };
  const Case cases[] = {
      // Relative paths: "." and "..", a plain name, a path through a link.
      {".", R + "/p/q", false, false, R + "/p/q", R + "/p/q"},
      {"..", R + "/p/q", false, false, R + "/p", R + "/p"},
      {"..", "/p", false, false, "/", "/"},
      {"f.c", R + "/real/sub", false, false, R + "/real/sub/f.c", R + "/real/sub/f.c"},
      {"sub/f.c", R + "/real", false, false, R + "/real/sub/f.c", R + "/real/sub/f.c"},
      {"../q/./x.c", R + "/p/q", false, false, R + "/p/q/x.c", R + "/p/q/x.c"},
      {"link/sub/f.c", R, false, false, R + "/real/sub/f.c", R + "/real/sub/f.c"},
      {"link/sub/.", R, true, false, R + "/real/sub", R + "/real/sub"},
      {"link/sub/..", R, true, false, R + "/real", R + "/real"},
      // Kept links: the text is normalized, the link stays.
      {"link/sub/f.c", R, false, true, R + "/link/sub/f.c", R + "/link/sub/f.c"},
      {"../../x.h", R + "/p/q", false, true, R + "/x.h", R + "/x.h"},
      // A directory that cannot be entered falls back to the text; only the
      // analyzer removes "/../" from inside a path.
      {"a/./b/../c", "/nonexistent/p", false, false, "/nonexistent/p/a/c", "/nonexistent/p/a/b/../c"},
      {"../x.h", "/nonexistent/p/q", false, false, "/nonexistent/p/x.h", "/nonexistent/p/q/../x.h"},
      {"../../x.h", "/nonexistent/p/q", false, false, "/nonexistent/x.h", "/nonexistent/x.h"},
      // Absolute paths without ".": directories and files through the link.
      {R + "/link", "", true, false, R + "/real", R + "/real"},
      {R + "/link/sub/noext", "", false, false, R + "/real/sub/noext", R + "/real/sub/noext"},
      {R + "/link/sub", "", true, true, R + "/link/sub", R + "/link/sub"},
      {R + "/link/missing/noext", "", false, false, R + "/link/missing/noext", R + "/link/missing/noext"},
      // Absolute paths with ".": resolved, or normalized when links are kept.
      {R + "/link/./sub/f.c", "", false, false, R + "/real/sub/f.c", R + "/real/sub/f.c"},
      {R + "/link/./sub/../sub/f.c", "", false, true, R + "/link/sub/f.c", R + "/link/sub/../sub/f.c"},
      {"/nonexistent/a/..", "", true, false, "/nonexistent", "/nonexistent"},
      {"/nonexistent/.", "", true, false, "/nonexistent", "/nonexistent"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(absolute(c.path, c.parent, c.isdir, c.keeplinks), kNolk ? c.nolk : c.other)
        << c.path << " against " << c.parent << " isdir=" << c.isdir << " keeplinks=" << c.keeplinks;
}

TEST_F(MkAbsoluteTest, WithoutParentUsesTheCurrentDirectory) {
  TraceCapture trace;
  char buffer[kPathBufSize] = "some.c";
  ASSERT_EQ(MkAbsolute(buffer, nullptr, false, false), 1);
  std::string cwd = current_directory();
  EXPECT_EQ(buffer, cwd + "/some.c");
  EXPECT_EQ(CwdBuf, cwd);
  if (kTraces) {
    ASSERT_EQ(TraceCapture::lines().size(), 2u);
    EXPECT_EQ(TraceCapture::lines()[0].rfind(">MkAbsolute: path=some.c, parent=---, IsDir=0, KeepLinks=0, cwd=", 0),
              0u);
    EXPECT_EQ(TraceCapture::lines()[1], "<MkAbsolute: " + cwd + "/some.c");
  } else {
    EXPECT_TRUE(TraceCapture::lines().empty());
  }
}

TEST_F(MkAbsoluteTest, KeepsAbsolutePathsAsGivenWithKeptLinks) {
  for (const std::string& path : {tree.path("link"), tree.path("link/sub/f")}) {
    EXPECT_EQ(absolute(path, "", false, true), path);
    EXPECT_EQ(absolute(path, "", true, true), path);
  }
}

TEST_F(MkAbsoluteTest, AResultThatDoesNotFitIsNotFound) {
  const std::string long_parent = "/" + std::string(1019, 'p');
  struct Case {
    std::string path;
    std::string parent;
    bool keeplinks;
  };
  const Case cases[] = {
      {"x/y.c", long_parent, false},  // parent + "/" + path
      {"x/y.c", long_parent, true},
      {"name.c", long_parent, false},  // parent + "/" + name
      {"x.c", "/" + std::string(1500, 'p'), false},  // the parent alone
  };
  for (const Case& c : cases) {
    char buffer[kPathBufSize + 8];
    std::memset(buffer, '#', sizeof buffer);
    std::strcpy(buffer, c.path.c_str());
    EXPECT_EQ(MkAbsolute(buffer, c.parent.c_str(), false, c.keeplinks), 0) << c.path;
    EXPECT_STREQ(buffer, "") << c.path;
    // Nothing was written past the buffer.
    for (std::size_t i = kPathBufSize; i < sizeof buffer; i++) EXPECT_EQ(buffer[i], '#');
  }
}

TEST_F(MkAbsoluteTest, AResolvedDirectoryThatLeavesNoRoomIsNotFound) {
  // A short link to a directory whose real spelling fills most of the buffer:
  // the path fits as given, the resolved directory and the name do not.
  std::string relative = tree.nested_dirs(4, 230);
  tree.link("l", relative);
  std::string name(kPathBufSize - 1 - tree.path(relative).size(), 'n');
  char buffer[kPathBufSize];
  std::strcpy(buffer, ("l/" + name).c_str());
  EXPECT_EQ(MkAbsolute(buffer, tree.root().c_str(), false, false), 0);
  EXPECT_STREQ(buffer, "");
  // One character less fits exactly.
  std::strcpy(buffer, ("l/" + name.substr(1)).c_str());
  EXPECT_EQ(MkAbsolute(buffer, tree.root().c_str(), false, false), 1);
  EXPECT_EQ(buffer, tree.path(relative) + "/" + name.substr(1));
}

}  // namespace
