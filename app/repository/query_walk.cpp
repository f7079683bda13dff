// The relationship walk under the current query's filter.
//
// A base relationship type (one with a derived companion) is read directly
// from the entity. A derived type is answered from its base B in two parts:
// the derived visit, which reports B's targets that pass the filter and lifts
// each one that does not to its nearest enclosing entities that do (the
// climb); and the derived descent, which does the same for everything the
// entity contains (and, for the second kind, declares), entering each entity
// once thanks to a borrowed mark slot.
//
// Climbs and descents follow the data's nesting, which has no depth limit, so
// both keep their pending levels in explicit stacks (query_state.h). They
// visit in the order of the recursive definition: a node's candidates in list
// order, each one's whole climb or descent before the next candidate.
#include "core.h"
#include "generation.h"
#include "globals.h"
#include "queries.h"
#include "query_stamps.h"
#include "query_state.h"

namespace {

struct Walk {
  EntityRecord* excluded;
  RelshipVisitor visitor;
  void* context;
  uint32_t G;
};

Elist targetsOf(EntityRecord* e, EntityRecord* R) { return avList(vdsGetAttr(e, R)); }

// Relationships along which a target is never replaced by its user group:
// containment itself.
bool liftsAlong(const EntityRecord* R) {
  const SchemaRecords& s = vdsSchema;
  return R != s.Contains && R != s.ContainsInverse && R != s.ComposedOf && R != s.ComposedOfInverse;
}

int visitDirect(EntityRecord* R, EntityRecord* e, const Walk& w) {
  bool lift = qry.filter.liftUserGroups && liftsAlong(R);
  for (ElistNode* c = vdsFirstCell(targetsOf(e, R)); c; c = c->next) {
    EntityRecord* t = qryTarget(c);
    if (!t) continue;
    if (t != w.excluded && qryPasses(t)) {
      if (w.visitor(t, w.context)) return 1;
    } else if (lift) {
      // Seen from outside the domain, t is the user group that holds it.
      for (ElistNode* g = t->containedIn; g; g = g->next) {
        EntityRecord* group = qryMember(g);
        if (group && group->type == vdsSchema.UserGroup && group != w.excluded && qryPasses(group) &&
            w.visitor(group, w.context))
          return 1;
      }
    }
  }
  return 0;
}

// The candidates of a climb from n: its containers, then (second kind) the
// entities that declare it.
ElistNode* firstDeclarer(EntityRecord* n) { return vdsFirstCell(targetsOf(n, vdsSchema.DeclaresInverse)); }

enum class Entered { Stopped, Passed, Pushed };

// The first half of a climb step from n: report every candidate that passes.
// When none passes, n's climb continues from its candidates: push its frame.
Entered enterClimb(EntityRecord* n, bool secondKind, const Walk& w) {
  bool passed = false;
  for (int pass = 0; pass < (secondKind ? 2 : 1); ++pass) {
    for (ElistNode* c = pass == 0 ? n->containedIn : firstDeclarer(n); c; c = c->next) {
      EntityRecord* cand = qryMember(c);
      if (!cand || !qryPasses(cand)) continue;
      passed = true;
      if (cand != w.excluded && w.visitor(cand, w.context)) return Entered::Stopped;
      qry.climbed.insert(cand);
    }
  }
  if (passed) return Entered::Passed;
  qry.climbed.insert(n);
  qry.climbs.push({n, n->containedIn, false});
  return Entered::Pushed;
}

// Lifts t, a target that failed the filter, to the nearest acceptable
// enclosing entities, climbing through containers first.
int climbFrom(EntityRecord* t, bool secondKind, const Walk& w) {
  qry.climbed.clear();
  qry.climbs.clear();
  if (enterClimb(t, secondKind, w) == Entered::Stopped) return 1;
  while (!qry.climbs.empty()) {
    ClimbFrame& f = qry.climbs.top();
    if (!f.cursor) {
      if (secondKind && !f.declarers) {
        f.declarers = true;
        f.cursor = firstDeclarer(f.node);
      } else {
        qry.climbs.pop();
      }
      continue;
    }
    EntityRecord* cand = qryMember(f.cursor);
    f.cursor = f.cursor->next;
    if (cand && !qry.climbed.contains(cand) && enterClimb(cand, secondKind, w) == Entered::Stopped) return 1;
  }
  return 0;
}

// The derived visit of base B from e.
int visitDerived(EntityRecord* B, EntityRecord* e, bool secondKind, const Walk& w) {
  for (ElistNode* c = vdsFirstCell(targetsOf(e, B)); c; c = c->next) {
    EntityRecord* t = qryTarget(c);
    if (!t || qryStamp(t) >= w.G - 1) continue;
    if (t != w.excluded && qryPasses(t)) {
      if (w.visitor(t, w.context)) return 1;
    } else if (climbFrom(t, secondKind, w)) {
      return 1;
    }
  }
  return 0;
}

// The derived descent from e: the derived visit of B from everything e
// contains (and, second kind, declares), and from what those contain in turn.
// An entity whose lists were entered carries the borrowed slot's bit.
int descendFrom(EntityRecord* B, EntityRecord* e, bool secondKind, const Walk& w) {
  MarkSlotSave& save = vdsTraversalSlot;
  qry.descents.clear();
  qry.descents.push({e, nullptr, -1});
  while (!qry.descents.empty()) {
    DescentFrame& f = qry.descents.top();
    if (!f.cursor) {
      if (++f.pass > (secondKind ? 1 : 0)) {
        qry.descents.pop();
        continue;
      }
      EntityRecord* n = f.node;
      ElistNode* first = f.pass == 0 ? n->contains : vdsFirstCell(targetsOf(n, vdsSchema.Declares));
      if (first && !entHasMark(n, save.slot)) {
        // The marked array grows by its step when full; a step as large as
        // the array makes that a doubling, so a descent of a million levels
        // does not copy the array ten thousand times.
        if (save.growth < save.capacity) save.growth = save.capacity;
        vdsMarkSlotVisit(&save, n);
      }
      f.cursor = first;
      continue;
    }
    EntityRecord* m = qryMember(f.cursor);
    f.cursor = f.cursor->next;
    if (!m || qryStamp(m) >= w.G - 1) continue;
    if (visitDerived(B, m, secondKind, w)) return 1;
    if (!entHasMark(m, save.slot)) qry.descents.push({m, nullptr, -1});
  }
  return 0;
}

}  // namespace

