// Merging a run's reading of a header into the database an earlier run left:
// the lines appended for each shape of a later reading.
#include <gtest/gtest.h>

#include <string>

#include "writer_state.h"

namespace {

const char kHeader[] = "# VDB File test\n";

// The top of a header's database: its header line, its file entry and its
// section.
std::string top() { return std::string(kHeader) + "GH \"/#root/h.h\"\nS1 7\n</#root/h.h\n|\n"; }

bool no_later_section(std::string_view) { return false; }
std::string no_entry(std::string_view) { return std::string(); }

struct Case {
  const char* what;
  std::string database;  // after top()
  std::string reading;   // after top()
  std::string appended;  // "" for nothing
};

TEST(DatabaseMerge, AppendsWhatTheDatabaseDoesNotHold) {
  const std::string counters = "E|\nSL 9\nSK 4\nSC 0\nST 2\n";
  const Case cases[] = {
      {"the same reading", "Gs |/#a a\nSl 1.8\n{@\nCv ./x\nSl 1.16\nE.\n}\n" + counters,
       "Gs |/#a a\nSl 1.8\n{@\nCv ./x\nSl 1.16\nE.\n}\n" + counters, ""},
      {"a structure of another form, with its block",
       "Gs |/#a a\nSl 1.8\n{@\nCv ./x\nSl 1.16\nE.\n}\n",
       "Gs |/#b b\nSl 3.8\n{@\nCv ./y\nSl 3.16\nE.\n}\n",
       std::string(kHeader) + "Gs |/#b b\nSl 3.8\n{@\nCv ./y\nSl 3.16\nE.\n}\n"},
      {"a member new to a known structure goes into its block",
       "Gs |/#a a\nSl 1.8\n{@\nCv ./x\nSl 1.16\nE.\n}\n",
       "Gs |/#a a\nSl 1.8\n{@\nCv ./x\nSl 1.16\nCv ./z\nSl 2.16\nE.\n}\n",
       std::string(kHeader) + "Gs |/#a a\n{@\nCv ./z\nSl 2.16\n}\n"},
      {"a known entity gets no further attributes", "Gv ./n\nSl 4.5\n", "Gv ./n\nSl 4.5\nSs 2\n", ""},
      {"the file's counters stay those of its first reading", counters, "E|\nSL 12\nSK 6\nSC 1\nST 3\n", ""},
      {"nor further links from it", "Gf ./f\nLc @ g 5.3\n", "Gf ./f\nLc @ h 5.9\n", ""},
      {"a new entity's link with the previous entity follows it", "Gf ./f\n", "Gf ./f\nGf ./k\nLc @ h 5.9\n",
       std::string(kHeader) + "Gf ./k\nLc @ h 5.9\n"},
      {"a reopened file section around a new body line",
       "{/#root/h.h\n|\nGf ./f\n^\n{^\nLc ^ g 5.3\nE^\n}\n}\n",
       "{/#root/h.h\n|\nGf ./f\n^\n{^\nLc ^ g 5.3\nLc ^ h 6.3\nE^\n}\n}\n",
       std::string(kHeader) + "{/#root/h.h\n|\nGf ./f\n^\n{^\nLc ^ h 6.3\n}\n}\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gen_merged_lines(top() + c.database, top() + c.reading, no_later_section, no_entry), c.appended) << c.what;
  }
}

// A cross-reference to a section whose database is loaded after the merged
// one is left out; one to a section loaded before stays.
TEST(DatabaseMerge, LeavesOutCrossReferencesToSectionsLoadedLater) {
  auto later = [](std::string_view name) { return name == "/#root/later.h"; };
  std::string reading = top() + "X/#root/later.h\nLI | \"/#root/later.h\" 3\nX/#root/earlier.h\n";
  EXPECT_EQ(gen_merged_lines(top(), reading, later, no_entry),
            std::string(kHeader) + "LI | \"/#root/later.h\" 3\nX/#root/earlier.h\n");
}

// An appended entity record named under a file whose database is loaded
// after the merged one follows that file's entry, written once; a file
// loaded before, or one whose entry the database holds, gets none.
TEST(DatabaseMerge, PutsTheEntryOfAFileLoadedLaterBeforeARecordNamedUnderIt) {
  auto later = [](std::string_view name) { return name == "/#root/d/later.h" || name == "/#root/d/held.h"; };
  auto entry = [](std::string_view path) { return "GH \"/#root" + std::string(path) + "\"\nS1 3\n"; };
  std::string database = top() + "GH \"/#root/d/held.h\"\nS1 3\nGf ./f\n";
  std::string reading = top() +
                        "Gf ./f\nGv ./a\nI* \"/d/later.h/#t*\" t*\nMh \"/d/later.h/#t\" 2.0\n"
                        "I* \"/d/later.h/#u*\" u*\nI* \"/d/held.h/#t*\" t*\nI* \"/d/earlier.h/#t*\" t*\n";
  EXPECT_EQ(gen_merged_lines(database, reading, later, entry),
            std::string(kHeader) +
                "Gv ./a\nGH \"/#root/d/later.h\"\nS1 3\nI* \"/d/later.h/#t*\" t*\nMh \"/d/later.h/#t\" 2.0\n"
                "I* \"/d/later.h/#u*\" u*\nI* \"/d/held.h/#t*\" t*\nI* \"/d/earlier.h/#t*\" t*\n");
}

}  // namespace
