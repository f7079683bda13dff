// Roots and leaves of a set under relationship types: only relationships
// between members count, and the answer runs in reverse order of the set.
#include "queries_fixture.h"
#include "roots_leaves.h"

namespace {

TEST_F(QueryGraph, RootsAndLeaves) {
  EntityRecord* a = func("a");
  EntityRecord* b = func("b");
  EntityRecord* c = func("c");
  EntityRecord* d = func("d");
  EntityRecord* x = func("x");
  EntityRecord* p = func("p");
  EntityRecord* q = func("q");
  EntityRecord* r = func("r");
  EntityRecord* s = func("s");
  // A chain a -> b -> c, with a call from c to x outside the sets.
  relate(Calls, a, {b});
  relate(Calls, b, {c});
  relate(Calls, c, {x});
  // A cycle p -> q -> p entered from r, and leaving to s.
  relate(Calls, p, {q, s});
  relate(Calls, q, {p});
  relate(Calls, r, {p});
  Elist calls = listOf({Calls});

  struct Case {
    const char* what;
    Elist set;
    const char* leaves;
    const char* roots;
  } cases[] = {
      {"chain", listOf({a, b, c}), "c", "a"},
      {"chain, answered in reverse order", listOf({c, a, b, d}), "d c", "d a"},
      {"cycle alone", listOf({p, q}), "", ""},
      {"cycle with entry and exit", listOf({p, q, r, s}), "s", "r"},
      {"empty set", vdsNewList(), "", ""},
      {"no set", nullptr, "", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(names(gdsLeaves(k.set, calls)), k.leaves);
    EXPECT_EQ(names(gdsRoots(k.set, calls)), k.roots);
  }
  // Without relationship types every member is both.
  EXPECT_EQ(names(gdsLeaves(listOf({a, b}), nullptr)), "b a");
  EXPECT_EQ(names(gdsRoots(listOf({a, b}), vdsNewList())), "b a");
}

}  // namespace
