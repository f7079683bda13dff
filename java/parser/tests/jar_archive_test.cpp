// The jar reader in process over the ZIP files of tests/fixtures/jars
// (made by make_jars.py there): which archives open, the entries they list,
// the lookup with the inner-class retry, the local-header and size checks,
// and the cache that keeps a directory for later openings.
#include "jar_archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "capture.h"
#include "pool.h"
#include "run_state.h"
#include "symtab.h"
#include "trace_bits.h"

namespace {

using namespace jv;

const std::string kJars = "tests/fixtures/jars/";

class JarTest : public ::testing::Test {
 protected:
  // Every test starts with an empty file table, so every path is new.
  void SetUp() override {
    reset_messages();
    forget_archives();
    pool_release();
    st_init_once();
  }
  void TearDown() override {
    forget_archives();
    reset_messages();
  }
  static void forget_archives() {
    st_walk_files([](filedef* f) {
      jarClose(f->jar);
      delete f->jar;
      f->jar = nullptr;
    });
  }
};

std::vector<std::string> names_of(JarArchive* jar) {
  std::vector<std::string> names;
  for (JarEntry* e = jarFirstEntry(jar); e != nullptr; e = jarNextEntry(e)) names.push_back(e->name);
  return names;
}

// The entry's bytes as a class reader gets them: stored ones read as they
// are, deflated ones inflated raw into a buffer of exactly their size.
std::string entry_bytes(JarEntry* entry) {
  int fd = jarSeekEntry(entry);
  if (fd < 0) return "<no data>";
  std::string packed(entry->compressed, '\0');
  if (read(fd, packed.data(), packed.size()) != static_cast<ssize_t>(packed.size())) return "<short read>";
  if (entry->method == 0) return packed;
  std::string out(entry->uncompressed, '\0');
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return "<inflate init>";
  z.next_in = reinterpret_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  return rc == Z_STREAM_END && z.avail_out == 0 ? out : "<inflate " + std::to_string(rc) + ">";
}

std::string body_of_zip_fixtures() {
  std::string body;
  for (int i = 0; i < 4; i++) body += "class bytes stand-in ";
  return body;
}

const std::vector<std::string> kUtilJarNames = {
    "META-INF/", "META-INF/MANIFEST.MF", "a/", "a/b/", "a/b/Outer$Inner.class", "a/b/Outer.class", "q/",
    "q/Util.class"};

// ---- which files open, and what they list ----

struct OpenCase {
  const char* file;
  bool opens;
  std::vector<std::string> names;
};

TEST_F(JarTest, OpensTheArchivesWhoseEndRecordAndDirectoryAreSound) {
  const OpenCase cases[] = {
      // An empty archive with a 50-byte comment: sound, but only 72 bytes.
      {"empty72.zip", false, {}},
      {"hello.jar", false, {}},
      {"no-such.jar", false, {}},
      {"comment50.zip", true, {"p/A.class"}},
      // Its end record begins before the last 72 bytes.
      {"comment51.zip", false, {}},
      {"extra.zip", true, {"p/A.class", "p/B.class"}},
      {"filecomments.zip", true, {"p/A.class", "p/B.class", "p/C.class"}},
      {"util-deflated.jar", true, kUtilJarNames},
      {"util-stored.jar", true, kUtilJarNames},
      // The directory ends before the third claimed header.
      {"short-directory.zip", false, {}},
      // The saturated ZIP64 sizes do not fit before the end record.
      {"zip64.zip", true, {}},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.file);
    JarArchive* jar = jarOpen((kJars + c.file).c_str());
    EXPECT_EQ(jar != nullptr, c.opens);
    EXPECT_EQ(names_of(jar), c.names);
    if (jar != nullptr) {
      EXPECT_EQ(jar->count, c.names.size());
      EXPECT_EQ(jar->entries.size(), c.names.size());
    }
    jarClose(jar);
  }
}

