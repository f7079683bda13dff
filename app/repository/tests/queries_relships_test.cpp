// Relationship queries: filters, user groups, derived relationships, counts,
// containers, and filter lists that must keep their mark slots.
#include "queries.h"
#include "queries_fixture.h"

namespace {

// Runs relationship queries over small hand-built graphs and checks which targets come back, in
// what order, and how many visits are counted. Graphs are linked with relate, and answers are
// compared as one string of names. Targets are walked in list order and each goes to the front of
// the answer, so expected strings read backwards. A null list and an empty one read differently,
// so the two stay distinct. Derived adds a fixed graph of files, classes and functions for queries
// that climb through containers.
class Relships : public QueryGraph {};

TEST_F(Relships, FiltersSelectTheTargets) {
  EntityRecord* f = func("f");
  EntityRecord* g = func("g");
  EntityRecord* h = make(Macro, "h");
  relate(Calls, f, {g, h});
  Elist empty = vdsNewList();

  // A null filter passes all targets, yet the two empty filters differ: an empty domain passes
  // nothing, an empty type list passes everything, and both empty together give a null list rather
  // than an empty one.
  struct Case {
    const char* what;
    Elist domain, types, exclusion;
    const char* expected;
  } cases[] = {
      {"no filter: each target put first", nullptr, nullptr, nullptr, "h g"},
      {"domain", listOf({g}), nullptr, nullptr, "g"},
      {"type list", nullptr, listOf({Macro}), nullptr, "h"},
      {"exclusion list", nullptr, nullptr, listOf({g}), "h"},
      {"all three", listOf({g, h}), listOf({Func, Macro}), listOf({h}), "g"},
      {"empty domain passes nothing", empty, nullptr, nullptr, ""},
      {"empty type list filters nothing", nullptr, empty, nullptr, "h g"},
      {"empty domain and empty type list", empty, empty, nullptr, "<null>"},
      {"all-entities list as domain", vdsAllList(), nullptr, nullptr, "h g"},
      {"all-entities list as exclusion excludes nothing", nullptr, nullptr, vdsAllList(), "h g"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(names(vdsRelships(f, listOf({Calls}), c.domain, c.types, c.exclusion, false)), c.expected);
  }
}

TEST_F(Relships, SelfRelationshipNeedsFlagBit1) {
  EntityRecord* f = func("f");
  relate(Calls, f, {f});
  EXPECT_EQ(names(vdsRelships(f, listOf({Calls}), nullptr, nullptr, nullptr, false)), "");
  // The flag is added to the bits Calls already has; the same query then reports f as its own
  // target.
  entSetFlags(Calls, entFlags(Calls) | kFlagActiveContainer);
  EXPECT_EQ(names(vdsRelships(f, listOf({Calls}), nullptr, nullptr, nullptr, false)), "f");
}

TEST_F(Relships, UserGroupStartsFromItsMembersAndIsNeverItsOwnTarget) {
  EntityRecord* group = make(vdsSchema.UserGroup, "G");
  EntityRecord* f = func("f");
  EntityRecord* x = func("x");
  EntityRecord* g = func("g");
  EntityRecord* h = func("h");
  relate(vdsSchema.Contains, group, {f, x});
  relate(Calls, f, {g, x});
  relate(Calls, x, {h});

  // Walking f gives g then x, and walking x gives h; each goes to the front, hence h x g. Being a
  // member of the group does not stop x from being a target.
  EXPECT_EQ(names(vdsRelships(group, listOf({Calls}), nullptr, nullptr, nullptr, false)), "h x g");
  // x lies outside the domain; lifted, it would be the group itself.
  EXPECT_EQ(names(vdsRelships(group, listOf({Calls}), listOf({g, h, group}), nullptr, nullptr, false)), "h g");
}

TEST_F(Relships, TargetOutsideTheDomainIsSeenAsItsUserGroup) {
  EntityRecord* group = make(vdsSchema.UserGroup, "G");
  EntityRecord* file = make(File, "file.c");
  EntityRecord* f = func("f");
  EntityRecord* g = func("g");
  EntityRecord* h = func("h");
  relate(vdsSchema.Contains, group, {g});
  relate(vdsSchema.Contains, file, {g});
  relate(Calls, f, {g, h});
  Elist domain = listOf({h, group});

  EXPECT_EQ(names(vdsRelships(f, listOf({Calls}), domain, nullptr, nullptr, false)), "h G");
  EXPECT_EQ(names(vdsRelships(f, listOf({Calls}), domain, nullptr, nullptr, true)), "h");
  // Containment itself is never lifted.
  EXPECT_EQ(names(vdsRelships(file, listOf({vdsSchema.Contains}), domain, nullptr, nullptr, false)), "");
}

TEST_F(Relships, ExistAndCountVisits) {
  EntityRecord* f = func("f");
  EntityRecord* g = func("g");
  EntityRecord* k = func("k");
  relate(Calls, f, {g});
  relate(Uses, f, {g});
  relate(Calls, k, {g});
  Elist both = listOf({Calls, Uses});

  EXPECT_EQ(names(vdsRelships(f, both, nullptr, nullptr, nullptr, false)), "g");
  // The name list holds g once, but a limit of 0 counts each relationship that passes, repeats
  // included; a limit of 1 stops at the first.
  EXPECT_EQ(vdsRelshipsExistCount(f, both, nullptr, nullptr, nullptr, 0, false), 2);  // g by two types
  EXPECT_EQ(vdsRelshipsExistCount(f, both, nullptr, nullptr, nullptr, 1, false), 1);
  EXPECT_EQ(vdsRelshipsExistCount(f, both, listOf({k}), nullptr, nullptr, 1, false), 0);
  EXPECT_EQ(vdsRelshipsExistCount(f, both, vdsNewList(), vdsNewList(), nullptr, 0, false), 0);
  EXPECT_EQ(vdsRelshipsExistCount(g, both, nullptr, nullptr, nullptr, 1, false), 0);

  // A member listed twice is walked once.
  Elist starts = listOf({f, f, k});
  // f to g and k to g make 2, though f is listed twice.
  EXPECT_EQ(vdsRelshipsExistCountOfList(starts, listOf({Calls}), nullptr, nullptr, nullptr, 0, false), 2);
  EXPECT_EQ(vdsRelshipsExistCountOfList(starts, listOf({Calls}), nullptr, nullptr, nullptr, 1, false), 1);
  EXPECT_EQ(names(vdsRelshipsOfList(starts, listOf({Calls}), nullptr, nullptr, nullptr, false)), "g");
  EXPECT_EQ(names(vdsRelshipsOfList(listOf({g}), listOf({vdsSchema.CallsInverse}), nullptr, nullptr, nullptr, false)),
            "f k");
}

// Files fa and fb; fa contains f1 and f3; fb contains class K (holding f2)
// and class D, which declares f4. f1 calls f2 and f3; f3 calls f4.
class Derived : public QueryGraph {
 protected:
  // The base set-up has to run first, because it creates the File, Func and Class types used here.
  void SetUp() override {
    QueryGraph::SetUp();
    fa = make(File, "fa");
    fb = make(File, "fb");
    K = make(Class, "K");
    D = make(Class, "D");
    f1 = func("f1");
    f2 = func("f2");
    f3 = func("f3");
    f4 = func("f4");
    relate(vdsSchema.Contains, fa, {f1, f3});
    relate(vdsSchema.Contains, fb, {K, D});
    relate(vdsSchema.Contains, K, {f2});
    relate(vdsSchema.Declares, D, {f4});
    relate(Calls, f1, {f2, f3});
    relate(Calls, f3, {f4});
  }

  std::string query(EntityRecord* e, EntityRecord* R, EntityRecord* type) {
    return names(vdsRelships(e, listOf({R}), nullptr, listOf({type}), nullptr, false));
  }
  int count(EntityRecord* e, EntityRecord* R, EntityRecord* type) {
    return vdsRelshipsExistCount(e, listOf({R}), nullptr, listOf({type}), nullptr, 0, false);
  }

  EntityRecord *fa, *fb, *K, *D, *f1, *f2, *f3, *f4;
};

// Take fa under the first derived kind of Calls, accepting File: the descent finds f1 and f3. f1
// calls f2, which climbs through K to fb, and f3, which climbs to the start fa and is dropped. f3
// calls f4, which is only declared, so it has no container. That leaves fb and 1 visit. The second
// kind also climbs from f4 through D, so fb is visited twice but listed once.
TEST_F(Derived, TargetsAreLiftedToTheNearestAcceptableContainers) {
  struct Case {
    const char* what;
    EntityRecord* from;
    EntityRecord* R;
    EntityRecord* type;
    const char* expected;
    int visits;
  } cases[] = {
      {"climb through a class to the file", f1, drv(Calls), File, "fa fb", 2},
      {"stop at the first acceptable level", f1, drv(Calls), Class, "K", 1},
      {"descent into the file; its own file is the excluded start", fa, drv(Calls), File, "fb", 1},
      {"a declared function has no container", fa, drv(Calls), Class, "K", 1},
      {"second kind climbs through Declares too", fa, drv2(Calls), File, "fb", 2},
      {"second kind stops at the declaring class", fa, drv2(Calls), Class, "D K", 2},
      {"inverse: callers lifted", fb, drv(inv(Calls)), File, "fa", 1},
      {"inverse, second kind descends through Declares", fb, drv2(inv(Calls)), File, "fa", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(query(c.from, c.R, c.type), c.expected);
    EXPECT_EQ(count(c.from, c.R, c.type), c.visits);
  }
}

TEST_F(Derived, ExistenceStopsInsideAClimb) {
  // Without the limit this query counts 2, for K and D.
  EXPECT_EQ(vdsRelshipsExistCount(fa, listOf({drv2(Calls)}), nullptr, listOf({Class}), nullptr, 1, false), 1);
  EXPECT_EQ(vdsRelshipsExistCount(fa, listOf({drv(Calls)}), nullptr, listOf({Macro}), nullptr, 1, false), 0);
}

TEST_F(Derived, FilterListsKeepTheirSlotsWhileADescentBorrowsOne) {
  Elist domain = listOf({fb});
  // Put the domain in slot 2 with the rotation at slot 1: marking the
  // exclusion list then takes slot 1, and the descent would borrow slot 2.
  vdsClearMarks();
  vdsMarkList(listOf({f4}));
  vdsMarkList(listOf({f4}));
  // The assertions guard the arrangement: with the lists in other slots, the final check would
  // prove nothing.
  ASSERT_EQ(vdsMarkList(domain), 2);
  for (int i = 0; i < 5; ++i) vdsMarkList(listOf({f4}));
  ASSERT_EQ(vdsMarks.rotation, 1);

  EXPECT_EQ(names(vdsRelships(fa, listOf({drv(Calls)}), domain, nullptr, listOf({f4}), false)), "fb");
  EXPECT_EQ(vdsMarks.slot[2], domain);
}

TEST_F(QueryGraph, ContainersOfAList) {
  EntityRecord* dir = make(Class, "dir");
  EntityRecord* fa = make(File, "fa");
  EntityRecord* fb = make(File, "fb");
  EntityRecord* f1 = func("f1");
  EntityRecord* f2 = func("f2");
  EntityRecord* f3 = func("f3");
  relate(vdsSchema.Contains, dir, {fa});
  relate(vdsSchema.Contains, fa, {f1, f2});
  relate(vdsSchema.Contains, fb, {f3});

  EXPECT_EQ(names(vdsContainers(listOf({f1, f2, f3}), listOf({File}), false)), "fb fa");
  // fa is the container of f1 but also a member of the given list, so it is left out unless the
  // last argument is true.
  EXPECT_EQ(names(vdsContainers(listOf({f1, fa}), listOf({File, Class}), false)), "dir");
  EXPECT_EQ(names(vdsContainers(listOf({f1, fa}), listOf({File, Class}), true)), "dir fa");
  // Without container types, or without a list, the answer is an empty list, not a null one.
  EXPECT_EQ(names(vdsContainers(listOf({f1, fa}), nullptr, true)), "");
  EXPECT_EQ(names(vdsContainers(nullptr, listOf({File}), true)), "");
}

}  // namespace
