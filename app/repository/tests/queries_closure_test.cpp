// Transitive closures: visiting order, include-starts, type restrictions, the
// extended closure's two filters, the domain closure with and without release,
// and closures over schema records.
#include <algorithm>
#include <utility>

#include "generation.h"
#include "queries.h"
#include "queries_fixture.h"
#include "query_visits.h"

namespace {

// a calls b and c, b and c call d, d calls a.
class Closure : public QueryGraph {
 protected:
  void SetUp() override {
    QueryGraph::SetUp();
    a = func("a");
    b = func("b");
    c = func("c");
    d = func("d");
    relate(Calls, a, {b, c});
    relate(Calls, b, {d});
    relate(Calls, c, {d});
    relate(Calls, d, {a});
  }
  EntityRecord *a, *b, *c, *d;
};

TEST_F(Closure, DepthFirstOrderAndStartsReachedAgain) {
  Elist calls = listOf({Calls});
  // Each entity is put first when first reached; a's whole walk through b
  // comes before c.
  EXPECT_EQ(names(vdsTransitive(listOf({a}), calls, nullptr, nullptr, false)), "c a d b");
  EXPECT_EQ(names(vdsTransitive(listOf({a}), calls, nullptr, nullptr, true)), "c a d b");
  EXPECT_EQ(names(vdsTransitive(listOf({b}), calls, nullptr, nullptr, false)), "c b a d");
  EXPECT_EQ(vdsTransitiveCount(listOf({a}), calls, nullptr, nullptr, false), 4u);
  EXPECT_EQ(names(vdsTransitive(listOf({d}), listOf({vdsSchema.CallsInverse}), nullptr, nullptr, false)),
            "b d a c");
  EXPECT_EQ(names(vdsTransitive(nullptr, calls, nullptr, nullptr, true)), "");
  // Only relationship types are followed: a string attribute is no list.
  EXPECT_EQ(names(vdsTransitive(listOf({a}), listOf({vdsSchema.Name, Calls}), nullptr, nullptr, false)),
            "c a d b");
  EXPECT_EQ(vdsTransitiveCount(vdsNewList(), calls, nullptr, nullptr, true), 0u);
}

TEST_F(QueryGraph, IncludeStartsOnACycleAndAChain) {
  EntityRecord* a = func("a");
  EntityRecord* b = func("b");
  EntityRecord* x = func("x");
  EntityRecord* y = func("y");
  relate(Calls, a, {b});
  relate(Calls, b, {a});
  relate(Calls, x, {y});
  Elist calls = listOf({Calls});

  struct Case {
    Elist starts;
    bool includeStarts;
    const char* expected;
  } cases[] = {
      {listOf({a}), true, "a b"},      {listOf({a}), false, "a b"},   {listOf({x}), false, "y"},
      {listOf({x}), true, "x y"},      {listOf({x, x}), true, "x y"}, {listOf({y, x}), true, "x y"},
      {listOf({a, x}), true, "x y a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(names(c.starts) + (c.includeStarts ? " with starts" : ""));
    EXPECT_EQ(names(vdsTransitive(c.starts, calls, nullptr, nullptr, c.includeStarts)), c.expected);
    EXPECT_EQ(vdsTransitiveCount(c.starts, calls, nullptr, nullptr, c.includeStarts),
              vdsListLength(vdsTransitive(c.starts, calls, nullptr, nullptr, c.includeStarts)));
  }
}

TEST_F(QueryGraph, ResultTypesFilterWhatIsReportedPassThroughTypesWhatIsWalked) {
  EntityRecord* a = func("a");
  EntityRecord* m = make(Macro, "m");
  EntityRecord* b = func("b");
  relate(Calls, a, {m});
  relate(Calls, m, {b});
  Elist calls = listOf({Calls});

  struct Case {
    const char* what;
    Elist via, results;
    const char* expected;
  } cases[] = {
      {"no restriction", nullptr, nullptr, "b m"},
      {"results: functions only, walked through the macro", nullptr, listOf({Func}), "b"},
      {"through functions only: the macro ends the walk", listOf({Func}), nullptr, ""},
      {"through both, macros reported", listOf({Func, Macro}), listOf({Macro}), "m"},
      {"empty lists restrict nothing", vdsNewList(), vdsNewList(), "b m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(names(vdsTransitive(listOf({a}), calls, c.via, c.results, false)), c.expected);
  }
  EXPECT_EQ(names(vdsTransitive(listOf({a}), calls, nullptr, listOf({Macro}), true)), "m");
  EXPECT_EQ(names(vdsTransitive(listOf({a}), calls, nullptr, listOf({Func}), true)), "a b");
}

TEST_F(Closure, ExtendedClosureStepsThroughEachFrontierInTurn) {
  EXPECT_EQ(names(vdsExtTransitive(listOf({a}), listOf({Calls}), nullptr, nullptr, nullptr, nullptr, nullptr, false,
                                   false)),
            "a d c b");
}

TEST_F(QueryGraph, ExtendedClosureFilters) {
  EntityRecord* a = func("a");
  EntityRecord* b = func("b");
  EntityRecord* c = make(Macro, "c");
  EntityRecord* d = func("d");
  relate(Calls, a, {b});
  relate(Calls, b, {c});
  relate(Calls, c, {d});
  Elist calls = listOf({Calls});
  Elist empty = vdsNewList();

  struct Case {
    const char* what;
    Elist domain, types, finalDomain, finalTypes, finalExclusion;
    bool includeStarts;
    const char* expected;
  } cases[] = {
      {"whole chain", nullptr, nullptr, nullptr, nullptr, nullptr, false, "d c b"},
      {"with the starts", nullptr, nullptr, nullptr, nullptr, nullptr, true, "d c b a"},
      {"domain ends the walk", listOf({b, c}), nullptr, nullptr, nullptr, nullptr, false, "c b"},
      {"types end the walk", nullptr, listOf({Func}), nullptr, nullptr, nullptr, false, "b"},
      {"final domain filters only the result", nullptr, nullptr, listOf({c, d}), nullptr, nullptr, false, "d c"},
      {"final types", nullptr, nullptr, nullptr, listOf({Macro}), nullptr, false, "c"},
      {"final exclusion", nullptr, nullptr, nullptr, nullptr, listOf({c}), false, "d b"},
      {"empty domain with empty types", empty, empty, nullptr, nullptr, nullptr, false, "<null>"},
  };
  for (const Case& x : cases) {
    SCOPED_TRACE(x.what);
    EXPECT_EQ(names(vdsExtTransitive(listOf({a}), calls, x.domain, x.types, x.finalDomain, x.finalTypes,
                                     x.finalExclusion, x.includeStarts, false)),
              x.expected);
  }

  EXPECT_EQ(vdsExtTransitiveExistCount(listOf({a}), calls, nullptr, nullptr, nullptr, nullptr, nullptr, false,
                                       false, false),
            3);
  EXPECT_EQ(vdsExtTransitiveExistCount(listOf({a}), calls, nullptr, nullptr, nullptr, nullptr, nullptr, false,
                                       true, false),
            1);
  EXPECT_EQ(vdsExtTransitiveExistCount(listOf({d}), calls, nullptr, nullptr, nullptr, nullptr, nullptr, false,
                                       true, false),
            0);
  EXPECT_EQ(vdsExtTransitiveExistCount(listOf({a}), calls, empty, empty, nullptr, nullptr, nullptr, true, false,
                                       false),
            0);
}

TEST_F(QueryGraph, ExtendedClosureKeepsItsThreeFilterListsMarked) {
  EntityRecord* a = func("a");
  EntityRecord* b = func("b");
  EntityRecord* c = func("c");
  EntityRecord* z = func("z");
  relate(Calls, a, {b});
  relate(Calls, b, {c});
  Elist domain = listOf({b, c});

  // The domain in slot 5 with the rotation at slot 4: the final domain would
  // take slot 4 and the final exclusion slot 5, evicting the domain.
  vdsClearMarks();
  for (int i = 0; i < 5; ++i) vdsMarkList(listOf({z}));
  ASSERT_EQ(vdsMarkList(domain), 5);
  for (int i = 0; i < 5; ++i) vdsMarkList(listOf({z}));
  ASSERT_EQ(vdsMarks.rotation, 4);

  EXPECT_EQ(names(vdsExtTransitive(listOf({a}), listOf({Calls}), domain, nullptr, listOf({b, c}), nullptr,
                                   listOf({z}), false, false)),
            "c b");
}

TEST_F(Closure, DomainClosure) {
  Elist calls = listOf({Calls});
  EXPECT_EQ(names(vdsDomainTransitive(listOf({a}), calls, listOf({a, b, c, d}), false)), "b a d c");
  EXPECT_EQ(names(vdsDomainTransitive(listOf({a}), calls, listOf({a, b, c}), false)), "b c");
  EXPECT_EQ(names(vdsDomainTransitive(listOf({a}), calls, nullptr, false)), "b a d c");
  EXPECT_EQ(names(vdsDomainTransitive(nullptr, calls, nullptr, false)), "");
}

TEST_F(Closure, DomainClosureWithReleaseLeavesOnlyItsResult) {
  Elist calls = listOf({Calls});
  Elist starts = listOf({a});
  Elist domain = listOf({a, b, c, d});
  MarkListHeap();  // the scripts' mark is replaced
  uint64_t before = vdsListHeap.amountUsed;

  Elist result = vdsDomainTransitive(starts, calls, domain, true);
  EXPECT_EQ(names(result), "b a d c");
  EXPECT_EQ(vdsListHeap.amountUsed, before + 2 * (4 + 1));  // one header and four cells
  EXPECT_FALSE(vdsListMark.set);
  // The lists made before the call are intact.
  EXPECT_EQ(names(domain), "a b c d");
}

TEST_F(QueryGraph, ClosureOverSchemaRecordsLeavesTheTypeTablesIntact) {
  EntityRecord* A = make(vdsSchema.EntityType, "A");
  EntityRecord* B = make(vdsSchema.EntityType, "B");
  EntityRecord* C = make(vdsSchema.EntityType, "C");
  relate(vdsSchema.IsSubtypeOf, A, {B});
  relate(vdsSchema.IsSubtypeOf, B, {C});
  vdsBuildTypeTables();
  EntityRecord* anA = make(A, "anA");
  EntityRecord* f = func("f");
  relate(Calls, f, {anA});
  uint32_t indexes[] = {entStamp(A), entStamp(B), entStamp(C), entStamp(Calls)};

  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(names(vdsTransitive(listOf({A}), listOf({vdsSchema.IsSubtypeOf}), nullptr, nullptr, true)), "A C B");
    EXPECT_EQ(names(vdsExtTransitive(listOf({A}), listOf({vdsSchema.IsSubtypeOf}), nullptr, nullptr, nullptr,
                                     nullptr, nullptr, false, false)),
              "C B");
  }
  EXPECT_EQ(entStamp(A), indexes[0]);
  EXPECT_EQ(entStamp(B), indexes[1]);
  EXPECT_EQ(entStamp(C), indexes[2]);
  EXPECT_EQ(entStamp(Calls), indexes[3]);
  EXPECT_TRUE(vdsIsKindOf(anA, C));
  EXPECT_EQ(names(vdsRelships(f, listOf({Calls}), nullptr, listOf({B}), nullptr, false)), "");
  EXPECT_EQ(names(vdsRelships(f, listOf({Calls}), nullptr, listOf({A}), nullptr, false)), "anA");
}

}  // namespace

namespace {

TEST_F(Closure, QueriesStayRightAcrossAGenerationRestart) {
  EntityRecord* A = make(vdsSchema.EntityType, "A");
  EntityRecord* B = make(vdsSchema.EntityType, "B");
  relate(vdsSchema.IsSubtypeOf, A, {B});
  vdsBuildTypeTables();
  Elist calls = listOf({Calls});
  Elist subtype = listOf({vdsSchema.IsSubtypeOf});

  vdsGeneration = 0x80000000u - 3;  // the next query stamps just below half the range
  EXPECT_EQ(names(vdsTransitive(listOf({a}), calls, nullptr, nullptr, false)), "c a d b");
  EXPECT_EQ(names(vdsTransitive(listOf({A}), subtype, nullptr, nullptr, false)), "B");
  // The next raise starts the generations again from 0: stamps from before
  // must not read as seen.
  EXPECT_EQ(names(vdsTransitive(listOf({a}), calls, nullptr, nullptr, false)), "c a d b");
  EXPECT_LT(vdsGeneration, 16u);
  EXPECT_EQ(names(vdsTransitive(listOf({A}), subtype, nullptr, nullptr, false)), "B");
  EXPECT_EQ(names(vdsRelships(b, calls, nullptr, nullptr, nullptr, false)), "d");
}

}  // namespace

namespace {

// A graph spread over several entity-heap blocks, against a plain recursive
// model of the closure: each target in list order, reported once when first
// reached (put first in the result), expanded once when first met; targets of
// a type that is not passed through are neither.
class WideClosure : public QueryGraph {
 protected:
  std::vector<EntityRecord*> nodes;
  std::vector<std::vector<size_t>> targets;

