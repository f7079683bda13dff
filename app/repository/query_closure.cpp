// Transitive closures: the plain closure (with pass-through and result types)
// and the extended closure (with a traversal filter and a final filter).
//
// Plain closure: a start is expanded once; expanding n marks it pushed and
// looks at every target t of every relationship type in turn. A target whose
// type is not passed through is ignored. A target not yet reported is
// reported (when its type is a result type) and marked so; one that had not
// been met yet is expanded in turn before the next target is looked at. So a
// start is reported only when something reaches it again, or always with
// include-starts. These marks live in the visit map (query_visits.h), not in
// the records' stamps.
//
// Extended closure: a step from n collects n's targets under the traversal
// filter into a new frontier (those not yet stepped from), reports those that
// also pass the final filter, stamps n G and then steps from each frontier
// member not yet stamped G, in frontier order, each one's whole walk first.
//
// The plain closure first gathers what it can expand (query_reach.h) and
// then walks the gathered numbers; when the gathering cannot number a record,
// it walks the relationship lists themselves. Both walks make the same steps
// in the same order.
//
// Both closures are as deep as the longest chain in the data; their pending
// levels are explicit stacks, visited in the recursive order.
#include "core.h"
#include "generation.h"
#include "globals.h"
#include "queries.h"
#include "query_stamps.h"
#include "query_reach.h"
#include "query_state.h"
#include "query_visits.h"

namespace {

bool givenAndEmpty(Elist list) { return list && !*list; }

// Reports t into the plain closure's result (NULL when only counting).
struct Closure {
  Elist rtypes;
  Elist result;
  uint32_t added;
  VisitMap& visits;

  void report(EntityRecord* t) {
    if (!qry.results.on || qry.results.has(t)) {
      if (result) vdsInsert(t, result);
      ++added;
    }
    visits.set(t, Visit::Reported);
  }

  void push(EntityRecord* n) {
    if (visits.get(n) != Visit::Reported) visits.set(n, Visit::Pushed);
    qry.expansions.push({n, vdsFirstCell(rtypes), nullptr});
  }

  // Asks for the records of a list's first targets not met yet, so that their
  // cache misses overlap; the records of targets already met are not read.
  void prefetchTargets(const ElistNode* cell) const {
    for (int n = 0; cell && n < 8; ++n, cell = cell->next)
      if (visits.get(cell->entity) == Visit::NotSeen) entPrefetch(cell->entity);
  }

  // When the walk pops a frame it goes on with the frame below, whose
  // cells it met long ago and which may have left the cache since. Frames a
  // few levels further down are asked for early: the next cell of the frame
  // eight levels down, and for the one four levels down the cell after its
  // cursor and the record its cursor names, when not met yet.
  void prefetchBelow() const {
    size_t n = qry.expansions.count;
    if (n > 8) __builtin_prefetch(qry.expansions.items[n - 9].cursor);
    if (n > 4) {
      const ElistNode* cell = qry.expansions.items[n - 5].cursor;
      if (!cell) return;
      __builtin_prefetch(cell->next);
      if (visits.get(cell->entity) == Visit::NotSeen) entPrefetch(cell->entity);
    }
  }

  // A step to t. What a record is, and whether it passes through, is tested
  // at its first meeting only; a start is tested again when it is reached.
  void step(EntityRecord* t) {
    Visit old = visits.get(t);
    if (old == Visit::Reported || old == Visit::Rejected) return;
    if (!vdsIsRecord(t)) return;
    if (qry.via.on && !qry.via.has(t)) {
      if (old == Visit::NotSeen) visits.set(t, Visit::Rejected);
      return;
    }
    report(t);
    // Reported already stands for pushed: no second look at the map.
    if (old == Visit::NotSeen) qry.expansions.push({t, vdsFirstCell(rtypes), nullptr});
  }

