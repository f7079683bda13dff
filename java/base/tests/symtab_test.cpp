// The Java symbol table: hashing, the lookup rules, scopes with their base
// and derived lists, the file table, positions, moving definitions,
// reference and dereference, the dump and the statistics.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "capture.h"
#include "memory.h"
#include "run_state.h"
#include "symtab.h"

namespace {

using namespace jv;

class SymtabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_messages();
    pool_release();
    st_init_once();
    st_init();
    lx_token = TokenRecord{};
  }
  void TearDown() override { reset_messages(); }
  // A scope made and closed again under the current one.
  static scope* closed_scope(const char* name) {
    scope* sc = st_add_scope(name);
    st_close_scope();
    return sc;
  }
  StreamCapture out;
};

TEST(SymtabHashTest, Slots) {
  EXPECT_EQ(st_hash("abc"), 49217);
  EXPECT_EQ(st_file_hash("abc"), 19615);
  // h reaches -2^31: its magnitude is taken without overflow.
  EXPECT_EQ(st_hash("ewmjsta"), 75718);
  EXPECT_EQ(st_file_hash("ewmjsta"), 3183);
}

TEST(SymtabKindTest, NamesAndExtents) {
  EXPECT_STREQ(st_kind_name(0), "undef");
  EXPECT_STREQ(st_kind_name(44), "byte");
  EXPECT_STREQ(st_kind_name(70), "namespace");
  EXPECT_STREQ(st_kind_name(5), "");
  EXPECT_EQ(st_kind_extent(5), 0u);
  EXPECT_EQ(st_kind_extent(DK_VARIABLE), sizeof(defn));
  EXPECT_EQ(st_kind_extent(DK_ARRAY), sizeof(typedecl));
  EXPECT_LT(st_kind_extent(DK_INT), st_kind_extent(DK_POINTER));
  EXPECT_LT(st_kind_extent(DK_TYPEDEF), st_kind_extent(DK_FUNCTION));
  EXPECT_LT(st_kind_extent(DK_UNDEF), st_kind_extent(DK_KEYWORD));
  EXPECT_LT(st_kind_extent(DK_KEYWORD), st_kind_extent(DK_MACRO));
  EXPECT_TRUE(st_has_typeof(DK_FUNCTYPE));
  EXPECT_FALSE(st_has_typeof(DK_UNIONMEMB));
  EXPECT_TRUE(st_has_defof(DK_CLASS));
  EXPECT_FALSE(st_has_defof(DK_POINTER));
}

TEST_F(SymtabTest, Interning) {
  char first[] = "Name";
  char second[] = "Name";
  defn* a = st_add_defn(DK_VARIABLE, first);
  defn* b = st_add_defn(DK_FUNCTION, second);
  EXPECT_EQ(a->name, first);
  EXPECT_EQ(b->name, first);  // the string of the first record of that name
  EXPECT_EQ(b->next, a);
}

// Interning over many names: every record carries the text of the first
// record of its name, whatever was made in between; after the pool's release
// and a fresh table, a name starts anew.
TEST_F(SymtabTest, InterningOverManyNames) {
  std::vector<std::string> first_texts;
  std::vector<std::string> second_texts;
  for (int k = 0; k < 5000; k++) {
    first_texts.push_back("n" + std::to_string(k));
    second_texts.push_back("n" + std::to_string(k));
  }
  std::vector<defn*> first;
  for (std::string& t : first_texts) first.push_back(st_add_defn(DK_VARIABLE, t.data()));
  for (size_t k = 0; k < second_texts.size(); k++) {
    defn* again = st_add_defn(DK_FUNCTION, second_texts[k].data());
    ASSERT_EQ(again->name, first[k]->name) << k;
    ASSERT_EQ(lookup(second_texts[k].c_str(), 0, st_get_global_scope(), 0), again) << k;
    ASSERT_EQ(st_get_next_defn(again, 0), first[k]) << k;
  }
  pool_release();
  st_init();
  char fresh_text[] = "n7";
  defn* fresh = st_add_defn(DK_VARIABLE, fresh_text);
  EXPECT_EQ(fresh->name, fresh_text);
  EXPECT_EQ(lookup("n7", 0, st_get_global_scope(), 0), fresh);
}

