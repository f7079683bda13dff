// The domain closure: everything reachable from a list's members through the
// relationship types without leaving the domain.
//
// Reaching from e asks the relationship query for e's targets in the domain
// (user groups allowed), stamps e with the counter as it stands after that
// query, and reaches on from each target new to the result, putting it first
// in the result before its own reach. The counter moves with every inner
// query, so the stamp only stops a reach from its own target e; what keeps
// the walk finite is the result membership, which is a mark-bit test because
// the result holds a mark slot. Reaches nest as deep as the data, so the
// pending ones are an explicit stack, visited in the recursive order.
#include "core.h"
#include "generation.h"
#include "globals.h"
#include "queries.h"
#include "query_stamps.h"
#include "query_state.h"

namespace {

void enterReach(EntityRecord* n, Elist rtypes, Elist domain) {
  Elist targets = vdsRelships(n, rtypes, domain, nullptr, nullptr, false);
  qrySetStamp(n, vdsGeneration);
  qry.reaches.push({vdsFirstCell(targets)});
}

void reachFrom(EntityRecord* start, Elist rtypes, Elist domain, Elist result) {
  qry.reaches.clear();
  enterReach(start, rtypes, domain);
  while (!qry.reaches.empty()) {
    ListFrame& f = qry.reaches.top();
    if (!f.cursor) {
      qry.reaches.pop();
      continue;
    }
    EntityRecord* t = qryMember(f.cursor);
    f.cursor = f.cursor->next;
    if (!t || vdsIsIn(t, result)) continue;
    vdsInsert(t, result);
    if (qryStamp(t) != vdsGeneration) enterReach(t, rtypes, domain);
  }
}

}  // namespace

Elist vdsDomainTransitive(Elist list, Elist rtypes, Elist domain, bool release) {
  if (release) MarkListHeap();
  Elist result = vdsNewList();
  vdsRaiseGeneration(1);
  vdsMarkList(result);
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next)
    if (EntityRecord* e = qryMember(c)) reachFrom(e, rtypes, domain, result);
  return release ? vdsKeepList(result) : result;
}
