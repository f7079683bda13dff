// The layered layout: grid placement, level roots, start lists, reversal and
// the level limit, against hand-worked cases and an independent reference.
#include <pthread.h>

#include <cmath>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <set>

#include "display_fixture.h"
#include "queries.h"
#include "roots_leaves.h"

namespace {

using Layout = DisplayGraph;

struct Cell {
  uint32_t level, row, column;
};

std::vector<Cell> cellsOf(const std::vector<EntityRecord*>& v) {
  std::vector<Cell> cells;
  for (EntityRecord* e : v) cells.push_back({levelOf(e), rowOf(e), columnOf(e)});
  return cells;
}

void expectCells(const std::vector<EntityRecord*>& v, const std::vector<Cell>& expected) {
  std::vector<Cell> got = cellsOf(v);
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("member " + std::to_string(i));
    EXPECT_EQ(got[i].level, expected[i].level);
    EXPECT_EQ(got[i].row, expected[i].row);
    EXPECT_EQ(got[i].column, expected[i].column);
  }
}

// ---- grid placement on one level: no relationship types ----

TEST_F(Layout, OneLevelFillsASquareRowByRow) {
  struct Case {
    int n;
    uint32_t side;
    std::vector<Cell> cells;
  };
  const Case cases[] = {
      {1, 1, {{1, 512, 512}}},
      {2, 2, {{1, 256, 256}, {1, 256, 768}}},
      {4, 2, {{1, 256, 256}, {1, 256, 768}, {1, 768, 256}, {1, 768, 768}}},
      // Side 3: cell 341, half 170.
      {5, 3, {{1, 170, 170}, {1, 170, 511}, {1, 170, 852}, {1, 511, 170}, {1, 511, 511}}},
      {9, 3,
       {{1, 170, 170}, {1, 170, 511}, {1, 170, 852}, {1, 511, 170}, {1, 511, 511}, {1, 511, 852},
        {1, 852, 170}, {1, 852, 511}, {1, 852, 852}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::vector<EntityRecord*> v = funcs(c.n, ("n" + std::to_string(c.n) + "-").c_str());
    relate(Uses, v[0], {v.back()});  // ignored: no relationship types are given
    EXPECT_EQ(gdsComputeLayout(nullptr, listOf(v), vdsNewList(), 1), layoutWord(c.side, 1));
    expectCells(v, c.cells);
  }
}

TEST_F(Layout, SingleEntityAndEmptyList) {
  EntityRecord* a = func("a");
  EXPECT_EQ(gdsComputeLayout(nullptr, listOf({a}), uses(), 1), 1049601u);
  expectCells({a}, {{1, 512, 512}});
  EXPECT_EQ(gdsComputeLayout(nullptr, vdsNewList(), uses(), 1), kEmptyLayout);
  EXPECT_EQ(gdsComputeLayout(nullptr, nullptr, nullptr, 0), kEmptyLayout);
  EXPECT_EQ(gdsBuildScene(vdsNewList(), uses(), &gds.records, 1, nullptr), 0);
}

TEST_F(Layout, PlacementGoesThroughTheRoutinePointer) {
  static std::vector<uint32_t> levels;
  levels.clear();
  PlaceGridFn saved = gdsPlaceGridRoutine;
  gdsPlaceGridRoutine = [](Elist list, int n, uint32_t size, uint32_t level, uint32_t x0, uint32_t y0) {
    levels.push_back(level);
    gdsPlaceGrid(list, n, size, level, x0, y0);
  };
  std::vector<EntityRecord*> v = funcs(3);
  relate(Uses, v[0], {v[1]});
  relate(Uses, v[1], {v[2]});
  gdsComputeLayout(nullptr, listOf(v), uses(), 1);
  gdsPlaceGridRoutine = saved;
  EXPECT_EQ(levels, (std::vector<uint32_t>{1, 2, 3}));
}

// ---- levels ----

TEST_F(Layout, LevelsOfSmallGraphs) {
  EntityRecord *a = func("a"), *b = func("b"), *c = func("c"), *d = func("d"), *u = func("u");
  EntityRecord *x = func("x"), *y = func("y");
  relate(Uses, a, {b, c});
  relate(Uses, b, {c});
  relate(Uses, c, {d});
  relate(Uses, x, {y});
  relate(Uses, y, {x});

  // a -> b -> c -> d with the shortcut a -> c: the longest path decides.
  EXPECT_EQ(gdsComputeLayout(nullptr, listOf({a, b, c, d}), uses(), 1), layoutWord(1, 4));
  EXPECT_EQ(cellsOf({a, b, c, d}).size(), 4u);
  EXPECT_EQ((std::vector<uint32_t>{levelOf(a), levelOf(b), levelOf(c), levelOf(d)}),
            (std::vector<uint32_t>{1, 2, 3, 4}));

  // A cycle x -> y -> x has no roots and no leaves: it is one first level.
  EXPECT_EQ(gdsComputeLayout(nullptr, listOf({x, y}), uses(), 1), layoutWord(2, 1));
  expectCells({x, y}, {{1, 256, 768}, {1, 256, 256}});

  // With a start list the levels are a breadth-first walk inside the entity
  // list; u is never reached and forms one extra level.
  EXPECT_EQ(gdsComputeLayout(listOf({a}), listOf({a, b, c, d, u}), uses(), 1), layoutWord(2, 4));
  EXPECT_EQ((std::vector<uint32_t>{levelOf(a), levelOf(b), levelOf(c), levelOf(d), levelOf(u)}),
            (std::vector<uint32_t>{1, 2, 2, 3, 4}));
  // The walk stays inside the entity list: c is not a member, so d is not reached.
  EXPECT_EQ(gdsComputeLayout(listOf({a}), listOf({a, b, d}), uses(), 1), layoutWord(1, 3));
  EXPECT_EQ((std::vector<uint32_t>{levelOf(a), levelOf(b), levelOf(d)}), (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(Layout, ReversalTurnsTheWalkedLevelsAndKeepsTheExtraLevelLast) {
  EntityRecord *a = func("a"), *b = func("b"), *c = func("c"), *u = func("u");
  relate(Uses, a, {b});
  relate(Uses, b, {c});
  // Walking the inverse types from c: c 1, b 2, a 3, unreached u 4; then
  // reversed with Top 4: c 3, b 2, a 1, and u stays on 4.
  EXPECT_EQ(gdsComputeLayout(listOf({c}), listOf({a, b, c, u}), uses(), 0), layoutWord(1, 4));
  EXPECT_EQ((std::vector<uint32_t>{levelOf(a), levelOf(b), levelOf(c), levelOf(u)}),
            (std::vector<uint32_t>{1, 2, 3, 4}));
  // Without a start list the inverse levels, reversed, give the forward levels
  // of a chain; the columns and rows are kept.
  EXPECT_EQ(gdsComputeLayout(nullptr, listOf({a, b, c}), uses(), 0), layoutWord(1, 3));
  expectCells({a, b, c}, {{1, 512, 512}, {2, 512, 512}, {3, 512, 512}});
  // With the shortcut a -> c the inverse levels are c, b, a, d; reversed
  // with Top 5 they run d, a, b, c.
  EntityRecord* d = func("d");
  relate(Uses, d, {a});
  relate(Uses, a, {c});
  EXPECT_EQ(gdsComputeLayout(nullptr, listOf({d, a, b, c}), uses(), 0), layoutWord(1, 4));
  EXPECT_EQ((std::vector<uint32_t>{levelOf(d), levelOf(a), levelOf(b), levelOf(c)}),
            (std::vector<uint32_t>{1, 2, 3, 4}));
  // p -> q -> r and x -> r: forwards x starts on level 1 beside p; backwards
  // it sits one level above r, beside q.
  EntityRecord *p = func("p"), *q = func("q"), *r = func("r"), *x = func("x");
  relate(Uses, p, {q});
  relate(Uses, q, {r});
  relate(Uses, x, {r});
  gdsComputeLayout(nullptr, listOf({p, q, r, x}), uses(), 1);
  EXPECT_EQ((std::vector<uint32_t>{levelOf(p), levelOf(q), levelOf(r), levelOf(x)}),
            (std::vector<uint32_t>{1, 2, 3, 1}));
  EXPECT_EQ(gdsComputeLayout(nullptr, listOf({p, q, r, x}), uses(), 0), layoutWord(2, 3));
  EXPECT_EQ((std::vector<uint32_t>{levelOf(p), levelOf(q), levelOf(r), levelOf(x)}),
            (std::vector<uint32_t>{1, 2, 3, 2}));
}

// The member order of each level comes from the list operations: gdsRoots
// reverses its input, so the roots of {a, b, c} with nothing related are c, b, a.
TEST_F(Layout, LevelRootsKeepTheListOperationsOrder) {
  EntityRecord *a = func("a"), *b = func("b"), *c = func("c"), *d = func("d");
  EXPECT_EQ(membersOf(gdsLevelRoots(listOf({a, b, c}), uses())), (std::vector<EntityRecord*>{c, b, a}));
  EXPECT_EQ(vdsFirstCell(gdsLevelRoots(nullptr, uses())), nullptr);
  Elist L = listOf({a, b});
  EXPECT_EQ(gdsLevelRoots(L, vdsNewList()), L);  // no types: everything is one level
  // A cycle: no roots, so the level is the whole set, put first member by member.
  relate(Uses, a, {b});
  relate(Uses, b, {a});
  Elist cycle = listOf({a, b});
  EXPECT_EQ(membersOf(gdsLevelRoots(cycle, uses())), (std::vector<EntityRecord*>{b, a}));
  EXPECT_EQ(membersOf(cycle), (std::vector<EntityRecord*>{a, b}));  // kept
  // A root d and a cycle it cannot reach, with a leaf c hanging off it.
  relate(Uses, a, {c});
  EXPECT_EQ(membersOf(gdsLevelRoots(listOf({d, a, b, c}), uses())), (std::vector<EntityRecord*>{a, b, d}));
}

// ---- against an independent reference ----

struct Graph {
  std::vector<EntityRecord*> nodes;
  std::vector<std::vector<int>> out;
};

class LayoutReference : public DisplayGraph {
 protected:
  Graph randomGraph(std::mt19937& rng, int n, int edges, bool acyclic, const std::string& tag) {
    Graph g;
    g.nodes = funcs(n, tag.c_str());
    g.out.assign(size_t(n), {});
    std::vector<int> rank(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) rank[size_t(i)] = i;
    std::shuffle(rank.begin(), rank.end(), rng);
    std::uniform_int_distribution<int> pick(0, n - 1);
    std::set<std::pair<int, int>> made;
    for (int k = 0; k < edges; ++k) {
      int a = pick(rng), b = pick(rng);
      if (a == b) continue;
      if (acyclic && rank[size_t(a)] > rank[size_t(b)]) std::swap(a, b);
      if (!made.insert({a, b}).second) continue;
      vdsMkRelship(Uses, g.nodes[size_t(a)], g.nodes[size_t(b)]);
      g.out[size_t(a)].push_back(b);
    }
    return g;
  }

  // Levels by repeated removal of the nodes that nothing left points to.
  static std::vector<uint32_t> peelLevels(const Graph& g) {
    size_t n = g.nodes.size();
    std::vector<uint32_t> level(n, 0);
    std::vector<int> indegree(n, 0);
    for (size_t a = 0; a < n; ++a)
      for (int b : g.out[a]) ++indegree[size_t(b)];
    std::vector<int> current;
    for (size_t a = 0; a < n; ++a)
      if (indegree[a] == 0) current.push_back(int(a));
    for (uint32_t l = 1; !current.empty(); ++l) {
      std::vector<int> next;
      for (int a : current) level[size_t(a)] = l;
      for (int a : current)
        for (int b : g.out[size_t(a)])
          if (--indegree[size_t(b)] == 0) next.push_back(b);
      current = next;
    }
    return level;
  }

  // 1 + the shortest distance from the start set; unreached last.
  static std::vector<uint32_t> walkLevels(const Graph& g, const std::vector<int>& start) {
    size_t n = g.nodes.size();
    std::vector<uint32_t> level(n, 0);
    std::deque<int> queue;
    for (int s : start) {
      level[size_t(s)] = 1;
      queue.push_back(s);
    }
    uint32_t deepest = 1;
    while (!queue.empty()) {
      int a = queue.front();
      queue.pop_front();
      for (int b : g.out[size_t(a)])
        if (!level[size_t(b)]) {
          level[size_t(b)] = level[size_t(a)] + 1;
          deepest = std::max(deepest, level[size_t(b)]);
          queue.push_back(b);
        }
    }
    for (uint32_t& l : level)
      if (!l) l = deepest + 1;
    return level;
  }

  static std::vector<uint32_t> levelsOf(const Graph& g) {
    std::vector<uint32_t> v;
    for (EntityRecord* e : g.nodes) v.push_back(levelOf(e));
    return v;
  }
};

TEST_F(LayoutReference, AcyclicGraphsWithoutStartListPeelRoots) {
  std::mt19937 rng(26);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    Graph g = randomGraph(rng, 25 + round, 40 + 3 * round, true, "r" + std::to_string(round) + "-");
    gdsComputeLayout(nullptr, listOf(g.nodes), uses(), 1);
    EXPECT_EQ(levelsOf(g), peelLevels(g));
  }
}

TEST_F(LayoutReference, StartListsWalkShortestDistances) {
  std::mt19937 rng(1026);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    Graph g = randomGraph(rng, 30, 35, round % 2 == 0, "s" + std::to_string(round) + "-");
    std::vector<int> start = {round % 30, (round * 7 + 3) % 30};
    if (start[0] == start[1]) start.pop_back();
    std::vector<EntityRecord*> startNodes;
    for (int s : start) startNodes.push_back(g.nodes[size_t(s)]);
    gdsComputeLayout(listOf(startNodes), listOf(g.nodes), uses(), 1);
    EXPECT_EQ(levelsOf(g), walkLevels(g, start));
  }
}

TEST_F(LayoutReference, CyclicGraphsPlaceEveryEntityOnceWithoutAGap) {
  std::mt19937 rng(2026);
  for (int round = 0; round < 16; ++round) {
    SCOPED_TRACE(round);
    Graph g = randomGraph(rng, 20 + round, 25 + 2 * round, false, "c" + std::to_string(round) + "-");
    LayoutWord word = gdsComputeLayout(nullptr, listOf(g.nodes), uses(), round % 2);
    uint32_t levels = gdsGridLevel(word);
    std::map<uint32_t, int> perLevel;
    std::set<uint32_t> cells;
    for (EntityRecord* e : g.nodes) {
      ++perLevel[levelOf(e)];
      cells.insert(entGrid(e));
    }
    EXPECT_EQ(cells.size(), g.nodes.size());  // no two entities share a cell
    ASSERT_EQ(perLevel.size(), levels);
    EXPECT_EQ(perLevel.begin()->first, 1u);
    EXPECT_EQ(perLevel.rbegin()->first, levels);
    int largest = 0;
    for (auto& [level, count] : perLevel) largest = std::max(largest, count);
    uint32_t side = uint32_t(std::ceil(std::sqrt(double(largest))));
    EXPECT_EQ(word, layoutWord(side, levels));
  }
}

// The level roots as defined, recursion and all, to hold the explicit stack
// to the same members in the same order.
Elist recursiveLevelRoots(Elist L, Elist R) {
  if (!vdsFirstCell(L)) return vdsNewList();
  if (!vdsFirstCell(R)) return L;
  Elist roots = gdsRoots(L, R);
  Elist rest;
  bool keep;
  if (!vdsFirstCell(roots)) {
    rest = L;
    keep = true;
  } else {
    Elist n = vdsSubtract(L, roots);
    if (!vdsFirstCell(n)) return roots;
    Elist t = vdsDomainTransitive(roots, R, n, false);
    rest = vdsFirstCell(t) ? vdsSubtract(n, t) : n;
    keep = false;
  }
  if (vdsFirstCell(rest)) {
    Elist leaves = gdsLeaves(rest, R);
    Elist add = rest;
    if (vdsFirstCell(leaves)) {
      Elist inner = vdsSubtract(rest, leaves);
      if (vdsFirstCell(inner)) {
        add = recursiveLevelRoots(inner, R);
        keep = false;
      }
    }
    roots = vdsDUnion(roots, add, keep);
  }
  return vdsFirstCell(roots) ? roots : L;
}

TEST_F(LayoutReference, LevelRootsMatchTheRecursiveDefinition) {
  std::mt19937 rng(7026);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    Graph g = randomGraph(rng, 15 + round, 12 + 2 * round, false, "d" + std::to_string(round) + "-");
    // Chains hanging off the graph make the peeling nest.
    EntityRecord* prev = g.nodes[0];
    for (int k = 0; k < round; ++k) {
      EntityRecord* next = func(("h" + std::to_string(round) + "-" + std::to_string(k)).c_str());
      vdsMkRelship(Uses, prev, next);
      g.nodes.push_back(next);
      prev = next;
    }
    EXPECT_EQ(membersOf(gdsLevelRoots(listOf(g.nodes), uses())),
              membersOf(recursiveLevelRoots(listOf(g.nodes), uses())));
  }
}

// ---- the level limit and deep structures ----

TEST_F(Layout, LevelsBeyondTheLimitShareTheLastLevel) {
  std::vector<EntityRecord*> chain = funcs(1100);
  for (size_t i = 0; i + 1 < chain.size(); ++i) vdsMkRelship(Uses, chain[i], chain[i + 1]);
  for (int forward : {1, 0}) {
    SCOPED_TRACE(forward);
    for (Elist start : {Elist(nullptr), listOf({chain[0]})}) {
      if (!forward && start) start = listOf({chain.back()});
      EXPECT_EQ(gdsComputeLayout(start, listOf(chain), uses(), forward), layoutWord(9, 1023));
      std::map<uint32_t, int> perLevel;
      for (EntityRecord* e : chain) ++perLevel[levelOf(e)];
      ASSERT_EQ(perLevel.size(), 1023u);
      for (uint32_t l = 1; l <= 1022; ++l) EXPECT_EQ(perLevel[l], 1) << l;
      EXPECT_EQ(perLevel[1023], 78);
      if (forward) {
        for (size_t i = 0; i < 1022; ++i) EXPECT_EQ(levelOf(chain[i]), i + 1);
        EXPECT_EQ(levelOf(chain[1022]), 1023u);
      }
    }
  }
}

struct DeepRun {
  std::vector<EntityRecord*> nodes;
  EntityRecord* uses;
  LayoutWord word;
};

void* deepLayout(void* arg) {
  auto* run = static_cast<DeepRun*>(arg);
  run->word = gdsComputeLayout(nullptr, listOf(run->nodes), listOf({run->uses}), 1);
  return nullptr;
}

TEST_F(Layout, ADeepStructureLaysOutOnASmallStack) {
  // A cycle c0 -> c1 -> c2 -> c0 with a chain of 5,000 hanging off c0: no
  // roots, and the leaves peel one layer per level of nesting.
  std::vector<EntityRecord*> cycle = funcs(3, "c");
  for (int i = 0; i < 3; ++i) vdsMkRelship(Uses, cycle[size_t(i)], cycle[size_t((i + 1) % 3)]);
  std::vector<EntityRecord*> chain = funcs(5000, "h");
  vdsMkRelship(Uses, cycle[0], chain[0]);
  for (size_t i = 0; i + 1 < chain.size(); ++i) vdsMkRelship(Uses, chain[i], chain[i + 1]);
  DeepRun run{cycle, Uses, 0};
  run.nodes.insert(run.nodes.end(), chain.begin(), chain.end());

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, deepLayout, &run), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);

  // The whole cycle-and-chain is one start set: the cycle is the first
  // level, then the chain one entity per level up to the limit.
  EXPECT_EQ(gdsGridLevel(run.word), 1023u);
  for (EntityRecord* e : run.nodes) EXPECT_NE(levelOf(e), 0u);
}

}  // namespace