int vdsVisitRelships(EntityRecord* e, EntityRecord* excluded, Elist rtypes, RelshipVisitor visitor, void* context) {
  if (!vdsIsRecord(e) || entIsAlias(e)) return 0;
  Walk w{excluded, visitor, context, vdsGeneration};
  if (qryStamp(e) != w.G) qrySetStamp(e, w.G - 1);
  for (ElistNode* c = vdsFirstCell(rtypes); c; c = c->next) {
    EntityRecord* R = c->entity;
    const RelshipInfoRow* row = vdsRelshipRow(R);
    if (!row) continue;
    if (row->derived) {
      // Flag bit 1 on a base type lets an entity relate to itself.
      Walk direct = w;
      if (entFlags(R) & kFlagActiveContainer) direct.excluded = nullptr;
      if (visitDirect(R, e, direct)) return 1;
    } else if (row->base) {
      EntityRecord* B = row->base;
      const RelshipInfoRow* baseRow = vdsRelshipRow(B);
      bool secondKind = !baseRow || baseRow->derived != R;
      if (visitDerived(B, e, secondKind, w)) return 1;
      if (!vdsTraversalSlot.marked) vdsMarkSlotSaveInit(&vdsTraversalSlot);
      vdsSaveMarkSlot(&vdsTraversalSlot);
      int stopped = descendFrom(B, e, secondKind, w);
      vdsRestoreMarkSlot(&vdsTraversalSlot);
      if (stopped) return 1;
    }
  }
  return 0;
}