// The edge cases of lookup, one row each.
TEST_F(SymtabTest, LookupRules) {
  scope* global = st_get_global_scope();
  scope* outer = st_add_scope("Outer");
  scope* inner = st_add_scope("Inner");
  st_close_scope();
  st_close_scope();

  // kind 0: the newer of a class and a method of one name
  defn* klass = st_add_defn_in_scope(DK_TAG, "Same", outer);
  defn* method = st_add_defn_in_scope(DK_FUNCTION, "Same", outer);
  // keyword: a keyword in any scope ...
  defn* kw = st_add_keyword("while", WHILE, 0x6003);
  defn* plain_while = st_add_defn_in_scope(DK_VARIABLE, "while", outer);
  // ... else a macro not being expanded ...
  defn* plain_m = st_add_defn_in_scope(DK_VARIABLE, "M", outer);
  defn* macro = st_add_macro("M");
  macro->body = reinterpret_cast<MacroBody*>(macro);  // any non-null body
  defn* busy_plain = st_add_defn_in_scope(DK_VARIABLE, "Busy", outer);
  defn* busy = st_add_macro("Busy");
  busy->body = reinterpret_cast<MacroBody*>(busy);
  busy->flags |= DF_EXPANDING;
  // tag lookups accept a typedef; structmemb ignores scopes
  defn* type_alias = st_add_defn_in_scope(DK_TYPEDEF, "T", outer);
  defn* member = st_add_defn_in_scope(DK_STRUCTMEMB, "m", inner);
  // bases
  defn* base_member = st_add_defn_in_scope(DK_VARIABLE, "b", inner);
  st_add_derivedfrom(outer, inner);
  defn* top = st_add_defn_in_scope(DK_VARIABLE, "top", global);

  struct Case {
    const char* name;
    int kind;
    scope* start;
    int mode;
    defn* found;
  };
  const Case cases[] = {
      {"Same", 0, outer, 0, method},
      {"while", DK_KEYWORD, outer, 0, kw},
      {"M", DK_KEYWORD, outer, 0, macro},
      {"Busy", DK_KEYWORD, outer, 0, busy_plain},  // only after the whole chain
      {"Busy", DK_KEYWORD, inner, 0, nullptr},
      {"M", DK_MACRO, nullptr, 0, nullptr},        // no start scope: nothing
      {"M", DK_MACRO, inner, 0, macro},
      {"T", DK_TAG, outer, 0, type_alias},
      {"T", DK_TAG, inner, 0, nullptr},
      {"m", DK_STRUCTMEMB, global, 0, member},
      {"m", 0, global, 0, nullptr},
      {"b", 0, outer, 0, nullptr},
      {"b", 0, outer, ST_BASES, base_member},
      {"top", 0, inner, ST_ENCLOSING, top},
      {"top", 0, inner, 0, nullptr},
      {"nowhere", 0, inner, 3, nullptr},
      {"Same", 0, inner, ST_BASES | ST_ENCLOSING, method},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(c.kind) + " mode " + std::to_string(c.mode));
    EXPECT_EQ(lookup(c.name, c.kind, c.start, c.mode), c.found);
  }
  (void)klass;
  (void)plain_while;
  (void)plain_m;
  EXPECT_EQ(st_get_next_defn(method, 0), klass);
  EXPECT_EQ(st_get_next_defn(klass, 0), nullptr);
  EXPECT_TRUE(st_is_defn_in_scope(base_member, outer));
  EXPECT_TRUE(st_is_defn_in_scope(top, inner));
  EXPECT_FALSE(st_is_defn_in_scope(member, global));
}

// A record moved into a scope as the newest (an import put back while its
// file is parsed) is found before the records of its name made after it,
// whether the name has few records or many; moved plainly, it is not.
TEST_F(SymtabTest, ARecordMovedAsTheNewestIsFoundFirst) {
  for (int others : {0, 20}) {
    SCOPED_TRACE(others);
    scope* pkg = st_add_scope("P");
    st_close_scope();
    scope* elsewhere = st_add_scope("E");
    st_close_scope();
    const char* name = others == 0 ? "X" : "Y";
    for (int k = 0; k < others; k++) st_add_defn_in_scope(DK_VARIABLE, name, elsewhere);
    defn* alias = st_add_defn_in_scope(DK_TYPEDEF, name, pkg);
    defn* own = st_add_defn_in_scope(DK_TAG, name, pkg);
    EXPECT_EQ(lookup(name, DK_TAG, pkg, 0), own);
    st_set_defin(alias, nullptr);
    st_set_defin(alias, pkg);
    EXPECT_EQ(lookup(name, DK_TAG, pkg, 0), own);
    st_set_defin(alias, nullptr);
    EXPECT_EQ(lookup(name, DK_TAG, pkg, 0), own);
    st_set_defin(alias, pkg, true);
    EXPECT_EQ(lookup(name, DK_TAG, pkg, 0), alias);
    EXPECT_EQ(lookup(name, 0, pkg, 0), alias);
  }
}