TEST_F(JarTest, EntryDataIsReachedPastLocalNamesAndExtraFields) {
  const std::string body = body_of_zip_fixtures();
  for (const char* file : {"comment50.zip", "extra.zip", "filecomments.zip"}) {
    SCOPED_TRACE(file);
    JarArchive* jar = jarOpen((kJars + file).c_str());
    ASSERT_NE(jar, nullptr);
    for (JarEntry* e = jarFirstEntry(jar); e != nullptr; e = jarNextEntry(e)) {
      EXPECT_EQ(e->method, 8);
      EXPECT_EQ(e->jar, jar);
      EXPECT_EQ(entry_bytes(e), body) << e->name;
    }
    jarClose(jar);
  }
}

TEST_F(JarTest, TheClassesOfTheDeflatedAndTheStoredJarReadAlike) {
  std::string classes[2];
  const char* files[2] = {"util-deflated.jar", "util-stored.jar"};
  for (int i = 0; i < 2; i++) {
    JarArchive* jar = jarOpen((kJars + files[i]).c_str());
    ASSERT_NE(jar, nullptr);
    std::string name = "q/Util.class";
    JarEntry* util = jarFindEntry(jar, name.data());
    ASSERT_NE(util, nullptr);
    EXPECT_EQ(util->method, i == 0 ? 8 : 0);
    classes[i] = entry_bytes(util);
    EXPECT_EQ(classes[i].size(), util->uncompressed);
    EXPECT_EQ(classes[i].compare(0, 4, "\xCA\xFE\xBA\xBE"), 0);
    jarClose(jar);
  }
  EXPECT_EQ(classes[0], classes[1]);
}

// ---- lookup ----

TEST_F(JarTest, FindEntryRetriesTheLastSlashAsADollar) {
  struct Case {
    const char* file;
    const char* asked;
    const char* found;  // null: none
    const char* text_after;
  };
  const Case cases[] = {
      {"inner.zip", "a/b/Outer.class", "a/b/Outer.class", "a/b/Outer.class"},
      {"inner.zip", "a/b/Outer/Inner.class", "a/b/Outer$Inner.class", "a/b/Outer$Inner.class"},
      {"inner.zip", "a/b/Outer$Inner.class", "a/b/Outer$Inner.class", "a/b/Outer$Inner.class"},
      {"inner.zip", "a/b/Other/Inner.class", nullptr, "a/b/Other/Inner.class"},
      {"inner.zip", "Outer.class", nullptr, "Outer.class"},
      {"util-stored.jar", "a/b/Outer/Inner.class", "a/b/Outer$Inner.class", "a/b/Outer$Inner.class"},
      {"util-deflated.jar", "q/Util.class", "q/Util.class", "q/Util.class"},
      // Only the last '/' is retried.
      {"util-deflated.jar", "a/b$Outer/Inner.class", nullptr, "a/b$Outer/Inner.class"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.asked);
    JarArchive* jar = jarOpen((kJars + c.file).c_str());
    ASSERT_NE(jar, nullptr);
    std::string text = c.asked;
    JarEntry* e = jarFindEntry(jar, text.data());
    if (c.found == nullptr) {
      EXPECT_EQ(e, nullptr);
    } else {
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->name, c.found);
    }
    EXPECT_STREQ(text.c_str(), c.text_after);
    jarClose(jar);
  }
}

// ---- entries that cannot be read ----

TEST_F(JarTest, AnEntryWithoutLocalHeaderSignatureHasNoData) {
  JarArchive* jar = jarOpen((kJars + "badlocal.zip").c_str());
  ASSERT_NE(jar, nullptr);
  ASSERT_EQ(names_of(jar), (std::vector<std::string>{"p/A.class", "p/B.class"}));
  JarEntry* bad = jarFirstEntry(jar);
  EXPECT_EQ(bad->data_offset, -1);
  EXPECT_EQ(jarSeekEntry(bad), -1);
  JarEntry* good = jarNextEntry(bad);
  EXPECT_GT(good->data_offset, 0);
  EXPECT_EQ(entry_bytes(good), body_of_zip_fixtures());
  jarClose(jar);
}

