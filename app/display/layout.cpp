// The layered layout: levels from the relationships, then a square grid per
// level, written into each entity's GridCoord.
//
// Without a start list each level is the level roots of what is still
// unplaced: the entities nothing else there points to, plus start points for
// the cycles those cannot reach, found by peeling leaves. With a start list
// the levels are a breadth-first walk inside the entity list, and what the
// walk never reaches forms one extra level after the others. Reversing a
// layout reverses the walked levels only; the extra level stays last.
//
// The level field has ten bits. The walk therefore stops after
// kMaxWalkLevels levels and puts everything still unplaced on kLastLevel,
// which is treated like the extra level; no level number can run into the
// column bits.
//
// The list operations' member orders (vdsSubtract and gdsLeaves reverse their
// input, vdsInsert and vdsDUnion put members first) decide every column, so
// the steps below call them in exactly this order.
#include "display.h"

#include <cmath>
#include <vector>

#include "core.h"
#include "globals.h"
#include "queries.h"
#include "roots_leaves.h"
#include "schema.h"

namespace {

bool isEmpty(Elist list) { return vdsFirstCell(list) == nullptr; }

// A new list of the inverse types of R's members, each put first.
Elist inverseTypes(Elist R) {
  Elist inverses = vdsNewList();
  for (ElistNode* c = vdsFirstCell(R); c; c = c->next) {
    const RelshipInfoRow* row = vdsRelshipRow(c->entity);
    if (row && row->inverse) vdsInsert(row->inverse, inverses);
  }
  return inverses;
}

// One level of gdsLevelRoots before any union: either the answer for L, or
// the roots found so far and the smaller set to take the level roots of.
struct LevelStep {
  bool done;
  Elist answer;  // when done
  Elist roots;   // when not done
  Elist next;    // when not done
};

LevelStep levelStep(Elist L, Elist R) {
  if (isEmpty(L)) return {true, vdsNewList(), nullptr, nullptr};
  if (isEmpty(R)) return {true, L, nullptr, nullptr};
  Elist roots = gdsRoots(L, R);
  Elist rest;
  bool keep;
  if (isEmpty(roots)) {
    rest = L;  // the caller's list: the union must not free it
    keep = true;
  } else {
    Elist n = vdsSubtract(L, roots);
    if (isEmpty(n)) return {true, roots, nullptr, nullptr};
    Elist reached = vdsDomainTransitive(roots, R, n, false);
    rest = isEmpty(reached) ? n : vdsSubtract(n, reached);
    keep = false;
  }
  if (!isEmpty(rest)) {
    Elist leaves = gdsLeaves(rest, R);
    if (!isEmpty(leaves)) {
      Elist inner = vdsSubtract(rest, leaves);
      if (!isEmpty(inner)) return {false, nullptr, roots, inner};
    }
    roots = vdsDUnion(roots, rest, keep);
  }
  return {true, isEmpty(roots) ? L : roots, nullptr, nullptr};
}

// A new list holding the entities in the given order.
Elist listInOrder(const std::vector<EntityRecord*>& members) {
  Elist list = vdsNewList();
  for (auto it = members.rbegin(); it != members.rend(); ++it) vdsInsert(*it, list);
  return list;
}

// The members of E not yet placed, in E's order, as one level; their number.
uint32_t placeUnplaced(Elist E, uint32_t level) {
  std::vector<EntityRecord*> unplaced;
  for (ElistNode* c = vdsFirstCell(E); c; c = c->next)
    if (c->entity && entGrid(c->entity) == 0) unplaced.push_back(c->entity);
  if (unplaced.empty()) return 0;
  gdsPlaceGridRoutine(listInOrder(unplaced), int(unplaced.size()), kGridSize, level, 0, 0);
  return uint32_t(unplaced.size());
}

// Breadth-first step: the entities that Current's members reach inside E and
// that are not placed yet, in the order they are reached, each marked with
// the new level as it is found.
Elist walkNext(Elist current, Elist E, Elist R, uint32_t level) {
  std::vector<EntityRecord*> reached;
  for (ElistNode* c = vdsFirstCell(current); c; c = c->next) {
    Elist targets = vdsRelships(c->entity, R, E, nullptr, nullptr, false);
    for (ElistNode* t = vdsFirstCell(targets); t; t = t->next) {
      if (!t->entity || entGrid(t->entity) != 0) continue;
      entSetGrid(t->entity, level);
      reached.push_back(t->entity);
    }
  }
  return listInOrder(reached);
}

}  // namespace

