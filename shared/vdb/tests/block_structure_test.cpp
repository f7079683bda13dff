// The block-structure check itself: what it accepts and what it refuses.
#include "block_structure.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* text;
  VdbStream stream;
  bool balanced;
};

TEST(VdbBlockStructure, Table) {
  const Case cases[] = {
      {"<out.vdb\n{@\n|\nGc ./#A A\n{@\nE.\n}\nE|\n}\n", VdbStream::single, true},
      {"{@\n|\n}\n}\n", VdbStream::single, false},                  // one "}" too many
      {"{@\n|\n{^\n}\n", VdbStream::single, false},                 // the section stays open
      {"</#root/a.java\n|\n{/#root/a.java\n|\n", VdbStream::own_file, true},  // a last block may stay
      {"</#root/a.java\n|\n}\n", VdbStream::own_file, false},       // "}" of the "<" section
      {"", VdbStream::single, true},
  };
  for (const Case& c : cases) EXPECT_EQ(static_cast<bool>(vdb_blocks_balanced(c.text, c.stream)), c.balanced) << c.text;
}

}  // namespace
