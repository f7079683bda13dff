// Laying out relationship lists: the answers of closures, reverse closures,
// one-hop queries and relationship attributes are the same before and after
// the cells move, and after a project save and restore of the moved cells;
// each list's cells then lie in ascending order; pinned lists, a marked list
// heap and the heaps' figures are left as they were.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <random>
#include <set>

#include "list_layout.h"
#include "loader.h"
#include "project.h"
#include "queries.h"
#include "queries_fixture.h"

namespace {

// Every answer the layout must not change, as text.
struct Answers {
  std::string closure, reverse, oneHop, attributes, containment;
  bool operator==(const Answers& o) const {
    return closure == o.closure && reverse == o.reverse && oneHop == o.oneHop && attributes == o.attributes &&
           containment == o.containment;
  }
};

class ListLayout : public QueryGraph {
 protected:
  void SetUp() override {
    QueryGraph::SetUp();
    // Uses keeps a position on each relationship, so its forward cells are
    // three words; Calls keeps none.
    vdsSetAttr(Uses, vdsSchema.HasAttr, avFromPtr(vdsSchema.LineNumber));
    vdsBuildTypeTables();
    vdsListIsPinned = nullptr;
  }
  void TearDown() override {
    vdsListIsPinned = nullptr;
    QueryGraph::TearDown();
  }

  // Functions in files, and calls and uses drawn at random, so that the cells
  // of one list are made far apart and interleaved with every other kind of cell.
  void build(int functions, int edges, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<EntityRecord*> files;
    for (int i = 0; i < functions / 5 + 1; ++i) files.push_back(make(File, ("file" + std::to_string(i)).c_str()));
    for (int i = 0; i < functions; ++i) {
      fns.push_back(func(("f" + std::to_string(i)).c_str()));
      vdsMkRelship(vdsSchema.Contains, files[size_t(i / 5)], fns.back());
    }
    for (int k = 0; k < edges; ++k) {
      EntityRecord* a = fns[rng() % fns.size()];
      EntityRecord* b = fns[rng() % fns.size()];
      vdsMkRelship(Calls, a, b);
      if (k % 3 == 0) {
        vdsMkRelship(Uses, b, a);
        vdsPutRelAttr(Uses, b, a, vdsSchema.LineNumber, avInt(k));
      }
    }
  }

  Answers answers() {
    Answers x;
    Elist start = listOf({fns[0]});
    x.closure = names(vdsTransitive(start, listOf({Calls}), nullptr, nullptr, false));
    x.reverse = names(vdsTransitive(start, listOf({inv(Calls)}), nullptr, nullptr, true));
    for (EntityRecord* f : fns) {
      x.oneHop += names(vdsRelships(f, listOf({Calls, inv(Uses)}), nullptr, nullptr, nullptr, true)) + "|";
      for (ElistNode* c = vdsFirstCell(avList(vdsGetAttr(f, Uses))); c; c = c->next)
        x.attributes += std::to_string(avToInt(vdsGetRelAttr(Uses, f, c->entity, vdsSchema.LineNumber))) + " ";
      x.containment += names(&f->containedIn) + " ";
    }
    return x;
  }

  // The mean distance in bytes from one cell of a list under R to the next.
  double stride(EntityRecord* R) {
    double bytes = 0, steps = 0;
    for (EntityRecord* f : fns) {
      ElistNode* prev = nullptr;
      for (ElistNode* c = vdsFirstCell(avList(vdsGetAttr(f, R))); c; prev = c, c = c->next)
        if (prev) {
          bytes += std::abs(reinterpret_cast<char*>(c) - reinterpret_cast<char*>(prev));
          steps += 1;
        }
    }
    return steps ? bytes / steps : 0;
  }

  // Each relationship list's cells lie at ascending addresses.
  bool listsAscend(EntityRecord* R) {
    for (EntityRecord* f : fns) {
      ElistNode* prev = nullptr;
      for (ElistNode* c = vdsFirstCell(avList(vdsGetAttr(f, R))); c; prev = c, c = c->next)
        if (prev && prev > c) return false;
    }
    return true;
  }

