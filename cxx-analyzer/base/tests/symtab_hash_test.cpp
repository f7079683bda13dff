// Hash values, the chain counters and the switch to the long-chain lookup.
#include "file_table.h"
#include "symtab_fixture.h"

namespace {

TEST(SymtabHash, KnownValues) {
  EXPECT_EQ(st_hash("abc"), 49217);
  EXPECT_EQ(st_file_hash("abc"), 19615u);
  // djb2 of "ewmjsta" is exactly -2^31: its magnitude needs 64 bits.
  EXPECT_EQ(st_hash("ewmjsta"), 75718);
  EXPECT_EQ(st_file_hash("ewmjsta"), 3183u);
  EXPECT_EQ(st_hash(""), 5381);
  // Bytes above 127 count as negative characters.
  EXPECT_EQ(st_hash("\xff"), (5381 * 33 - 1) % 100019);
}

using SymtabChains = SymtabTest;

TEST_F(SymtabChains, ExtremeNameIsEnteredAndFound) {
  defn* d = st_add_defn(DK_VARIABLE, "ewmjsta");
  EXPECT_EQ(st_table.chains[75718], d);
  EXPECT_EQ(lookup("ewmjsta", 0, st_global_scope(), 0), d);
}

TEST_F(SymtabChains, NamesAreInterned) {
  char first[] = "name";
  char second[] = "name";
  defn* a = st_add_defn(DK_VARIABLE, first);
  defn* b = st_add_defn(DK_FUNCTION, second);
  EXPECT_EQ(a->name, b->name);
  EXPECT_EQ(b->name, first);
}

TEST_F(SymtabChains, LongChainSwitchesToAlternativeLookup) {
  scope* f = st_add_scope("f");
  // 100 records keep the ordinary lookup, the 101st switches the chain.
  for (int i = 0; i < 100; ++i) st_add_defn(DK_VARIABLE, "crowded");
  EXPECT_EQ(st_table.chain_count[st_hash("crowded")], 100);
  int32_t before = st_table.alt_lookups;
  defn* newest = st_table.chains[st_hash("crowded")];
  EXPECT_EQ(lookup("crowded", 0, f, 0), newest);
  EXPECT_EQ(st_table.alt_lookups, before);

  st_add_defn(DK_VARIABLE, "crowded");
  for (int i = 0; i < 300; ++i) st_add_defn(DK_VARIABLE, "crowded");
  EXPECT_EQ(st_table.chain_count[st_hash("crowded")], 101) << "the counter saturates";
  // The long-chain lookup walks the scope's list: the oldest answers.
  EXPECT_EQ(lookup("crowded", 0, f, 0), f->firstdefn);
  EXPECT_EQ(st_table.alt_lookups, before + 1);
}

TEST_F(SymtabChains, LookupGivesUpAfterItsStepLimit) {
  scope* f = st_add_scope("f");
  st_add_defn(DK_VARIABLE, "deep");
  st_close_scope();
  // Enough same-chain records in the global scope to exceed the step limit
  // before the one in f is reached, walking the chain once per scope.
  // Trace bit 24 is off and the counter saturates, so keep the chain
  // ordinary by resetting the counter: only the step limit is under test.
  for (int i = 0; i < ST_LOOKUP_STEPS + 5; ++i) st_add_defn(DK_TYPEDEF, "deep");
  st_table.chain_count[st_hash("deep")] = 0;
  EXPECT_EQ(lookup("deep", 0, f, 0), nullptr);
}

}  // namespace
