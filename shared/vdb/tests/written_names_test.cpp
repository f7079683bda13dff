// The shared name helpers: unique names counted per file and line, and the
// written name of a definition.
#include <gtest/gtest.h>

#include "pool.h"
#include "written_names.h"

namespace {

class VdbNames : public ::testing::Test {
 protected:
  void SetUp() override { pool_release(); }
  void TearDown() override { pool_release(); }
};

TEST_F(VdbNames, UniqueNamesCountPerLineOfOneFile) {
  UniqueName* file_a = nullptr;
  UniqueName* file_b = nullptr;
  struct Case {
    UniqueName** names;
    const char* prefix;
    const char* name;
    int line;
    const char* expected;
  } cases[] = {
      {&file_a, "", "", 12, "@12"},
      {&file_a, "", "", 12, "@12-1"},
      {&file_a, "x", "y", 12, "xy@12-2"},
      {&file_a, "#", "A.java", 13, "#A.java@13"},
      {&file_a, "", "", 12, "@12-3"},
      {&file_a, "", "v", 5, "v@5"},
      {&file_a, "", "v", 20, "v@20"},
      {&file_a, "", "v", 5, "v@5-1"},
      {&file_b, "", "", 12, "@12"},  // another file counts on its own
      {nullptr, "", "v", 12, "v@12"},  // without a file every name of a line is the same
      {nullptr, "", "v", 12, "v@12"},
      {&file_a, nullptr, nullptr, 13, "@13-1"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(vdb_uniquename(c.names, c.prefix, c.name, c.line), c.expected) << c.expected;
  // The counters stay sorted by descending line.
  int previous = 1 << 30;
  for (UniqueName* n = file_a; n; n = n->next) {
    EXPECT_LT(n->line, previous);
    previous = n->line;
  }
}

struct Def {
  const char* name;
  const char* path;
};

TEST_F(VdbNames, WrittenNameIsThePathElseThePlainName) {
  auto path = [](const Def& d) { return d.path; };
  Def with_path{"f", "#a#C::#nf(#A#E)"};
  Def without{"f", nullptr};
  EXPECT_STREQ(vdb_defname(&with_path, path), "#a#C::#nf(#A#E)");
  EXPECT_STREQ(vdb_defname(&without, path), "f");
  EXPECT_STREQ(vdb_defname(static_cast<const Def*>(nullptr), path), "@#!");
}

}  // namespace
