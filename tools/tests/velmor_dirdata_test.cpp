// The directory-data tool, run as a program on a small fixture tree.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
  // Stays -1 unless the child exits normally, so a tool killed by a signal matches neither 0 nor
  // 1.
  int status = -1;
  std::string out, err;
};

std::string read_all(int fd) {
  std::string text;
  char buffer[4096];
  // A read error ends the loop just as end of file does, and the text read so far is returned.
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

// Runs the tool in `directory` with the given words; no shell is involved.
ToolRun run_tool(const std::string& directory, std::vector<std::string> words) {
  const char* build = getenv("VELMOR_BUILD_DIR");
  std::string tool = std::string(build ? build : ".") + "/tools/velmor-dirdata";
  char out_name[] = "/tmp/velmor-tool-out-XXXXXX";
  char err_name[] = "/tmp/velmor-tool-err-XXXXXX";
  // Output goes to files rather than pipes, so the child can write any amount while the parent
  // only waits; a full pipe with no reader would block both.
  int out = mkstemp(out_name), err = mkstemp(err_name);
  ToolRun run;
  pid_t child = fork();
  if (child == 0) {
    dup2(out, 1);
    dup2(err, 2);
    // 126 and 127 keep a failed chdir or execv apart from the tool's own 0 and 1. _exit leaves
    // without flushing the stdio buffers copied from the test process.
    if (chdir(directory.c_str()) != 0) _exit(126);
    std::vector<char*> argv = {const_cast<char*>(tool.c_str())};
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(tool.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The child's descriptors share their file offset with these, so after its writes the offset
  // stands at the end, and reading without the seek would give nothing.
  lseek(out, 0, SEEK_SET);
  lseek(err, 0, SEEK_SET);
  run.out = read_all(out);
  run.err = read_all(err);
  close(out);
  close(err);
  unlink(out_name);
  unlink(err_name);
  return run;
}

class DirDataTool : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/velmor-tool-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    // The tool names real paths in its records, so the expected strings need the root with
    // symbolic links resolved.
    char* real = realpath(name, nullptr);
    root = real;
    std::free(real);
    ASSERT_EQ(mkdir((root + "/tree").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root + "/tree/lib").c_str(), 0755), 0);
    // The text is 29 bytes long with its line feed, which the first test expects as "SS 29".
    std::ofstream(root + "/tree/main.c") << "int main(void) { return 0; }\n";
  }
  void TearDown() override {
    // rmdir removes only empty directories, so whatever SetUp creates must be removed here,
    // innermost first.
    unlink((root + "/tree/main.c").c_str());
    rmdir((root + "/tree/lib").c_str());
    rmdir((root + "/tree").c_str());
    rmdir(root.c_str());
  }
  std::string root;
};

TEST_F(DirDataTool, PrintsTheRecordsOfARelativeDirectory) {
  ToolRun run = run_tool(root, {"tree"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The root first, then the ancestors down to the directory, made absolute.
  EXPECT_EQ(run.out.rfind("GD \"/#root\"\nSD 0\n", 0), 0u);
  std::size_t tree = run.out.find("GD \"/#root" + root + "/tree\"\nSD 0\n");
  std::size_t lib = run.out.find("GD \"/#root" + root + "/tree/lib\"\nSD 0\n");
  std::size_t main = run.out.find("GC \"/#root" + root + "/tree/main.c\"\n");
  ASSERT_NE(tree, std::string::npos) << run.out;
  ASSERT_NE(lib, std::string::npos) << run.out;
  ASSERT_NE(main, std::string::npos) << run.out;
  EXPECT_LT(tree, lib);
  EXPECT_LT(lib, main);
  EXPECT_NE(run.out.find("SP " + root + "/tree\nSS 29\n"), std::string::npos) << run.out;
}

TEST_F(DirDataTool, PassesTheCollectorsWords) {
  ToolRun only = run_tool(root, {"tree", "."});
  ASSERT_EQ(only.status, 0);
  EXPECT_EQ(only.out.find("main.c"), std::string::npos);
  ToolRun skipping = run_tool(root, {"tree", "main.c"});
  ASSERT_EQ(skipping.status, 0);
  // rfind from position 0 can match only at the start, so this proves that no root or ancestor
  // record comes before lib.
  EXPECT_EQ(skipping.out.rfind("GD \"/#root" + root + "/tree/lib\"", 0), 0u) << skipping.out;
  EXPECT_EQ(skipping.out.find("main.c"), std::string::npos);
}

TEST_F(DirDataTool, RefusesWhatIsNotADirectory) {
  struct Case {
    std::vector<std::string> words;
    std::string err;
  };
  // Each case fails before the collector runs, hence the empty output. The messages repeat the
  // word as given, not the absolute path.
  const Case cases[] = {
      {{}, "usage: velmor-dirdata DIRECTORY [WORD...]\n"},
      {{"missing"}, "velmor-dirdata: not a directory: missing\n"},
      {{"tree/main.c"}, "velmor-dirdata: not a directory: tree/main.c\n"},
      {{std::string(2000, 'x')}, "velmor-dirdata: path too long: " + std::string(2000, 'x') + "\n"},
  };
  for (const Case& c : cases) {
    ToolRun run = run_tool(root, c.words);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
}

}  // namespace