  void expand(EntityRecord* start) {
    qry.expansions.clear();
    push(start);
    while (!qry.expansions.empty()) {
      ExpandFrame& f = qry.expansions.top();
      if (!f.cursor) {
        if (!f.rtype) {
          qry.expansions.pop();
          prefetchBelow();
        } else {
          EntityRecord* R = f.rtype->entity;
          f.rtype = f.rtype->next;
          if (qryIsRelshipType(R)) {
            f.cursor = vdsFirstCell(avList(vdsGetAttr(f.node, R)));
            prefetchTargets(f.cursor);
          }
        }
        continue;
      }
      ElistNode* cell = f.cursor;
      f.cursor = cell->next;
      step(cell->entity);
    }
  }
};

// The plain closure over a gathered reach: Closure's steps, with the tests of
// a record read from what the gathering noted, and each record's state beside
// them, by its number.
struct GatheredClosure {
  ClosureReach& reach;
  Elist result;
  uint32_t added;
  WorkArray<GatheredFrame>& frames;

  bool has(uint32_t id, uint8_t flag) const { return reach.flags.items[id] & flag; }
  Visit visit(uint32_t id) const { return Visit(reach.flags.items[id] >> kReachVisitShift); }
  void setVisit(uint32_t id, Visit v) {
    uint8_t& f = reach.flags.items[id];
    f = uint8_t((f & ((1u << kReachVisitShift) - 1)) | unsigned(v) << kReachVisitShift);
  }

  void report(uint32_t id) {
    if (has(id, kReachReported)) {
      if (result) vdsInsert(reach.records.items[id], result);
      ++added;
    }
    setVisit(id, Visit::Reported);
  }

  // The walk goes on at once with the first new target of the frame it
  // enters; asking for the targets of its first few new targets now brings
  // them from the outer caches while the walk is busy with the first.
  void enter(uint32_t id) {
    uint32_t first = reach.firsts.items[id], end = reach.firsts.items[id + 1];
    frames.push({first, end});
    for (uint32_t k = first; k < end && k < first + kAheadTargets; ++k) {
      uint32_t t = reach.targets.items[k];
      if (visit(t) == Visit::NotSeen) __builtin_prefetch(&reach.targets.items[reach.firsts.items[t]]);
    }
  }
  static constexpr uint32_t kAheadTargets = 4;

  void push(uint32_t id) {
    if (visit(id) != Visit::Reported) setVisit(id, Visit::Pushed);
    enter(id);
  }

  void step(uint32_t t) {
    Visit old = visit(t);
    if (old == Visit::Reported || old == Visit::Rejected) return;
    if (!has(t, kReachRecord)) return;
    if (!has(t, kReachPasses)) {
      if (old == Visit::NotSeen) setVisit(t, Visit::Rejected);
      return;
    }
    report(t);
    if (old == Visit::NotSeen) enter(t);
  }

  void expand(uint32_t start) {
    frames.clear();
    push(start);
    while (!frames.empty()) {
      GatheredFrame& f = frames.top();
      if (f.next == f.end) {
        frames.pop();
        continue;
      }
      step(reach.targets.items[f.next++]);
    }
  }