// Records that move between scopes: a lookup answers the newest record of
// the name in the scope by the order the records were made in, not the order
// they arrived in; a record moved out of every scope is found in none; a
// fresh table after the pool's release holds nothing of the old one.
TEST_F(SymtabTest, LookupAfterMoves) {
  scope* a = closed_scope("A");
  scope* b = closed_scope("B");
  scope* c = closed_scope("C");
  st_add_derivedfrom(c, b);
  defn* older = st_add_defn_in_scope(DK_VARIABLE, "x", a);
  defn* newer = st_add_defn_in_scope(DK_VARIABLE, "x", b);
  defn* newest = st_add_defn_in_scope(DK_TAG, "x", a);
  EXPECT_EQ(lookup("x", 0, a, 0), newest);
  st_set_defin(older, b);  // arrives after `newer`, made before it
  EXPECT_EQ(lookup("x", 0, b, 0), newer);
  EXPECT_EQ(lookup("x", 0, a, 0), newest);
  st_set_defin(newest, b);
  EXPECT_EQ(lookup("x", 0, a, 0), nullptr);
  EXPECT_EQ(lookup("x", 0, b, 0), newest);
  EXPECT_EQ(lookup("x", DK_VARIABLE, c, ST_BASES), newer);
  EXPECT_EQ(lookup("x", DK_TAG, c, ST_BASES), newest);
  st_set_defin(newest, nullptr);
  EXPECT_EQ(lookup("x", 0, b, 0), newer);
  EXPECT_EQ(lookup("x", DK_TAG, b, 0), nullptr);
  st_set_defin(newer, a);
  EXPECT_EQ(lookup("x", 0, b, 0), older);
  EXPECT_EQ(lookup("x", 0, a, 0), newer);

  // Many scopes with a record of one name each: each finds its own.
  std::vector<scope*> scopes;
  std::vector<defn*> records;
  for (int k = 0; k < 300; k++) {
    scopes.push_back(st_add_scope("S"));
    records.push_back(st_add_defn(DK_VARIABLE, "i"));
    st_close_scope();
  }
  for (int k = 0; k < 300; k++) ASSERT_EQ(lookup("i", 0, scopes[k], ST_ENCLOSING), records[k]) << k;
  EXPECT_EQ(lookup("i", 0, a, ST_ENCLOSING), nullptr);

  pool_release();
  st_init();
  EXPECT_EQ(lookup("x", 0, st_get_global_scope(), 0), nullptr);
  defn* fresh = st_add_defn(DK_VARIABLE, "x");
  EXPECT_EQ(lookup("x", 0, st_get_global_scope(), 0), fresh);
}

TEST_F(SymtabTest, NextDefnOverTheRecordsOfANameOfMany) {
  scope* a = closed_scope("A");
  scope* b = closed_scope("B");
  scope* c = closed_scope("C");
  st_add_derivedfrom(c, a);
  // Past a dozen records a name's records come from the name index's list;
  // records of other names are made between them.
  std::vector<defn*> made;
  scope* in[] = {a, b, c};
  for (int k = 0; k < 40; k++) {
    made.push_back(st_add_defn_in_scope(DK_FUNCTION, "f", in[k % 3]));
    st_add_defn_in_scope(DK_FUNCTION, "g", in[k % 3]);
  }
  EXPECT_EQ(st_get_next_defn(made[39], 0), made[36]);
  EXPECT_EQ(st_get_next_defn(made[38], 2), made[37]);
  EXPECT_EQ(st_get_next_defn(made[38], 1), made[36]);  // c, then its base a
  EXPECT_EQ(st_get_next_defn(made[37], 1), made[34]);  // b has no base
  EXPECT_EQ(st_get_next_defn(made[1], 0), nullptr);
  // A move changes a record's scope, not its place in the order of making.
  st_set_defin(made[5], a);
  EXPECT_EQ(st_get_next_defn(made[9], 0), made[6]);
  EXPECT_EQ(st_get_next_defn(made[6], 0), made[5]);
  EXPECT_EQ(st_get_next_defn(made[5], 0), made[3]);
  std::vector<defn*> walked;
  for (defn* d = made.back(); d != nullptr; d = st_get_next_defn(d, 2)) walked.push_back(d);
  EXPECT_EQ(walked, std::vector<defn*>(made.rbegin(), made.rend()));
}

