// Hash values, the chain counters and the switch to the long-chain lookup.
#include <string>

#include "file_table.h"
#include "macro_body.h"
#include "symtab_fixture.h"
#include "symtab_internal.h"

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

defn* macro_with_body(const char* name) {
  defn* m = st_add_macro(name);
  m->body = static_cast<MacroBody*>(pool_alloc(sizeof(MacroBody)));
  m->body->text = pool_strdup("1");
  m->body->nformals = -1;
  return m;
}

// A name other than `name` that hashes to the same chain.
std::string same_chain_name(const char* name) {
  for (int i = 0;; ++i) {
    std::string other = "c" + std::to_string(i);
    if (st_hash(other.c_str()) == st_hash(name)) return other;
  }
}

// The macro lookup answers as a walk of the hash chain from the name's first
// record would: the newest macro of that name (with a body unless any is
// asked for), nothing newer than that first record, and nothing more than
// ST_SCAN_STEPS records behind it.
TEST_F(SymtabChains, MacroLookupAnswersAsAWalkOfTheChain) {
  scope* g = st_global_scope();
  const std::string other = same_chain_name("m");
  defn* older = macro_with_body("m");
  defn* bodiless = st_add_macro("m");
  defn* other_macro = macro_with_body(other.c_str());
  for (int i = 0; i < 3; ++i) st_add_defn_in_scope(DK_PARAMETER, "m", g);
  EXPECT_EQ(st_get_macro("m", 0), older);
  EXPECT_EQ(st_get_macro("m", 1), bodiless);
  EXPECT_EQ(st_get_macro(other.c_str(), 0), other_macro);
  EXPECT_EQ(st_get_macro(same_chain_name("p").c_str(), 1), nullptr) << "a name never entered";
  st_add_defn_in_scope(DK_PARAMETER, "p", g);
  EXPECT_EQ(st_get_macro("p", 1), nullptr) << "a name without a macro";

  // A name looked up before a newer macro of it came: the walk starts behind it.
  const StName before = st_find_name("m");
  defn* newer = macro_with_body("m");
  EXPECT_EQ(st_get_macro_of(before, 0), older);
  EXPECT_EQ(st_get_macro("m", 0), newer);
}

// The step limit, and what the limit did not prevent: every lookup of a name
// declared very often walked all its records, so that a name with a hundred
// thousand parameter records, looked up as often, took minutes.
TEST_F(SymtabChains, MacroLookupStopsAtTheStepLimitWithoutWalkingThere) {
  scope* g = st_global_scope();
  defn* far = macro_with_body("far");
  for (int i = 0; i < ST_SCAN_STEPS - 1; ++i) st_add_defn_in_scope(DK_PARAMETER, "far", g);
  EXPECT_EQ(st_get_macro("far", 0), far) << "the last record the walk reaches";
  st_add_defn_in_scope(DK_PARAMETER, "far", g);
  const StName name = st_find_name("far");
  int found = 0;
  for (int i = 0; i < ST_SCAN_STEPS; ++i) found += st_get_macro_of(name, 1) != nullptr;
  EXPECT_EQ(found, 0) << "one record further is past the limit";
}

// A global record that has left the global scope for good leaves the
// hash-globals chain, and the long-chain lookup answers as before: from
// the records still global, and the moved one from its own scope.
TEST_F(SymtabChains, RecordLeavingTheGlobalScopeLeavesItsHashGlobalsChain) {
  scope* g = st_global_scope();
  defn* kept = st_add_defn_in_scope(DK_VARIABLE, "r", g);
  defn* moved = st_add_defn_in_scope(DK_VARDECL, "r", g);
  scope* error = st_add_scope("- error -");
  st_set_defin(moved, error);
  st_drop_global_node(moved);
  st_drop_global_node(moved);  // a record no longer there: nothing happens
  auto global_records = [] {
    int n = 0;
    for (GlobalNode* node = st_table.globals[st_hash("r")]; node; node = node->next) ++n;
    return n;
  };
  EXPECT_EQ(global_records(), 1);
  EXPECT_EQ(st_table.globals[st_hash("r")]->def, kept);
  MaintMask = ST_TRACE_ALT;  // every lookup takes the long-chain path
  EXPECT_EQ(lookup("r", 0, g, 0), kept);
  EXPECT_EQ(lookup("r", 0, error, ST_ENCLOSING), moved);
  st_close_scope();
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