  // Nodes from nodes.size() to n - 1, every third a Macro; then each node
  // from `from` on calls three others among the first n.
  void grow(size_t n, size_t from) {
    for (size_t i = nodes.size(); i < n; ++i)
      nodes.push_back(make(i % 3 == 2 ? Macro : Func, ("n" + std::to_string(i)).c_str()));
    targets.resize(n);
    for (size_t i = from; i < n; ++i) {
      std::vector<size_t> t = {(i + 1) % n, (i * 7 + 3) % n, (i * 13 + 5) % n};
      // A new relationship goes first in the list; one that exists stays where it is.
      for (auto it = t.rbegin(); it != t.rend(); ++it) {
        vdsMkRelship(Calls, nodes[i], nodes[*it]);
        if (std::find(targets[i].begin(), targets[i].end(), *it) == targets[i].end())
          targets[i].insert(targets[i].begin(), *it);
      }
    }
  }

  std::string model(std::vector<size_t> starts, bool funcsOnly) const {
    std::vector<int> state(nodes.size(), 0);  // 1 expanded, 2 reported
    std::vector<size_t> reported;
    // The recursion, with its pending levels (node, next target) on a stack.
    std::vector<std::pair<size_t, size_t>> pending;
    for (size_t s : starts) {
      if (state[s] != 0) continue;
      state[s] = 1;
      pending.push_back({s, 0});
      while (!pending.empty()) {
        auto& [n, k] = pending.back();
        if (k == targets[n].size()) {
          pending.pop_back();
          continue;
        }
        size_t t = targets[n][k++];
        if (funcsOnly && nodes[t]->type != Func) continue;
        int old = state[t];
        if (old != 2) reported.push_back(t), state[t] = 2;
        if (old == 0) pending.push_back({t, 0});
      }
    }
    std::string text;
    for (auto it = reported.rbegin(); it != reported.rend(); ++it)
      text += (text.empty() ? "" : " ") + std::to_string(*it);
    return text;
  }

