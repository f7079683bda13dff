// The shared state of the queries: the traversal filter and the work stacks.
//
// A query sets the filter, raises the generation counter and walks; the next
// query overwrites both. Visitors run inside a walk and must not start another
// query. Each recursive walk of the queries keeps its pending levels in one of
// the stacks below (see query_work.h); the frames hold exactly what a
// recursive call would keep on the machine stack: its node and where its loops
// stand.
#pragma once

#include <cstdint>

#include "elist.h"
#include "entity.h"
#include "globals.h"
#include "queries.h"
#include "query_reach.h"
#include "query_visits.h"
#include "query_work.h"
#include "schema.h"

// Entity types by type-table index; a type with no index below 100 never passes.
struct TypeSet {
  bool on;  // a non-empty type list was given
  uint8_t flag[kMaxEntityTypes];

  void set(Elist types);
  bool has(const EntityRecord* e) const;
};

// What a target must satisfy to be reported.
struct TraversalFilter {
  int domainSlot;     // mark slot of the domain list, -1 for none
  TypeSet types;
  int exclusionSlot;  // mark slot of the exclusion list, -1 for none
  bool liftUserGroups;

  // The extended closure's restriction of its result.
  int finalDomainSlot;
  TypeSet finalTypes;
  int finalExclusionSlot;
};

// A pending climb from a node towards its containers (and declarers).
struct ClimbFrame {
  EntityRecord* node;
  ElistNode* cursor;
  bool declarers;  // the cursor runs over the inverse Declares list
};

// A pending descent into what a node contains (pass 0) and declares (pass 1).
struct DescentFrame {
  EntityRecord* node;
  ElistNode* cursor;
  int pass;  // -1 before the first
};

// A pending closure expansion: the relationship type it is at and its target.
struct ExpandFrame {
  EntityRecord* node;
  ElistNode* rtype;   // the next relationship type to take up
  ElistNode* cursor;  // the next target under the current type
};

// A pending expansion of the closure over a gathered reach: the next and the
// end of its targets' numbers.
struct GatheredFrame {
  uint32_t next;
  uint32_t end;
};

// A pending list walk of the extended and the domain closure.
struct ListFrame {
  ElistNode* cursor;
};

struct QueryState {
  TraversalFilter filter;
  TypeSet via;      // the closure's pass-through types
  TypeSet results;  // the closure's result types

  WorkArray<ClimbFrame> climbs;
  EntitySet climbed;  // the nodes a lift has met (its work array)
  WorkArray<DescentFrame> descents;
  WorkArray<ExpandFrame> expansions;
  WorkArray<ListFrame> steps;
  EntitySet frontierMembers;  // members of the frontier being built
  WorkArray<ListFrame> reaches;
  VisitMap visits;  // the plain closure's
  ClosureReach reach;  // the plain closure's gathered records
  WorkArray<GatheredFrame> reachFrames;
};

extern QueryState qry;

inline bool qryPasses(const EntityRecord* t) {
  const TraversalFilter& f = qry.filter;
  return (f.domainSlot < 0 || entHasMark(t, f.domainSlot)) && (!f.types.on || f.types.has(t)) &&
         (f.exclusionSlot < 0 || !entHasMark(t, f.exclusionSlot));
}

inline bool qryPassesFinal(const EntityRecord* t) {
  const TraversalFilter& f = qry.filter;
  return (f.finalDomainSlot < 0 || entHasMark(t, f.finalDomainSlot)) && (!f.finalTypes.on || f.finalTypes.has(t)) &&
         (f.finalExclusionSlot < 0 || !entHasMark(t, f.finalExclusionSlot));
}

// Marks n lists (NULL entries are skipped) so that all of them hold a slot at
// once, and stores each one's slot (-1 for none and for the all-entities
// list) in slots.
void qryMarkLists(const Elist* lists, int* slots, int n);

// The same filter set-up as a relationship query: the traversal part from the
// domain, types and exclusion, no final restriction.
void qrySetFilter(Elist domain, Elist types, Elist exclusion, bool noUserGroups);

// True for a relationship-type record: its values are always entity lists.
inline bool qryIsRelshipType(const EntityRecord* R) {
  return vdsIsRecord(R) && R->type == vdsSchema.RelshipType;
}

// A member cell's entity when it is a usable record, else NULL: for lists
// that come from callers.
inline EntityRecord* qryMember(const ElistNode* cell) {
  EntityRecord* e = cell->entity;
  return vdsIsRecord(e) && !entIsAlias(e) ? e : nullptr;
}

// The target in a cell of a relationship list, which holds what the core put
// there; only the record test is needed, and it reads no more of the record
// than its stamp does (the alias word may lie on another cache line).
inline EntityRecord* qryTarget(const ElistNode* cell) {
  EntityRecord* e = cell->entity;
  return vdsIsRecord(e) ? e : nullptr;
}

// A walk from a start as the relationship queries make it: a UserGroup walks
// from each of its members with the group itself excluded; any other entity
// walks from itself and excludes itself. 1 when the visitor stopped it.
int qryWalkFrom(EntityRecord* e, Elist rtypes, RelshipVisitor visitor, void* context);