TEST_F(SymtabTest, HolderFactsFollowTheScopeItsContainerAndItsType) {
  defn* klass = st_add_defn(DK_TAG, "K");
  typedecl* type = st_add_typedecl(DK_CLASS);
  st_add_typeof(klass, type);
  st_add_scope("K");
  st_add_defof(klass, type, st_get_current_scope());
  defn* field = st_add_defn(DK_STRUCTMEMB, "f");
  st_close_scope();
  scope* loose = st_add_scope("L");
  st_close_scope();
  EXPECT_EQ(st_holder_facts(field), HF_CONTAINER);
  st_set_type_kind(type, DK_TEMPLTYPE);
  EXPECT_EQ(st_holder_facts(field), HF_CONTAINER | HF_INTERFACE_CONTAINER);
  typedecl* other = st_add_typedecl(DK_CLASS);
  st_add_typeof(klass, other);
  EXPECT_EQ(st_holder_facts(field), HF_CONTAINER);
  st_set_defin(field, loose);
  EXPECT_EQ(st_holder_facts(field), 0);
  st_set_container(loose, klass);
  EXPECT_EQ(st_holder_facts(field), HF_CONTAINER);

  // The facts are kept by a 16-bit count of changes: when it comes round
  // to the count a record's facts were kept at, they are not taken for new.
  typedecl* unrelated = st_add_typedecl(DK_CLASS);
  st_set_type_kind(other, DK_TEMPLTYPE);
  for (int k = 0; k < 65534; k++) st_set_type_kind(unrelated, k % 2 == 0 ? DK_TEMPLTYPE : DK_CLASS);
  EXPECT_EQ(st_holder_facts(field), HF_CONTAINER | HF_INTERFACE_CONTAINER);
}

TEST_F(SymtabTest, LookupTracesNameTheRule) {
  scope* sc = st_add_scope("S");
  st_add_defn_in_scope(DK_VARIABLE, "v", sc);
  MaintMask = 0x4;
  lookup("v", 0, sc, 0);
  std::string text = out.text();
  EXPECT_TRUE(std::regex_search(text, std::regex("TRACE:lookup\\(2\\):v,variable,scope=[0-9a-f]+,searched=0 -> [0-9a-f]+\n")))
      << text;
  // The count is of the name's records examined: the global scope holds none.
  lookup("v", 0, st_get_global_scope(), ST_ENCLOSING);
  text = out.text();
  EXPECT_TRUE(std::regex_search(text, std::regex("TRACE:lookup:v,undef,startscope=[0-9a-f]+,searched=0 : not found\n")))
      << text;
}

// Whether a name has an alias that stands in a scope: made in one, set
// aside (an import of a file not parsed now) and put back, a placeholder
// that turns into an alias and back; an alias outside every scope, other
// records of the name and the table before a release of the pool do not
// count.
TEST_F(SymtabTest, NameHasAliasInScope) {
  EXPECT_FALSE(st_name_has_alias_in_scope("C"));
  scope* pkg = st_add_scope("P");
  st_close_scope();
  defn* klass = st_add_defn_in_scope(DK_TAG, "C", pkg);
  const char* name = klass->name;
  EXPECT_FALSE(st_name_has_alias_in_scope(name));
  defn* alias = st_add_defn_in_scope(DK_TYPEDEF, "C", pkg);
  EXPECT_TRUE(st_name_has_alias_in_scope(name));
  st_set_defin(alias, nullptr);
  EXPECT_FALSE(st_name_has_alias_in_scope(name));
  st_set_defin(alias, pkg, true);
  EXPECT_TRUE(st_name_has_alias_in_scope(name));
  st_set_kind(alias, DK_TAG);
  EXPECT_FALSE(st_name_has_alias_in_scope(name));
  defn* placeholder = st_add_defn_in_scope(DK_TAG, "C", pkg);
  st_add_defn_in_scope(DK_TYPEDEF, "C", nullptr);
  for (int k = 0; k < 20; k++) st_add_defn_in_scope(DK_VARIABLE, "C", pkg);
  EXPECT_FALSE(st_name_has_alias_in_scope(name));
  st_set_kind(placeholder, DK_TYPEDEF);
  EXPECT_TRUE(st_name_has_alias_in_scope(name));
  st_set_defin(placeholder, nullptr);
  st_set_kind(placeholder, DK_TAG);  // out of every scope: nothing changes
  st_set_defin(placeholder, pkg);
  EXPECT_FALSE(st_name_has_alias_in_scope(name));
  st_set_defin(alias, nullptr);
  st_set_kind(alias, DK_TYPEDEF);
  EXPECT_FALSE(st_name_has_alias_in_scope(name));
  st_set_defin(alias, pkg);
  EXPECT_TRUE(st_name_has_alias_in_scope(name));

  pool_release();
  st_init();
  EXPECT_FALSE(st_name_has_alias_in_scope(name));
}