  std::string answer(std::vector<size_t> starts, bool funcsOnly) const {
    Elist list = vdsNewList();
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) vdsInsert(nodes[*it], list);
    Elist result = vdsTransitive(list, listOf({Calls}), funcsOnly ? listOf({Func}) : nullptr, nullptr, false);
    std::string text;
    for (ElistNode* c = vdsFirstCell(result); c; c = c->next)
      text += (text.empty() ? "" : " ") + std::string(vdsShownName(c->entity) + 1);
    return text;
  }
};

TEST_F(WideClosure, ResultsMatchTheModelAcrossBlocksAndAfterTheHeapGrows) {
  grow(4000, 0);  // about three entity blocks
  ASSERT_GE(vdsEntityHeap.blocks, 3u);
  struct Case {
    std::vector<size_t> starts;
    bool funcsOnly;
  } cases[] = {{{0}, false}, {{0}, true}, {{3999}, false}, {{5, 5, 17}, true}, {{2, 0}, true}};
  for (const Case& c : cases) EXPECT_EQ(answer(c.starts, c.funcsOnly), model(c.starts, c.funcsOnly));

  // New blocks after a closure: the next one sees their records as new.
  uint64_t blocks = vdsEntityHeap.blocks;
  grow(9000, 3990);
  ASSERT_GT(vdsEntityHeap.blocks, blocks);
  for (const Case& c : cases) EXPECT_EQ(answer(c.starts, c.funcsOnly), model(c.starts, c.funcsOnly));
  EXPECT_EQ(vdsTransitiveCount(listOf({nodes[0]}), listOf({Calls}), nullptr, nullptr, false), 9000u);
}

// The closure gathers what it can expand before it walks; a start outside
// the entity heap (which the gathering cannot number) makes it walk the lists
// themselves. Both walks must give the same answers, in the same order, for
// every combination of pass-through types, result types and include-starts.
TEST_F(WideClosure, TheGatheredWalkAndTheListWalkAgree) {
  grow(4000, 0);
  // A record of its own outside the heaps, with no relationships.
  EntityRecord outside = *nodes[1];
  outside.attributes = 0;
  auto members = [](Elist list) {
    std::vector<EntityRecord*> v;
    for (ElistNode* c = vdsFirstCell(list); c; c = c->next) v.push_back(c->entity);
    return v;
  };
  auto startList = [&](const std::vector<size_t>& starts, bool withOutside) {
    Elist list = vdsNewList();
    if (withOutside) vdsInsert(&outside, list);
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) vdsInsert(nodes[*it], list);
    return list;
  };
  struct Case {
    std::vector<size_t> starts;
    Elist via, results;
  } cases[] = {
      {{0}, nullptr, nullptr},          {{2}, nullptr, nullptr},        {{0}, listOf({Func}), nullptr},
      {{0}, nullptr, listOf({Macro})},  {{2, 0, 2}, listOf({Func}), listOf({Func})},
      {{5, 8, 3999}, listOf({Macro}), nullptr},
  };
  for (const Case& c : cases) {
    for (bool includeStarts : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "starts " << c.starts.size() << ", first " << c.starts[0]
                                        << (includeStarts ? ", with starts" : ""));
      Elist calls = listOf({Calls});
      auto gathered = members(vdsTransitive(startList(c.starts, false), calls, c.via, c.results, includeStarts));
      auto walked = members(vdsTransitive(startList(c.starts, true), calls, c.via, c.results, includeStarts));
      // The outside start, last of the starts, is reported last, so first in
      // the result, with include-starts when its type is a result type.
      bool outsideReported = includeStarts && (!c.results || vdsIsIn(Func, c.results));
      ASSERT_EQ(walked.size(), gathered.size() + (outsideReported ? 1 : 0));
      if (outsideReported) {
        EXPECT_EQ(walked.front(), &outside);
      }
      EXPECT_TRUE(std::equal(gathered.begin(), gathered.end(), walked.end() - gathered.size()));
      EXPECT_GT(gathered.size(), 0u);
      EXPECT_EQ(vdsTransitiveCount(startList(c.starts, false), calls, c.via, c.results, includeStarts),
                gathered.size());
    }
  }
}

