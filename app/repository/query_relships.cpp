// The relationship queries: the related entities of an entity or of a list's
// members, their number, and whether there is any.
//
// Each query sets the filter, raises the generation counter by 2 to G and
// walks from its starts with one of three visitors: collect (adds the target
// to the result once), count (counts every visit) and found (stops at the
// first). The list forms skip members already visited in this query (stamp at
// least G - 1), so a member listed twice is walked once.
#include "core.h"
#include "generation.h"
#include "globals.h"
#include "queries.h"
#include "query_stamps.h"
#include "query_state.h"

namespace {

int collect(EntityRecord* target, void* context) {
  vdsAddUnique(target, static_cast<Elist>(context));
  return 0;
}

int count(EntityRecord*, void* context) {
  ++*static_cast<int*>(context);
  return 0;
}

int found(EntityRecord*, void*) { return 1; }

bool givenAndEmpty(Elist list) { return list && !*list; }

// Walks from the members of a list not yet visited in this query; 1 when the
// visitor stopped the walk.
int walkFromMembers(Elist list, Elist rtypes, RelshipVisitor visitor, void* context) {
  uint32_t G = vdsGeneration;
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next) {
    EntityRecord* e = qryMember(c);
    if (!e || qryStamp(e) >= G - 1) continue;
    if (qryWalkFrom(e, rtypes, visitor, context)) return 1;
  }
  return 0;
}

int existCount(EntityRecord* e, Elist list, Elist rtypes, Elist domain, Elist types, Elist exclusion, int mode,
               bool noUserGroups) {
  if (!vdsBeginRelshipQuery(domain, types, exclusion, noUserGroups)) return 0;
  if (mode != 0) {
    return e ? qryWalkFrom(e, rtypes, found, nullptr) : walkFromMembers(list, rtypes, found, nullptr);
  }
  int n = 0;
  if (e)
    qryWalkFrom(e, rtypes, count, &n);
  else
    walkFromMembers(list, rtypes, count, &n);
  return n;
}

}  // namespace

bool vdsBeginRelshipQuery(Elist domain, Elist types, Elist exclusion, bool noUserGroups) {
  if (givenAndEmpty(domain) && givenAndEmpty(types)) return false;
  vdsRaiseGeneration(2);
  qrySetFilter(domain, types, exclusion, noUserGroups);
  return true;
}

int qryWalkFrom(EntityRecord* e, Elist rtypes, RelshipVisitor visitor, void* context) {
  if (e->type != vdsSchema.UserGroup) return vdsVisitRelships(e, e, rtypes, visitor, context);
  for (ElistNode* c = e->contains; c; c = c->next) {
    EntityRecord* member = qryMember(c);
    if (member && vdsVisitRelships(member, e, rtypes, visitor, context)) return 1;
  }
  return 0;
}

Elist vdsRelships(EntityRecord* e, Elist rtypes, Elist domain, Elist types, Elist exclusion, bool noUserGroups) {
  if (!vdsBeginRelshipQuery(domain, types, exclusion, noUserGroups)) return nullptr;
  Elist result = vdsNewList();
  if (vdsIsRecord(e) && !entIsAlias(e)) qryWalkFrom(e, rtypes, collect, result);
  return result;
}

Elist vdsRelshipsOfList(Elist list, Elist rtypes, Elist domain, Elist types, Elist exclusion, bool noUserGroups) {
  if (!vdsBeginRelshipQuery(domain, types, exclusion, noUserGroups)) return nullptr;
  Elist result = vdsNewList();
  walkFromMembers(list, rtypes, collect, result);
  return result;
}

int vdsRelshipsExistCount(EntityRecord* e, Elist rtypes, Elist domain, Elist types, Elist exclusion, int mode,
                          bool noUserGroups) {
  if (!vdsIsRecord(e) || entIsAlias(e)) return 0;
  return existCount(e, nullptr, rtypes, domain, types, exclusion, mode, noUserGroups);
}

int vdsRelshipsExistCountOfList(Elist list, Elist rtypes, Elist domain, Elist types, Elist exclusion, int mode,
                                bool noUserGroups) {
  return existCount(nullptr, list, rtypes, domain, types, exclusion, mode, noUserGroups);
}