// A record set aside out of every scope leaves the name's records that a
// keyword lookup examines: many set-aside aliases of a name add no steps to
// the lookup of its keyword, and one put back is found again.
TEST_F(SymtabTest, SetAsideRecordsLeaveTheLookups) {
  defn* keyword = st_add_keyword("K", 7, 1);
  scope* pkg = st_add_scope("P");
  std::vector<defn*> aliases;
  for (int k = 0; k < 50; k++) aliases.push_back(st_add_defn(DK_TYPEDEF, "K"));
  for (defn* a : aliases) st_set_defin(a, nullptr);
  st_table.max_steps = 0;
  EXPECT_EQ(lookup("K", DK_KEYWORD, pkg, 0), keyword);
  EXPECT_EQ(st_table.max_steps, 0);
  EXPECT_EQ(lookup("K", DK_TAG, pkg, 0), nullptr);
  st_set_defin(aliases[10], pkg);
  EXPECT_EQ(lookup("K", DK_TAG, pkg, 0), aliases[10]);
  st_close_scope();
}

// A keyword lookup examines the keywords and macros of the name in every
// scope it passes, and counts them there: two macros being expanded, walked
// past from three nested scopes to the global one, are eight steps.
TEST_F(SymtabTest, KeywordLookupCountsTheMacrosAtEveryScope) {
  for (int k = 0; k < 2; k++) {
    defn* busy = st_add_macro("Q");
    busy->body = reinterpret_cast<MacroBody*>(busy);
    busy->flags |= DF_EXPANDING;
  }
  scope* inner = st_add_scope("A");
  inner = st_add_scope("B");
  inner = st_add_scope("C");
  MaintMask = 0x4;
  EXPECT_EQ(lookup("Q", DK_KEYWORD, inner, ST_ENCLOSING), nullptr);
  std::string text = out.text();
  EXPECT_TRUE(std::regex_search(text, std::regex("TRACE:lookup:Q,[a-z]+,startscope=[0-9a-f]+,searched=8 : not found\n")))
      << text;
  // A record of the name in the middle scope ends the walk there. A name of
  // few records examines all of them as its keywords and macros: three at
  // each of the two scopes.
  defn* plain = st_add_defn_in_scope(DK_VARIABLE, "Q", inner->parent);
  EXPECT_EQ(lookup("Q", DK_KEYWORD, inner, ST_ENCLOSING), plain);
  text = out.text();
  EXPECT_TRUE(std::regex_search(text, std::regex("TRACE:lookup\\(6\\):Q,variable,scope=[0-9a-f]+,searched=6 -> [0-9a-f]+\n")))
      << text;
}

TEST_F(SymtabTest, BaseAndDerivedLists) {
  scope* global = st_get_global_scope();
  scope* a = closed_scope("A");
  scope* b = closed_scope("B");
  scope* c = closed_scope("C");

  st_add_derivedfrom(b, b);
  st_add_derivedfrom(b, nullptr);
  EXPECT_EQ(b->derivedfrom, nullptr);  // nothing changes
  st_add_derivedfrom(c, global);
  EXPECT_FALSE(lst_member(global, c->derivedfrom));  // the global scope never enters

  st_add_derivedfrom(c, b);  // C derives from B
  EXPECT_TRUE(lst_member(b, c->derivedfrom));
  EXPECT_TRUE(lst_member(c, b->derivedto));
  st_add_derivedfrom(b, a);  // A is added to B later: C, the grandchild, gets it too
  EXPECT_TRUE(lst_member(a, c->derivedfrom));
  defn* in_a = st_add_defn_in_scope(DK_VARIABLE, "fa", a);
  EXPECT_EQ(lookup("fa", 0, c, ST_BASES), in_a);

  scope* d = st_add_scope("D");
  st_close_scope();
  st_add_base_to_derived(b, d);  // every scope derived from B gets D
  EXPECT_TRUE(lst_member(d, c->derivedfrom));
  EXPECT_FALSE(lst_member(d, b->derivedfrom));
}

