// The containers of a list's members: each container (inverse Contains) whose
// type is one of the container types, once, in the order found, put first.
// Both lists are marked first, so each membership test is a bit test.
#include "queries.h"
#include "query_state.h"

Elist vdsContainers(Elist list, Elist containerTypes, bool includeMembers) {
  Elist result = vdsNewList();
  if (!containerTypes) return result;
  Elist lists[2] = {containerTypes, includeMembers ? nullptr : list};
  int slots[2];
  qryMarkLists(lists, slots, 2);
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next) {
    EntityRecord* e = qryMember(c);
    if (!e) continue;
    for (ElistNode* k = e->containedIn; k; k = k->next) {
      EntityRecord* container = qryMember(k);
      if (!container || !vdsIsIn(container->type, containerTypes)) continue;
      if (!includeMembers && vdsIsIn(container, list)) continue;
      vdsAddUnique(container, result);
    }
  }
  return result;
}