// A list cell that names an address inside another record (no record's start)
// is skipped, as a record that fails the validity test always is, and never
// taken for the record whose place it shares in the visit map.
TEST_F(Closure, ATargetThatIsNoRecordIsSkippedAndNotTakenForItsNeighbour) {
  VisitMap map;
  map.begin(vdsRaiseGeneration(2));
  auto* inside = reinterpret_cast<EntityRecord*>(reinterpret_cast<uintptr_t>(b) + 8);
  if (map.slot(inside) != map.slot(b)) inside = reinterpret_cast<EntityRecord*>(reinterpret_cast<uintptr_t>(b) - 8);
  ASSERT_EQ(map.slot(inside), map.slot(b));
  ASSERT_FALSE(vdsIsRecord(inside));
  // a's calls: inside, b, c.
  vdsInsert(inside, avList(vdsGetAttr(a, Calls)));
  Elist calls = listOf({Calls});
  EXPECT_EQ(names(vdsTransitive(listOf({a}), calls, nullptr, nullptr, false)), "c a d b");
  EXPECT_EQ(vdsTransitiveCount(listOf({a}), calls, nullptr, nullptr, false), 4u);
}

// Two bits per record, next to each other in the map: setting one record's
// state leaves its neighbours' alone. A record outside the entity heap keeps
// its state in its stamp.
TEST_F(QueryGraph, VisitMapKeepsEachRecordsStateApart) {
  std::vector<EntityRecord*> records;
  for (int i = 0; i < 3000; ++i) records.push_back(func(("r" + std::to_string(i)).c_str()));
  VisitMap map;
  uint32_t G = vdsRaiseGeneration(2);
  map.begin(G);
  for (EntityRecord* r : records) EXPECT_EQ(map.get(r), Visit::NotSeen);
  for (size_t i = 0; i < records.size(); ++i) map.set(records[i], Visit(i % 4));
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(map.get(records[i]), Visit(i % 4)) << i;
  for (EntityRecord* r : records) EXPECT_NE(entStamp(r), G);
  map.begin(vdsRaiseGeneration(2));
  for (EntityRecord* r : records) EXPECT_EQ(map.get(r), Visit::NotSeen);

  EntityRecord outside = *records[0];
  entSetStamp(&outside, 0);
  G = vdsRaiseGeneration(2);
  map.begin(G);
  EXPECT_EQ(map.get(&outside), Visit::NotSeen);
  map.set(&outside, Visit::Pushed);
  EXPECT_EQ(entStamp(&outside), G - 1);
  map.set(&outside, Visit::Reported);
  EXPECT_EQ(map.get(&outside), Visit::Reported);
  EXPECT_EQ(entStamp(&outside), G);
  EXPECT_EQ(map.get(nullptr), Visit::NotSeen);
}

}  // namespace
