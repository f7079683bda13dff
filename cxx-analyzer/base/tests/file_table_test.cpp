// The file table: hash values, finding and adding records, the sorted chains,
// and the file records as the shared status cache's store.
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_status.h"
#include "file_table.h"

namespace {

TEST(FileTable, HashValues) {
  struct Case {
    const char* name;
    uint32_t slot;
  };
  const Case cases[] = {
      {"abc", 19615},
      {"", 5381},
      // h reaches -2^31: its magnitude, 2^31, is taken without overflow.
      {"ewmjsta", 3183},
      // Bytes are signed: 0xFF counts as -1.
      {"\xff", 17484},
      {"a.c", 17899},
      {"A.c", 3062},
  };
  for (const Case& c : cases) EXPECT_EQ(st_file_hash(c.name), c.slot) << c.name;
  EXPECT_EQ(st_hash_index("abc", 100019), 49217u);
  EXPECT_EQ(st_hash_index("ewmjsta", 100019), 75718u);
  // The hash taken a character at a time, as the scanner reads a name,
  // gives the same slots.
  for (const Case& c : cases) {
    uint32_t h = st_hash_seed;
    for (const char* p = c.name; *p; ++p) h = st_hash_step(h, *p);
    EXPECT_EQ(st_hash_reduce(h, 100019), st_hash_index(c.name, 100019)) << c.name;
    EXPECT_EQ(st_hash_reduce(h, 20011), st_hash_index(c.name, 20011)) << c.name;
  }
}

TEST(FileTable, AddFindsOrMakesOneRecordPerName) {
  EXPECT_EQ(st_find_file("/ft/one.c"), nullptr);
  EXPECT_EQ(st_find_file("/ft/one.c"), nullptr);  // finding adds nothing
  filedef* one = st_add_file("/ft/one.c");
  ASSERT_NE(one, nullptr);
  EXPECT_STREQ(one->name, "/ft/one.c");
  EXPECT_EQ(one->noreopen, 0);
  EXPECT_EQ(one->stat, nullptr);
  EXPECT_EQ(st_add_file("/ft/one.c"), one);
  EXPECT_EQ(st_find_file("/ft/one.c"), one);
  // Names that differ only in case are two files.
  filedef* upper = st_add_file("/ft/ONE.c");
  EXPECT_NE(upper, one);
  EXPECT_EQ(st_find_file("/ft/ONE.c"), upper);
}

std::vector<std::string>& walked() {
  static std::vector<std::string> names;
  return names;
}

TEST(FileTable, ChainsAreSortedAndWalkedInSlotOrder) {
  // "/aa", "/bmi" and "/tyv" share slot 5152; "abc" lies in slot 19615.
  ASSERT_EQ(st_file_hash("/aa"), 5152u);
  ASSERT_EQ(st_file_hash("/bmi"), 5152u);
  ASSERT_EQ(st_file_hash("/tyv"), 5152u);
  for (const char* name : {"abc", "/tyv", "/aa", "/bmi"}) st_add_file(name);
  EXPECT_EQ(st_find_file("/bmi")->next, st_find_file("/tyv"));
  EXPECT_EQ(st_find_file("/aa")->next, st_find_file("/bmi"));
  // A name that sorts inside the chain but is missing is not found.
  EXPECT_EQ(st_find_file("/b"), nullptr);

  walked().clear();
  st_walk_files([](filedef* file) { walked().push_back(file->name); });
  std::vector<std::string> expected = {"/aa", "/bmi", "/tyv", "abc"};
  std::vector<std::string> seen;
  for (const std::string& name : walked())
    if (name == "/aa" || name == "/bmi" || name == "/tyv" || name == "abc") seen.push_back(name);
  EXPECT_EQ(seen, expected);
}

TEST(FileTable, KeepsTheStatusCacheOfTheSharedPathCode) {
  char directory[] = "/tmp/velmor-files-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  std::string present = std::string(directory) + "/present.c";
  std::string missing = std::string(directory) + "/missing.h";
  std::ofstream(present) << "int x;\n";

  const FileStatus* status = stat_cached(present.c_str());
  ASSERT_NE(status, nullptr);
  filedef* file = st_find_file(present.c_str());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->stat, status);
  EXPECT_EQ(file->stat->size, 7);
  EXPECT_EQ(file->noreopen, 0);

  // A path that cannot be examined is marked as a failed opening and is
  // examined again next time.
  EXPECT_EQ(stat_cached(missing.c_str()), nullptr);
  filedef* gone = st_find_file(missing.c_str());
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->noreopen, 3);
  EXPECT_EQ(gone->stat, nullptr);
  std::ofstream(missing) << "";
  EXPECT_NE(stat_cached(missing.c_str()), nullptr);
  EXPECT_EQ(gone->stat, stat_cached(missing.c_str()));

  unlink(present.c_str());
  unlink(missing.c_str());
  rmdir(directory);
}

}  // namespace
