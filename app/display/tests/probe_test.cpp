// gds-probe on a database that velmor-nolk wrote: a.c includes h1.h, which
// includes h2.h. Both programs run as they are, in a private directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Runs the analyser and gds-probe as child processes and checks their exit status, both output
// streams and the images they write. Each test gets a private directory in SetUp, which takes
// captured output, databases and images and is removed in TearDown. Analysing a fixture yields a
// list of database files, which the tests append after the options and the schema to form the
// probe's command line. The results come back as a ProgramRun, or are read from the image file in
// that directory. Analysis therefore has to come before a layout or render that is meant to
// succeed.
struct ProgramRun {
  int status = -1;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// comparison in the caller.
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
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char name[] = "/tmp/velmor-probe-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    scratch = name;
    // getcwd allocates the buffer here, so it is copied into source and then freed. The fixtures
    // and the relative schema path are both found from this directory, so the tests depend on
    // where they are started.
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
      // The redirections are opened in the child, which leaves the test's own stdout and stderr
      // alone.
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // Status 126 marks a failed redirection or chdir, and 127 below a failed execv. _exit skips
      // the exit handlers and stdio buffers that the child inherited from the test process.
      if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(dir.c_str()) != 0) _exit(126);
      // The words are passed as they stand, so empty ones and ones with commas reach the program
      // unchanged. execv takes non-const pointers but does not write through them, and needs the
      // closing null.
      std::vector<char*> argv = {const_cast<char*>(program.c_str())};
      for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ProgramRun r;
    // A child killed by a signal gives -1, which matches none of the statuses the tests expect, so
    // a crash cannot pass for a refusal.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readAll(out);
    r.err = readAll(err);
    return r;
  }

  // Analyses a fixture's source; the database files in loading-list order, each once.
  std::vector<std::string> analyse(const std::string& fixture = "include_chain", const std::string& file = "a.c") {
    // The directory carries the fixture's name, so one test can analyse two different fixtures.
    // Analysing the same one twice in a test would fail at mkdir.
    std::string db = scratch + "/db-" + fixture;
    EXPECT_EQ(mkdir(db.c_str(), 0700), 0);
    ProgramRun nolk = run(buildDir() + "/cxx-analyzer/base/velmor-nolk", {"-genvdb" + db, file},
                          source + "/tests/fixtures/" + fixture);
    // gtest's ASSERT macros need a void function, so this only records the failure and the callers
    // assert the number of files.
    EXPECT_EQ(nolk.status, 0) << nolk.out << nolk.err;
    std::vector<std::string> files;
    std::set<std::string> seen;
    std::istringstream list(readAll(db + "/loading.log"));
    for (std::string word; list >> word;) {
      // One brace is stripped at each end, so "{x}" becomes "x". The empty() test keeps back()
      // away from a word that was only "{".
      if (word.front() == '{') word.erase(0, 1);
      if (!word.empty() && word.back() == '}') word.pop_back();
      // insert().second is true only at a name's first appearance, which drops repeats while
      // keeping the list's order.
      if (seen.insert(word).second) files.push_back(db + "/" + word);
    }
    return files;
  }

  // Runs in the starting directory because the schema path is relative to it.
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
  // The second case shows that -reverse leaves this chain's layout unchanged. In the fourth, all
  // three entities share level 1 and take three of the four places formed by columns and rows 256
  // and 768.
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
    // Options must come before the schema, and the schema before the database files.
    words.insert(words.end(), c.options.begin(), c.options.end());
    words.push_back(schema);
    words.insert(words.end(), files.begin(), files.end());
    ProgramRun r = probe(words);
    // Every case needs at least two option words for this index to be valid.
    SCOPED_TRACE(c.options[1]);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.expected);
  }
}

