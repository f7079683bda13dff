// gds-probe on a database that velmor-nolk wrote: a.c includes h1.h, which
// includes h2.h. Both programs run as they are, in a private directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct ProgramRun {
  int status = -1;
  std::string out, err;
};

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string buildDir() {
  const char* dir = std::getenv("VELMOR_BUILD_DIR");
  return dir ? dir : ".";
}

class Probe : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/velmor-probe-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    scratch = name;
    char* here = getcwd(nullptr, 0);
    source = here;
    std::free(here);
  }
  void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + scratch + "'").c_str()), 0); }

  // Runs a program in `dir` with the given words; no shell is involved.
  ProgramRun run(const std::string& program, const std::vector<std::string>& words, const std::string& dir) {
    std::string out = scratch + "/stdout", err = scratch + "/stderr";
    pid_t child = fork();
    if (child == 0) {
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(dir.c_str()) != 0) _exit(126);
      std::vector<char*> argv = {const_cast<char*>(program.c_str())};
      for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ProgramRun r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readAll(out);
    r.err = readAll(err);
    return r;
  }

  // Analyses the fixture; the database files in loading-list order, each once.
  std::vector<std::string> analyse() {
    std::string db = scratch + "/db";
    EXPECT_EQ(mkdir(db.c_str(), 0700), 0);
    ProgramRun nolk = run(buildDir() + "/cxx-analyzer/base/velmor-nolk", {"-genvdb" + db, "a.c"},
                   source + "/tests/fixtures/include_chain");
    EXPECT_EQ(nolk.status, 0) << nolk.out << nolk.err;
    std::vector<std::string> files;
    std::set<std::string> seen;
    std::istringstream list(readAll(db + "/loading.log"));
    for (std::string word; list >> word;) {
      if (word.front() == '{') word.erase(0, 1);
      if (!word.empty() && word.back() == '}') word.pop_back();
      if (seen.insert(word).second) files.push_back(db + "/" + word);
    }
    return files;
  }

  ProgramRun probe(std::vector<std::string> words) { return run(buildDir() + "/app/display/gds-probe", words, source); }

  std::string scratch, source;
  const std::string schema = "../repository/schema/velmor.schema";
};

TEST_F(Probe, LaysOutTheIncludeChain) {
  std::vector<std::string> files = analyse();
  ASSERT_EQ(files.size(), 3u);

  struct Case {
    std::vector<std::string> options;
    std::string expected;
  };
  const std::string levels =
      "level 1 column 512 row 512 a.c\n"
      "level 2 column 512 row 512 h1.h\n"
      "level 3 column 512 row 512 h2.h\n";
  const Case cases[] = {
      {{"-types", "CSource,Header", "-relships", "Includes"}, "layout 1049603\n" + levels},
      {{"-reverse", "-types", "CSource,Header", "-relships", "Includes"}, "layout 1049603\n" + levels},
      {{"-start", "a.c", "-types", "CSource,Header", "-relships", "Includes"}, "layout 1049603\n" + levels},
      {{"-types", "CSource,Header", "-relships", ""},
       "layout 2099201\n"
       "level 1 column 256 row 256 a.c\n"
       "level 1 column 768 row 256 h1.h\n"
       "level 1 column 256 row 768 h2.h\n"},
      // Starting at h1.h, a.c is never reached and comes last.
      {{"-start", "h1.h", "-types", "CSource,Header", "-relships", "Includes"},
       "layout 1049603\n"
       "level 3 column 512 row 512 a.c\n"
       "level 1 column 512 row 512 h1.h\n"
       "level 2 column 512 row 512 h2.h\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"layout"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    words.push_back(schema);
    words.insert(words.end(), files.begin(), files.end());
    ProgramRun r = probe(words);
    SCOPED_TRACE(c.options[1]);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.expected);
  }
}

TEST_F(Probe, RefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string err;
  };
  const std::string usage =
      "usage: gds-probe layout [-start NAMES] [-reverse] -types TYPES -relships RELSHIPS SCHEMA FILE...\n";
  const Case cases[] = {
      {{}, 2, usage},
      {{"render"}, 2, usage},
      {{"layout", "-types", "Header", schema, schema}, 2, usage},
      {{"layout", "-types", "Header", "-relships", "Includes", schema}, 2, usage},
      {{"layout", "-bogus", "x", "-types", "Header", "-relships", "", schema, schema}, 2, usage},
      {{"layout", "-types", "Header", "-relships", "", schema, "/nonexistent/x.vdb"}, 1,
       "gds-probe: cannot read /nonexistent/x.vdb\n"},
      {{"layout", "-types", "Header,Nothing", "-relships", "", schema, schema}, 1,
       "gds-probe: no entity type named Nothing\n"},
      {{"layout", "-types", "Header", "-relships", "Includes,Nothing", schema, schema}, 1,
       "gds-probe: no relationship type named Nothing\n"},
      {{"layout", "-start", "nobody", "-types", "Header", "-relships", "", schema, schema}, 1,
       "gds-probe: no entity named nobody\n"},
  };
  for (const Case& c : cases) {
    ProgramRun r = probe(c.words);
    SCOPED_TRACE(c.words.empty() ? "" : c.words.back());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