TEST_F(SymtabTest, FileTable) {
  filedef* upper = st_add_file("Dir/A.java");
  filedef* lower = st_add_file("dir/a.java");
  EXPECT_NE(upper, lower);  // case differs: two records
  EXPECT_EQ(st_add_file("Dir/A.java"), upper);
  EXPECT_EQ(st_find_file("dir/a.java"), lower);
  EXPECT_EQ(st_find_file("nowhere"), nullptr);
  // Names of one slot stay sorted whatever the order of insertion: "xb",
  // "yA" and "z " hash alike (c1 * 33 + c2 is the same).
  ASSERT_EQ(st_file_hash("xb"), st_file_hash("yA"));
  ASSERT_EQ(st_file_hash("xb"), st_file_hash("z "));
  for (const char* n : {"z ", "xb", "yA"}) st_add_file(n);
  static std::string order;
  order.clear();
  st_walk_files([](filedef* f) {
    if (st_file_hash(f->name) == st_file_hash("xb")) order += std::string(f->name) + "|";
  });
  EXPECT_EQ(order, "xb|yA|z |");
  // The combined list names the files whose flags are exactly 1.
  upper->flags = 1;
  lower->flags = 3;
  StreamCapture combo;
  st_print_combo_files(glbMsgFile);
  EXPECT_EQ(combo.text(), " {Dir/A.java}");
}

TEST_F(SymtabTest, Positions) {
  SourcePos pos{reinterpret_cast<filedef*>(1), 9, 9};
  for (int kind : {0, 1, 2}) {
    symrec rec{};
    rec.kind = static_cast<DefKind>(kind);
    st_get_pos(&pos, &rec);
    EXPECT_EQ(pos.file, nullptr);
    EXPECT_EQ(pos.line, 0);
  }
  pos = SourcePos{reinterpret_cast<filedef*>(1), 9, 9};
  st_get_pos(&pos, nullptr);
  EXPECT_EQ(pos.line, 0);
  filedef* f = st_add_file("P.java");
  defn* d = st_add_defn(DK_VARIABLE, "v");
  st_set_pos(d, f, 3, 4);
  typedecl* t = st_add_typedecl(DK_ARRAY);
  st_set_pos(t, f, 5, 6);
  EXPECT_EQ(st_get_pos(&pos, d)->line, 3);
  EXPECT_EQ(st_get_pos(&pos, t)->column, 6);
  st_set_pos(nullptr, f, 1, 1);  // ignored
}

// What a move of definitions starts from: two closed scopes, the one the
// records leave and the one they go to, and in the first a tag and then a
// variable, of the names given.
struct MoveSetup {
  scope* from;
  scope* to;
  defn* tag;
  defn* variable;
};

MoveSetup move_setup(const char* tag_name, const char* variable_name) {
  MoveSetup s;
  s.from = st_add_scope("From");
  st_close_scope();
  s.to = st_add_scope("To");
  st_close_scope();
  s.tag = st_add_defn_in_scope(DK_TAG, tag_name, s.from);
  s.variable = st_add_defn_in_scope(DK_VARIABLE, variable_name, s.from);
  return s;
}

TEST_F(SymtabTest, SetDefin) {
  auto [from, to, a, b] = move_setup("a", "b");
  typedecl* klass = st_add_typedecl(DK_CLASS);
  scope* members = st_add_scope("a");
  st_close_scope();
  klass->defof = members;
  a->typeof = klass;

  st_set_defin(a, to);
  EXPECT_EQ(from->firstdefn, b);
  EXPECT_EQ(from->lastdefn, b);
  EXPECT_EQ(to->firstdefn, a);
  EXPECT_EQ(a->defin, to);
  EXPECT_EQ(members->parent, to);  // the member scope follows

  st_set_defin(b, from);  // its own scope: nothing happens
  EXPECT_EQ(from->firstdefn, b);

  // A definition missing from its scope's list stays where it is.
  defn* stray = st_add_defn_in_scope(DK_VARIABLE, "stray", nullptr);
  stray->defin = from;
  glbMsgLevel = 2;
  st_set_defin(stray, to);
  EXPECT_EQ(out.text(), "???, 0: warning - internal error (st_set_defin) at end-of-file\n");
  EXPECT_EQ(stray->defin, from);
  EXPECT_EQ(to->lastdefn, a);
}