// Status 2 goes with the usage text and status 1 with a one-line message naming the offending
// word. Both go to stderr, and stdout must stay empty.
TEST_F(Probe, RefusesWhatItCannotUse) {
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string err;
  };
  const std::string out = scratch + "/x.pgm";
  const std::string usage =
      "usage: gds-probe layout [-start NAMES] [-reverse] -types TYPES -relships RELSHIPS SCHEMA FILE...\n"
      "       gds-probe render [-start NAMES] [-reverse] -types TYPES -relships RELSHIPS [-size W,H] [-orient N]\n"
      "                        [-labels] [-profile] [-linewidth N] [-fontbase N] -out IMAGE SCHEMA FILE...\n";
  // Where the schema appears twice, the second copy merely fills the required FILE place with a
  // readable file. The -size case fails on its width: 520 is 26 x 20, but 510 leaves a remainder
  // of 10.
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
      {{"layout", "-out", out, "-types", "Header", "-relships", "", schema, schema}, 2, usage},
      {{"render", "-types", "Header", "-relships", "", schema, schema}, 2, usage},
      {{"render", "-size", "510,520", "-out", out, "-types", "Header", "-relships", "", schema, schema}, 1,
       "gds-probe: -size wants W,H, both positive multiples of 20: 510,520\n"},
      {{"render", "-linewidth", "2x", "-out", out, "-types", "Header", "-relships", "", schema, schema}, 1,
       "gds-probe: -linewidth wants an integer: 2x\n"},
      {{"render", "-out", "/nonexistent/x.pgm", "-types", "Header", "-relships", "", schema, schema}, 1,
       "gds-probe: error writing /nonexistent/x.pgm\n"},
  };
  for (const Case& c : cases) {
    ProgramRun r = probe(c.words);
    // The first case has no words, so back() must not be called on it.
    SCOPED_TRACE(c.words.empty() ? "" : c.words.back());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

// The frame's pixels after the PGM header.
std::string pgmPixels(const std::string& file, int width, int height) {
  std::string header = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  // Returns an empty string when the header or the length is wrong, which callers test for. A 520
  // by 520 frame has a 15-byte header and 270400 pixels, so the file must be exactly 270415 bytes.
  if (file.compare(0, header.size(), header) != 0 || file.size() != header.size() + size_t(width) * height) return "";
  return file.substr(header.size());
}

TEST_F(Probe, RendersTheIncludeChain) {
  std::vector<std::string> files = analyse();
  ASSERT_EQ(files.size(), 3u);
  std::vector<std::string> single = analyse("single_file", "main.c");
  ASSERT_EQ(single.size(), 1u);
  // Options go after the fixed words but still before the schema. The image name is taken relative
  // to the private directory.
  auto renderFiles = [&](const std::vector<std::string>& dbFiles, std::vector<std::string> options,
                         const std::string& out) {
    std::vector<std::string> words = {"render", "-types", "CSource,Header", "-out", scratch + "/" + out};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(schema);
    words.insert(words.end(), dbFiles.begin(), dbFiles.end());
    return probe(words);
  };
  auto render = [&](std::vector<std::string> options, const std::string& out) {
    return renderFiles(files, options, out);
  };

  // One file alone: the background with a small cube in the middle, in the
  // shades of CSource's colour (Green, pixels 16 to 23).
  ProgramRun one = renderFiles(single, {"-relships", "Includes"}, "one.pgm");
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, "records 1\n");
  std::string pixels = pgmPixels(readAll(scratch + "/one.pgm"), 520, 520);
  ASSERT_FALSE(pixels.empty());
  int inked = 0;
  for (int y = 0; y < 520; ++y)
    for (int x = 0; x < 520; ++x) {
      // The cast matters where char is signed: a pixel above 127 would otherwise turn negative.
      uint8_t v = uint8_t(pixels[size_t(y) * 520 + x]);
      if (v == 88) continue;
      ++inked;
      EXPECT_TRUE(v >= 16 && v < 24) << x << "," << y << ": " << int(v);
      // Sums the horizontal and vertical distances from the centre (260, 260), so ink must stay
      // inside a diamond: (270, 275) gives 25 and passes, (280, 275) gives 35 and fails.
      EXPECT_LT(std::abs(x - 260) + std::abs(y - 260), 30) << x << "," << y;
    }
  // Without this a blank frame would pass the loop above.
  EXPECT_GT(inked, 20);
  ProgramRun again = renderFiles(single, {"-relships", "Includes"}, "again.pgm");
  // The same input must give the same bytes.
  EXPECT_EQ(readAll(scratch + "/again.pgm"), readAll(scratch + "/one.pgm"));

  // The chain: three solids and two edges in Includes' colour (SkyBlue, 72 to 79).
  ProgramRun chain = render({"-relships", "Includes"}, "chain.pgm");
  ASSERT_EQ(chain.status, 0) << chain.err;
  EXPECT_EQ(chain.out, "records 5\n");
  pixels = pgmPixels(readAll(scratch + "/chain.pgm"), 520, 520);
  std::set<int> values;
  for (char c : pixels) values.insert(uint8_t(c));
  EXPECT_TRUE(values.count(88));
  // At least one of the four lowest green shades has to appear.
  EXPECT_TRUE(values.count(16) || values.count(17) || values.count(18) || values.count(19));
  int sky = 0;
  for (int v : values) sky += v >= 72 && v < 80;
  EXPECT_GT(sky, 0);
  // No other pixel value may occur, so a stray colour fails even if the expected ones are present.
  for (int v : values) EXPECT_TRUE(v == 88 || (v >= 16 && v < 24) || (v >= 72 && v < 80)) << v;

  // A large frame with the widest lines and the largest labels still ends well.
  ProgramRun large = render({"-relships", "Includes", "-size", "2000,2000", "-linewidth", "500", "-fontbase", "9",
                             "-labels", "-orient", "1"},
                            "large.pgm");
  EXPECT_EQ(large.status, 0) << large.err;
  EXPECT_FALSE(pgmPixels(readAll(scratch + "/large.pgm"), 2000, 2000).empty());
  // And a PPM for a person to look at.
  ProgramRun ppm = render({"-relships", "Includes", "-labels"}, "chain.ppm");
  EXPECT_EQ(ppm.status, 0) << ppm.err;
  // The .ppm ending selects the colour format, as large.pgm with labels still came out as a PGM.
  // The header is 15 bytes, followed by three bytes per pixel: 15 + 811200.
  EXPECT_EQ(readAll(scratch + "/chain.ppm").substr(0, 15), "P6\n520 520\n255\n");
  EXPECT_EQ(readAll(scratch + "/chain.ppm").size(), 15u + 520 * 520 * 3);
}

}  // namespace