TEST_F(JarTest, AnEntryWithALyingSizeIsRefusedWithAWarning) {
  for (const char* file : {"lying-compressed.zip", "lying-uncompressed.zip"}) {
    SCOPED_TRACE(file);
    StreamCapture capture;
    const std::string path = kJars + file;
    JarArchive* jar = jarOpen(path.c_str());
    ASSERT_NE(jar, nullptr);
    JarEntry* lying = jarFirstEntry(jar);
    ASSERT_NE(lying, nullptr);
    EXPECT_GE(lying->data_offset, 0);
    EXPECT_EQ(jarSeekEntry(lying), -1);
    EXPECT_EQ(capture.text(), "Warning: bad size of p/A.class in " + path + "\n");
    EXPECT_EQ(glbMessageCounts.warnings, 1);
    EXPECT_EQ(entry_bytes(jarNextEntry(lying)), body_of_zip_fixtures());
    EXPECT_EQ(capture.text(), "");
    jarClose(jar);
    glbMessageCounts = MessageCounts{};
  }
}

// ---- the cache ----

// A scratch copy of a fixture, so that the test can change the file under
// the cached directory.
struct ScratchJar {
  std::string path;
  explicit ScratchJar(const std::string& fixture) {
    char name[] = "/tmp/velmor-jar-test-XXXXXX";
    int fd = mkstemp(name);
    close(fd);
    path = name;
    std::ifstream in(kJars + fixture, std::ios::binary);
    std::ofstream(path, std::ios::binary) << in.rdbuf();
  }
  ~ScratchJar() { std::remove(path.c_str()); }
  void overwrite(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }
};

TEST_F(JarTest, ASecondOpeningReusesTheDirectoryAndOpensTheFileAgain) {
  ScratchJar scratch("util-deflated.jar");
  MaintMask = TR_JAVA;
  StreamCapture capture;
  JarArchive* first = jarOpen(scratch.path.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(capture.text().rfind("TRACE:jarOpen (first time) " + scratch.path + " -> ", 0), 0u);
  jarClose(first);
  EXPECT_EQ(first->fd, -1);
  EXPECT_EQ(jarFirstEntry(first), nullptr);
  // The file is no jar any more: only a directory read again would notice.
  scratch.overwrite("hello\n");
  JarArchive* second = jarOpen(scratch.path.c_str());
  EXPECT_EQ(second, first);
  EXPECT_EQ(capture.text().rfind("TRACE:jarOpen (repeat) " + scratch.path + " -> ", 0), 0u);
  EXPECT_EQ(names_of(second), kUtilJarNames);
  jarClose(second);
  // A jar that can no longer be opened is null, its directory still kept.
  std::remove(scratch.path.c_str());
  EXPECT_EQ(jarOpen(scratch.path.c_str()), nullptr);
  EXPECT_EQ(capture.text(), "TRACE:jarOpen (repeat) " + scratch.path + " -> -1\n");
  EXPECT_EQ(st_find_file(scratch.path.c_str())->jar, first);
}

TEST_F(JarTest, AnArchiveThatFailedKeepsNoEntriesAtLaterOpenings) {
  for (const char* file : {"short-directory.zip", "hello.jar", "comment51.zip"}) {
    SCOPED_TRACE(file);
    const std::string path = kJars + file;
    EXPECT_EQ(jarOpen(path.c_str()), nullptr);
    JarArchive* again = jarOpen(path.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->count, 0u);
    EXPECT_EQ(jarFirstEntry(again), nullptr);
    std::string name = "p/A.class";
    EXPECT_EQ(jarFindEntry(again, name.data()), nullptr);
    jarClose(again);
  }
}

TEST_F(JarTest, NullAndClosedJarsHaveNoEntries) {
  EXPECT_EQ(jarFirstEntry(nullptr), nullptr);
  EXPECT_EQ(jarNextEntry(nullptr), nullptr);
  EXPECT_EQ(jarSeekEntry(nullptr), -1);
  jarClose(nullptr);
  JarArchive* jar = jarOpen((kJars + "comment50.zip").c_str());
  ASSERT_NE(jar, nullptr);
  JarEntry* entry = jarFirstEntry(jar);
  jarClose(jar);
  EXPECT_EQ(jarSeekEntry(entry), -1);
  jarClose(jar);
  EXPECT_EQ(jar->fd, -1);
}

}  // namespace