// A move told the record before the moved one: a belief that no longer
// holds is not followed, and records of one name that leave for the same
// scope in any order are found there newest made first, unless a move
// made one of them the newest.
TEST_F(SymtabTest, SetDefinWithBelief) {
  auto [from, to, older, middle] = move_setup("x", "m");
  defn* newer = st_add_defn_in_scope(DK_TAG, "x", from);
  st_set_defin(newer, to, false, middle);  // true: middle precedes it
  EXPECT_EQ(from->lastdefn, middle);
  EXPECT_EQ(middle->scopenext, nullptr);
  st_set_defin(older, to, false, middle);  // false: older is first
  EXPECT_EQ(from->firstdefn, middle);
  EXPECT_EQ(from->lastdefn, middle);
  EXPECT_EQ(to->firstdefn, newer);
  EXPECT_EQ(to->lastdefn, older);
  EXPECT_EQ(st_get_defn_in_scope("x", to, DK_TAG, 0), newer);
  st_set_defin(newer, nullptr, false, nullptr);
  st_set_defin(older, nullptr, false, newer);
  st_set_defin(newer, to, true);  // made the newest: found first
  st_set_defin(older, to, true);
  EXPECT_EQ(st_get_defn_in_scope("x", to, DK_TAG, 0), older);
}

expdesc* expr(int kind, defn* d = nullptr, expdesc* ed1 = nullptr) {
  auto* e = static_cast<expdesc*>(pool_alloc(sizeof(expdesc), TAG_EXPR));
  e->kind = kind;
  e->ed1 = ed1;
  if (d != nullptr) ed_set_def(e, d);
  return e;
}

TEST_F(SymtabTest, RefDeref) {
  defn* d = st_add_defn(DK_VARIABLE, "v");
  EXPECT_EQ(st_mkexpr_refderef_(nullptr, 1), nullptr);
  struct Case {
    int kind;
    bool with_def;
    int operand;  // -1: none
    bool operand_def;
    int modifier;
    int kind_after;
    int operand_after;  // -1: no operand left
  };
  const Case cases[] = {
      {ED_NAME, true, -1, false, 1, 1, -1},
      {ED_NAME, true, -1, false, 2, 2, -1},
      {ED_REF, true, -1, false, 2, ED_NAME, -1},
      {ED_REF, false, -1, false, 2, ED_SEQUENCE, -1},
      {ED_REF, true, -1, false, 1, ED_REF, -1},
      {ED_DEREF, true, -1, false, 1, ED_DEREF, -1},
      {ED_SEQUENCE, false, -1, false, 1, 1, -1},
      {ED_SEQUENCE, false, ED_NAME, true, 2, 2, -1},         // takes the operand's definition
      {ED_SEQUENCE, true, ED_NAME, true, 2, ED_SEQUENCE, 2},  // the operand gets the modifier
      {ED_SEQUENCE, false, ED_DEREF, false, 1, ED_SEQUENCE, ED_NAME},
      {ED_SEQUENCE, false, ED_REF, false, 2, ED_SEQUENCE, ED_NAME},
      {ED_SEQUENCE, false, ED_REF, false, 1, ED_SEQUENCE, ED_REF},
      {5, true, -1, false, 1, 5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.kind << " " << c.operand << " m" << c.modifier);
    expdesc* op = c.operand >= 0 ? expr(c.operand, c.operand_def ? d : nullptr) : nullptr;
    expdesc* e = expr(c.kind, c.with_def ? d : nullptr, op);
    EXPECT_EQ(st_mkexpr_refderef_(e, c.modifier), e);
    EXPECT_EQ(e->kind, c.kind_after);
    if (c.operand_after < 0 && c.operand == ED_NAME) {
      EXPECT_EQ(e->ed1, nullptr);
      EXPECT_EQ(ed_def(e), d);
    }
    if (c.operand_after >= 0) {
      EXPECT_EQ(e->ed1->kind, c.operand_after);
    }
  }
  // An assignment wraps: a new sequence of the assignment and the modified copy.
  expdesc* target = expr(ED_NAME, d);
  expdesc* assign = expr(ED_ASSIGN, nullptr, target);
  expdesc* wrapped = st_mkexpr_refderef_(assign, 1);
  ASSERT_NE(wrapped, assign);
  EXPECT_EQ(wrapped->kind, ED_SEQUENCE);
  EXPECT_EQ(wrapped->ed1, assign);
  EXPECT_EQ(ed_def(wrapped), nullptr);
  EXPECT_NE(wrapped->ed2, target);
  EXPECT_EQ(wrapped->ed2->kind, 1);
  EXPECT_EQ(target->kind, ED_NAME);  // the original stays
  EXPECT_EQ(st_mkexpr_refderef_(expr(ED_ASSIGN), 1)->kind, ED_ASSIGN);
}