  std::vector<EntityRecord*> fns;
};

TEST_F(ListLayout, AnswersAreTheSameAfterTheCellsMove) {
  build(300, 1500, 7);
  MarkListHeap();
  Answers before = answers();
  ReleaseListHeap();
  std::string stats = HeapStats();
  EXPECT_GT(stride(Calls), 2000);
  EXPECT_GT(stride(Uses), 2000);

  ListLayoutResult r = vdsLayOutLists();
  EXPECT_TRUE(r.done);
  EXPECT_GT(r.lists, 300u);
  EXPECT_FALSE(vdsListsNeedLayout);
  EXPECT_TRUE(listsAscend(Calls));
  EXPECT_TRUE(listsAscend(Uses));
  EXPECT_TRUE(listsAscend(inv(Uses)));
  // A list's cells now follow one another closely: the places of one cell
  // size lie between cells of the other size (here a Uses member is followed
  // by the pair of its position, and their places lie between the Calls
  // cells made with them).
  EXPECT_LT(stride(Calls), 64);
  EXPECT_LT(stride(Uses), 512);
  EXPECT_LT(stride(inv(Uses)), 512);
  EXPECT_EQ(HeapStats(), stats);
  EXPECT_EQ(answers(), before);

  // A second layout finds everything in place and changes nothing.
  EXPECT_TRUE(vdsLayOutLists().done);
  EXPECT_EQ(answers(), before);

  // New relationships after a layout join the lists as usual.
  vdsMkRelship(Calls, fns[0], fns[1]);
  EXPECT_TRUE(vdsListsNeedLayout);
  EXPECT_NE(vdsAttrIsIn(Calls, fns[0], fns[1]), 0);
}

TEST_F(ListLayout, ASavedAndRestoredProjectGivesTheSameAnswers) {
  build(200, 900, 11);
  Answers before = answers();
  ASSERT_TRUE(vdsLayOutLists().done);
  char pattern[] = "/tmp/layouttestXXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  std::string path = std::string(pattern) + "/laid-out.prj";
  ASSERT_EQ(vdsSaveProject(path.c_str()), 0);
  ResetHeaps();
  vdsInitSchema(false);
  ASSERT_EQ(vdsRestoreProject(path.c_str()), 0);
  ::unlink(path.c_str());
  ::rmdir(pattern);

  for (size_t i = 0; i < fns.size(); ++i) fns[i] = vdsFindByName(("f" + std::to_string(i)).c_str(), kAnyType);
  Calls = vdsSchema.Calls;
  Uses = vdsFindByName("Uses", kAnyType);
  ASSERT_NE(Uses, nullptr);
  EXPECT_EQ(answers(), before);
  EXPECT_TRUE(vdsLayOutLists().done);
  EXPECT_EQ(answers(), before);
}

TEST_F(ListLayout, PinnedListsKeepTheirCells) {
  build(100, 600, 3);
  Answers before = answers();
  static Elist pinned;
  pinned = avList(vdsGetAttr(fns[0], Calls));
  ASSERT_NE(vdsFirstCell(pinned), nullptr);
  std::vector<ElistNode*> cells;
  for (ElistNode* c = vdsFirstCell(pinned); c; c = c->next) cells.push_back(c);
  vdsListIsPinned = [](Elist list) { return list == pinned; };

  ASSERT_TRUE(vdsLayOutLists().done);
  EXPECT_EQ(avList(vdsGetAttr(fns[0], Calls)), pinned);
  std::vector<ElistNode*> after;
  for (ElistNode* c = vdsFirstCell(pinned); c; c = c->next) after.push_back(c);
  EXPECT_EQ(after, cells);
  EXPECT_EQ(answers(), before);
}

TEST_F(ListLayout, ListsMadeInARowKeepTheirCells) {
  // Made one after another, as the loader makes a function's calls: the
  // cells already follow one another.
  EntityRecord* a = func("a");
  relate(Calls, a, {func("b"), func("c"), func("d"), func("e")});
  relate(Uses, a, {func("p"), func("q")});
  for (ElistNode* c = vdsFirstCell(avList(vdsGetAttr(a, Uses))); c; c = c->next)
    vdsPutRelAttr(Uses, a, c->entity, vdsSchema.LineNumber, avInt(7));
  build(40, 200, 17);
  std::vector<ElistNode*> calls, uses;
  for (ElistNode* c = vdsFirstCell(avList(vdsGetAttr(a, Calls))); c; c = c->next) calls.push_back(c);
  for (ElistNode* c = vdsFirstCell(avList(vdsGetAttr(a, Uses))); c; c = c->next) uses.push_back(c);
  Answers before = answers();

  ASSERT_TRUE(vdsLayOutLists().done);
  std::vector<ElistNode*> callsAfter, usesAfter;
  for (ElistNode* c = vdsFirstCell(avList(vdsGetAttr(a, Calls))); c; c = c->next) callsAfter.push_back(c);
  for (ElistNode* c = vdsFirstCell(avList(vdsGetAttr(a, Uses))); c; c = c->next) usesAfter.push_back(c);
  EXPECT_EQ(callsAfter, calls);
  EXPECT_EQ(usesAfter, uses);
  EXPECT_EQ(answers(), before);
}

TEST_F(ListLayout, NothingMovesWhileTheListHeapHasAMark) {
  build(50, 200, 5);
  Elist list = avList(vdsGetAttr(fns[0], Calls));
  MarkListHeap();
  EXPECT_FALSE(vdsLayOutLists().done);
  EXPECT_TRUE(vdsListsNeedLayout);
  EXPECT_EQ(avList(vdsGetAttr(fns[0], Calls)), list);
  ReleaseListHeap();
}

TEST_F(ListLayout, AListReachedTwiceIsNotMoved) {
  // Two entities holding one list: moving it would have to move its cells
  // twice. The layout finds out after the cells met before have taken part,
  // in the first pass (Uses, three-word cells) or the second (Calls), and
  // must leave every cell as it found it.
  for (bool threeWords : {false, true}) {
    SCOPED_TRACE(threeWords ? "Uses" : "Calls");
    TearDown();
    SetUp();
    fns.clear();
    build(50, 200, 9);
    EntityRecord* shared = threeWords ? Uses : Calls;
    // The longest list, whose cells lie apart.
    EntityRecord* holder = fns[0];
    for (EntityRecord* f : fns)
      if (vdsListLength(avList(vdsGetAttr(f, shared))) > vdsListLength(avList(vdsGetAttr(holder, shared)))) holder = f;
    ASSERT_GT(stride(shared), 256);
    ASSERT_GE(vdsListLength(avList(vdsGetAttr(holder, shared))), 3u);
    EntityRecord* other = holder == fns[1] ? fns[2] : fns[1];
    vdsSetAttr(other, shared, vdsGetAttr(holder, shared));
    Answers before = answers();
    ListLayoutResult r = vdsLayOutLists();
    EXPECT_FALSE(r.done);
    // Given up in the first pass, nothing has moved; in the second, the
    // first pass's cells have.
    EXPECT_EQ(r.cells == 0, threeWords);
    EXPECT_EQ(answers(), before);
  }
}

TEST_F(ListLayout, ACellWithItsTopBitsInUseIsNotMoved) {
  // The layout keeps each cell's index in the top bits of its words while
  // it runs; a word that already uses them is left alone, with its list.
  build(50, 200, 21);
  Answers before = answers();
  ElistNode* cell = nullptr;
  for (EntityRecord* f : fns)
    if (vdsListLength(avList(vdsGetAttr(f, Calls))) >= 3) cell = vdsFirstCell(avList(vdsGetAttr(f, Calls)))->next;
  ASSERT_NE(cell, nullptr);
  uintptr_t marked = reinterpret_cast<uintptr_t>(cell->entity) | uintptr_t(1) << 62;
  cell->entity = reinterpret_cast<EntityRecord*>(marked);
  EXPECT_FALSE(vdsLayOutLists().done);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(cell->entity), marked);
  cell->entity = reinterpret_cast<EntityRecord*>(marked & ~(uintptr_t(1) << 62));
  EXPECT_EQ(answers(), before);
  EXPECT_TRUE(vdsLayOutLists().done);
  EXPECT_EQ(answers(), before);
}

TEST_F(ListLayout, OnlyNewRelationshipsCallForAnotherLayout) {
  build(50, 200, 13);
  Answers before = answers();
  ASSERT_TRUE(vdsListsNeedLayout);
  vdsLayOutListsIfNeeded();
  EXPECT_FALSE(vdsListsNeedLayout);
  EXPECT_LT(stride(Calls), 64);
  EXPECT_EQ(answers(), before);
  Elist list = avList(vdsGetAttr(fns[3], Calls));
  vdsSetAttr(fns[1], Calls, vdsGetAttr(fns[0], Calls));  // no new relationship: nothing moves
  vdsLayOutListsIfNeeded();
  EXPECT_EQ(avList(vdsGetAttr(fns[3], Calls)), list);
}

}  // namespace