// The recursion of the definition (the level roots of what the leaves of the
// rest leave over) runs as an explicit stack: a long chain hanging off a
// cycle peels one layer of leaves per level of nesting. The unions are made
// innermost first, exactly as the recursion would unwind.
Elist gdsLevelRoots(Elist L, Elist R) {
  std::vector<Elist> pending;
  LevelStep step = levelStep(L, R);
  while (!step.done) {
    pending.push_back(step.roots);
    step = levelStep(step.next, R);
  }
  Elist result = step.answer;
  while (!pending.empty()) {
    result = vdsDUnion(pending.back(), result, false);
    pending.pop_back();
  }
  return result;
}

void gdsPlaceGrid(Elist list, int n, uint32_t size, uint32_t level, uint32_t x0, uint32_t y0) {
  if (n < 1) return;
  ElistNode* first = vdsFirstCell(list);
  if (!first) return;
  if (n == 1) {
    if (first->entity) entSetGrid(first->entity, gdsGridWord(size / 2, size / 2, level));
    return;
  }
  uint32_t side = uint32_t(std::ceil(std::sqrt(double(n))));
  uint32_t cell = size / side;
  uint32_t half = cell / 2;
  uint32_t column = half + x0, row = half + y0;
  for (ElistNode* c = first; c; c = c->next) {
    if (c->entity) entSetGrid(c->entity, gdsGridWord(row, column, level));
    column += cell;
    if (column >= size) {
      column = half + x0;
      row += cell;
    }
  }
}

LayoutWord gdsComputeLayout(Elist S, Elist E, Elist R, int forward) {
  bool noStart = isEmpty(S);
  if (!forward) R = inverseTypes(R);
  for (ElistNode* c = vdsFirstCell(E); c; c = c->next)
    if (c->entity) entSetGrid(c->entity, 0);

  Elist current = noStart ? gdsLevelRoots(E, R) : S;
  Elist remaining = E;
  uint32_t level = 1;
  uint32_t largest = 0;
  bool capped = false;
  for (;;) {
    uint32_t n = uint32_t(vdsListLength(current));
    gdsPlaceGridRoutine(current, int(n), kGridSize, level, 0, 0);
    if (n > largest) largest = n;
    ++level;
    Elist next;
    if (noStart) {
      remaining = vdsSubtract(remaining, current);
      next = gdsLevelRoots(remaining, R);
    } else {
      next = walkNext(current, E, R, level);
    }
    if (isEmpty(next)) break;
    if (level > kMaxWalkLevels) {
      // The walk only marked these; they join the last level unplaced.
      for (ElistNode* c = vdsFirstCell(next); c; c = c->next) entSetGrid(c->entity, 0);
      capped = true;
      break;
    }
    current = next;
  }
  uint32_t walked = level - 1;
  uint32_t levels = walked;
  if (!noStart || capped) {
    uint32_t count = placeUnplaced(E, walked + 1);
    if (count) {
      ++levels;
      if (count > largest) largest = count;
    }
  }

  if (!forward) {
    uint32_t top = walked + 1;
    for (ElistNode* c = vdsFirstCell(E); c; c = c->next) {
      if (!c->entity) continue;
      uint32_t g = entGrid(c->entity);
      uint32_t l = gdsGridLevel(g);
      if (l != top) entSetGrid(c->entity, (g & ~kGridFieldMask) | ((top - l) & kGridFieldMask));
    }
  }

  uint32_t side = uint32_t(std::ceil(std::sqrt(double(largest))));
  if (side == 0) return kEmptyLayout;
  return (side << 20) | (side << 10) | levels;
}
