// The queries' shared state and the set-up of their filter (see query_state.h).
//
// Filter lists are tested by their mark bits, so every list of one filter must
// hold its slot for the whole walk. Slots are handed out in rotation, and the
// rotation alone does not guarantee that: a list that already held a slot is
// evicted when the rotation reaches it while a later list of the same filter
// is marked, and a derived walk borrows the slot at the rotation index, which
// may belong to a filter list. qryMarkLists therefore moves the rotation past
// the filter's own lists before each new slot is taken and once more at the
// end; it changes only which slot a list gets, never which lists are marked.
#include "query_state.h"

#include <cstring>

#include "globals.h"

QueryState qry = {};

void TypeSet::set(Elist types) {
  on = vdsFirstCell(types) != nullptr;
  std::memset(flag, 0, sizeof flag);
  for (ElistNode* c = vdsFirstCell(types); c; c = c->next) {
    const EntityRecord* t = c->entity;
    if (!vdsIsRecord(t) || t->type != vdsSchema.EntityType) continue;
    uint32_t index = entStamp(t);
    if (index < uint32_t(kMaxEntityTypes)) flag[index] = 1;
  }
}

bool TypeSet::has(const EntityRecord* e) const {
  const EntityRecord* t = e->type;
  if (!t || t->type != vdsSchema.EntityType) return false;
  uint32_t index = entStamp(t);  // an entity type's field holds its index
  return index < uint32_t(kMaxEntityTypes) && flag[index];
}

void qryMarkLists(const Elist* lists, int* slots, int n) {
  auto isOurs = [&](Elist list) {
    for (int i = 0; i < n; ++i)
      if (list && lists[i] == list) return true;
    return false;
  };
  // Marking a list that holds the slot at the rotation index only moves the
  // index past it; at most n < 7 slots are ours, so this ends.
  auto stepOffOurs = [&] {
    while (isOurs(vdsMarks.slot[vdsMarks.rotation])) vdsMarkList(vdsMarks.slot[vdsMarks.rotation]);
  };
  for (int i = 0; i < n; ++i) {
    stepOffOurs();
    slots[i] = lists[i] ? vdsMarkList(lists[i]) : -1;
  }
  stepOffOurs();
}

void qrySetFilter(Elist domain, Elist types, Elist exclusion, bool noUserGroups) {
  TraversalFilter& f = qry.filter;
  Elist lists[2] = {domain, exclusion};
  int slots[2];
  qryMarkLists(lists, slots, 2);
  f.domainSlot = slots[0];
  f.exclusionSlot = slots[1];
  f.types.set(types);
  f.liftUserGroups = !noUserGroups && vdsSchema.UserGroup && vdsSchema.UserGroup->instances;
  f.finalDomainSlot = -1;
  f.finalTypes.on = false;
  f.finalExclusionSlot = -1;
}