  uint32_t run(bool includeStarts) {
    for (size_t k = 0; k < reach.startIds.count; ++k) {
      uint32_t start = reach.startIds.items[k];
      Visit v = visit(start);
      if (v == Visit::NotSeen || v == Visit::Rejected) expand(start);
      if (includeStarts && visit(start) != Visit::Reported) report(start);
    }
    return added;
  }
};

uint32_t closure(Elist list, Elist rtypes, Elist via, Elist results, bool includeStarts, Elist result) {
  if (!vdsFirstCell(list)) return 0;
  qry.via.set(via);
  qry.results.set(results);
  qry.visits.begin(vdsRaiseGeneration(2));
  if (qry.reach.gather(list, rtypes, qry.via, qry.results, qry.visits)) {
    GatheredClosure g{qry.reach, result, 0, qry.reachFrames};
    return g.run(includeStarts);
  }
  Closure c{rtypes, result, 0, qry.visits};
  for (ElistNode* s = vdsFirstCell(list); s; s = s->next) {
    EntityRecord* start = qryMember(s);
    if (!start) continue;
    Visit v = c.visits.get(start);
    if (v == Visit::NotSeen || v == Visit::Rejected) c.expand(start);
    if (includeStarts && c.visits.get(start) != Visit::Reported) c.report(start);
  }
  return c.added;
}

struct Extended {
  Elist rtypes;
  Elist result;
  Elist frontier;  // of the step whose walk is running
  uint32_t G;
};

int extendedVisitor(EntityRecord* t, void* context) {
  Extended& x = *static_cast<Extended*>(context);
  if (qryStamp(t) != x.G && qry.frontierMembers.insert(t)) vdsInsert(t, x.frontier);
  if (qryPassesFinal(t)) vdsAddUnique(t, x.result);
  return 0;
}

void enterStep(EntityRecord* n, Extended& x) {
  x.frontier = vdsNewList();
  qry.frontierMembers.clear();
  qryWalkFrom(n, x.rtypes, extendedVisitor, &x);
  qrySetStamp(n, x.G);
  qry.steps.push({vdsFirstCell(x.frontier)});
}

void stepFrom(EntityRecord* start, Extended& x) {
  qry.steps.clear();
  enterStep(start, x);
  while (!qry.steps.empty()) {
    ListFrame& f = qry.steps.top();
    if (!f.cursor) {
      qry.steps.pop();
      continue;
    }
    EntityRecord* m = qryMember(f.cursor);
    f.cursor = f.cursor->next;
    if (m && qryStamp(m) != x.G) enterStep(m, x);
  }
}

}  // namespace

Elist vdsTransitive(Elist list, Elist rtypes, Elist via, Elist results, bool includeStarts) {
  Elist result = vdsNewList();
  closure(list, rtypes, via, results, includeStarts, result);
  return result;
}

uint32_t vdsTransitiveCount(Elist list, Elist rtypes, Elist via, Elist results, bool includeStarts) {
  return closure(list, rtypes, via, results, includeStarts, nullptr);
}

Elist vdsExtTransitive(Elist list, Elist rtypes, Elist domain, Elist types, Elist finalDomain, Elist finalTypes,
                       Elist finalExclusion, bool includeStarts, bool noUserGroups) {
  if (givenAndEmpty(domain) && givenAndEmpty(types)) return nullptr;
  Extended x{rtypes, includeStarts && list ? vdsCopyList(list) : vdsNewList(), nullptr, vdsRaiseGeneration(2)};

  // All three filter lists are tested by their bits during the whole walk.
  TraversalFilter& f = qry.filter;
  Elist lists[3] = {domain, finalDomain, finalExclusion};
  int slots[3];
  qryMarkLists(lists, slots, 3);
  f.domainSlot = slots[0];
  f.types.set(types);
  f.exclusionSlot = -1;
  f.liftUserGroups = !noUserGroups && vdsSchema.UserGroup && vdsSchema.UserGroup->instances;
  f.finalDomainSlot = slots[1];
  f.finalTypes.set(finalTypes);
  f.finalExclusionSlot = slots[2];

  for (ElistNode* c = vdsFirstCell(list); c; c = c->next) {
    EntityRecord* s = qryMember(c);
    if (s && qryStamp(s) != x.G) stepFrom(s, x);
  }
  return x.result;
}

int vdsExtTransitiveExistCount(Elist list, Elist rtypes, Elist domain, Elist types, Elist finalDomain,
                               Elist finalTypes, Elist finalExclusion, bool includeStarts, bool exist,
                               bool noUserGroups) {
  Elist result = vdsExtTransitive(list, rtypes, domain, types, finalDomain, finalTypes, finalExclusion,
                                  includeStarts, noUserGroups);
  if (exist) return vdsFirstCell(result) ? 1 : 0;
  return int(vdsListLength(result));
}
