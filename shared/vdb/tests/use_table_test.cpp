// The use table's order: a use goes in directly after the newest entry of
// its file that lies before it, first when there is none; entries of other
// files in between are passed over.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "use_table.h"

namespace {

struct File {
  int id;
};
struct Def {
  int id;
};
using Entry = UseEntryOf<File, Def>;

Def used{1};

// The rule as the table states it, entry by entry from the newest.
void add_by_walk(std::vector<Entry>& uses, const Entry& entry) {
  size_t slot = 0;
  for (size_t i = uses.size(); i-- > 0;) {
    const Entry& e = uses[i];
    if (e.file != entry.file) continue;
    if (e.line < entry.line || (e.line == entry.line && e.column < entry.column)) {
      slot = i + 1;
      break;
    }
  }
  uses.insert(uses.begin() + static_cast<std::ptrdiff_t>(slot), entry);
}

bool same_order(const std::vector<Entry>& a, const std::vector<Entry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (a[i].file != b[i].file || a[i].line != b[i].line || a[i].column != b[i].column || a[i].kind != b[i].kind)
      return false;
  return true;
}

TEST(UseTable, OrderOfHandPickedSequences) {
  File a{1}, b{2};
  struct Case {
    const char* what;
    std::vector<Entry> added;
    std::vector<int> expected_lines;  // the lines of the table in order
  } cases[] = {
      {"in order", {{'i', &used, &a, 1, 0, 0}, {'i', &used, &a, 2, 0, 0}, {'i', &used, &a, 3, 0, 0}}, {1, 2, 3}},
      {"from the last to the first",
       {{'i', &used, &a, 3, 0, 0}, {'i', &used, &a, 2, 0, 0}, {'i', &used, &a, 1, 0, 0}},
       {1, 2, 3}},
      // One position: each goes before those already there.
      {"one position", {{'c', &used, &a, 5, 1, 0}, {'i', &used, &a, 5, 1, 0}, {'i', &used, &a, 4, 9, 0}}, {4, 5, 5}},
      {"another file's entries passed over",
       {{'i', &used, &b, 1, 0, 0}, {'i', &used, &a, 2, 0, 0}, {'i', &used, &b, 2, 0, 0}, {'i', &used, &a, 3, 0, 0}},
       {2, 3, 1, 2}},
      {"first when none of the file lies before",
       {{'i', &used, &b, 1, 0, 0}, {'i', &used, &a, 7, 0, 0}, {'i', &used, &a, 6, 0, 0}},
       {6, 7, 1}},
  };
  for (const Case& c : cases) {
    std::vector<Entry> uses;
    for (const Entry& e : c.added) gen_use_add(uses, e, true);
    std::vector<int> lines;
    for (const Entry& e : uses) lines.push_back(e.line);
    EXPECT_EQ(lines, c.expected_lines) << c.what;
    EXPECT_EQ(uses[0].reserved, 0) << c.what;
  }
}

// Long mixed sequences: few positions (many equal), three files, and nodes
// taking the newest entries off now and then, against the walk.
TEST(UseTable, SameOrderAsTheWalkFromTheNewest) {
  File files[3] = {{1}, {2}, {3}};
  std::mt19937 random(55);
  for (int round = 0; round < 200; round++) {
    std::vector<Entry> table, walked;
    const int files_used = 1 + round % 3;
    const int lines = 1 + round % 7;
    for (int step = 0; step < 300; step++) {
      if (random() % 23 == 0 && !table.empty()) {
        size_t keep = random() % table.size();
        table.resize(keep);
        walked.resize(keep);
        continue;
      }
      Entry e{random() % 2 ? 'c' : 'i', &used, &files[random() % files_used], static_cast<int32_t>(random() % lines),
              static_cast<int32_t>(random() % 3), 0};
      gen_use_add(table, e, true);
      add_by_walk(walked, e);
      ASSERT_TRUE(same_order(table, walked)) << "round " << round << ", step " << step;
    }
  }
}

TEST(UseTable, NoDefinitionFullTableAndClosedDefinition) {
  File a{1};
  std::vector<Entry> uses;
  gen_use_add(uses, Entry{'i', nullptr, &a, 1, 0, 0}, true);
  EXPECT_TRUE(uses.empty());
  gen_use_add(uses, Entry{'i', &used, &a, 1, 0, 0}, true);
  gen_use_add(uses, Entry{'i', &used, &a, 2, 0, 0}, false);
  EXPECT_TRUE(uses.empty());
  for (size_t i = 0; i < kUseTableMax + 5; i++)
    gen_use_add(uses, Entry{'i', &used, &a, static_cast<int32_t>(kUseTableMax - i), 0, 0}, true);
  EXPECT_EQ(uses.size(), kUseTableMax);
  EXPECT_EQ(uses.front().line, 1);
  EXPECT_EQ(uses.back().line, static_cast<int32_t>(kUseTableMax));
}

}  // namespace