TEST_F(SymtabTest, NameSequences) {
  nameSeq* lang = st_mk_nameseq("lang", nullptr, 1, 2, nullptr);
  nameSeq* java = st_mk_nameseq_alt("java", nullptr, 1, 0, lang);
  EXPECT_EQ(java->next, lang);
  EXPECT_STREQ(java->name, "java");
  EXPECT_EQ(lang->column, 2);
}

std::string masked(std::string text) {
  return std::regex_replace(text, std::regex("[0-9a-f]{6,}"), "ADDR");
}

TEST_F(SymtabTest, DumpMatchesTheGolden) {
  filedef* f = st_add_file("D.java");
  scope* pkg = st_add_scope("pkg");
  defn* klass = st_add_defn(DK_TAG, "K");
  typedecl* k = st_add_typedecl(DK_CLASS);
  st_add_typeof(klass, k);
  scope* members = st_add_scope("K");
  st_add_defof(klass, k, members);
  defn* field = st_add_defn(DK_VARIABLE, "count");
  st_set_pos(field, f, 4, 8);
  field->modifiers = MOD_PRIVATE | MOD_STATIC;
  typedecl* array = st_add_typedecl(DK_ARRAY);
  array->typeof = st_add_typedecl(DK_INT);
  st_add_typeof(field, array);
  st_close_scope();
  st_close_scope();
  st_add_keyword("class", CLASS, 0x6002);
  st_add_derivedfrom(members, pkg);
  (void)field;

  st_dump();
  // Scopes as a tree, then every definition in hash-slot order ("count"
  // before "K"), each with its chain of types; keywords print nothing.
  ASSERT_LT(st_hash("count"), st_hash("K"));
  const char* golden =
      "############ SYMBOL_TABLE DATABASE DUMP #################\n"
      "(scope    ADDR \"$GLOBAL$\" container:0 parent:0 defin: derivedfrom: derivedto: )\n"
      "   (scope    ADDR \"pkg\" container:0 parent:ADDR defin: ADDR derivedfrom: derivedto: ADDR )\n"
      "      (scope    ADDR \"K\" container:ADDR parent:ADDR defin: ADDR derivedfrom: ADDR 0 derivedto: )\n"
      "(variable    ADDR \"count\" pos:4.8 defin:ADDR modifiers:c flags:0 qual:0 declin:0 typeof:ADDR)\n"
      "   (array    ADDR pos:0.0 modifiers:0 flags:0 qual:0 typeof:ADDR)\n"
      "      (int    ADDR pos:0.0 modifiers:0 flags:0 qual:0 )\n"
      "(tag    ADDR \"K\" pos:0.0 defin:ADDR modifiers:0 flags:0 qual:0 typeof:ADDR)\n"
      "   (class    ADDR pos:0.0 modifiers:0 flags:0 qual:0 defof:ADDR )\n"
      "############ END SYMBOL_TABLE DATABASE DUMP #############\n";
  EXPECT_EQ(masked(out.text()), golden);
}

TEST_F(SymtabTest, FinalLinesAndCounts) {
  st_add_file("F.java");
  st_add_defn(DK_VARIABLE, "x");
  st_add_defn(DK_VARIABLE, "y");
  lookup("x", 0, st_get_global_scope(), 0);
  MaintMask = 0x20;
  st_final();
  std::string text = out.text();
  EXPECT_EQ(text,
            "TRACE:ST File Stats: file count=1, slots=1 (of 20011), maxlen=1, ex=F.java, avg. slot length=1\n"
            "TRACE:ST Scope Stats: count=1, maxlen=2, ex=$GLOBAL$, avg.len=2, global len=2\n"
            "TRACE:ST Hash Stats: entity count=2, slots=2 (of 100019), maxlen=1, ex=" +
                std::string(st_hash("x") < st_hash("y") ? "x" : "y") +
                ", avg. slot length=1\n"
                "TRACE:ST Searches: count=" +
                std::to_string(st_table.searches) + ", maxlen=" + std::to_string(st_table.max_steps) + "\n");
  MaintMask = 0x10000000;
  st_add_defn(DK_VARIABLE, "z");
  st_final();
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(st_table.entity_count, 3);
  EXPECT_EQ(glbRunStats.total_symbols, 3);
  MaintMask = 0;
  st_final();
  EXPECT_EQ(st_table.entity_count, 3);
}

}  // namespace
