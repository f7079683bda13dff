// Roots and leaves (see roots_leaves.h). A leaf test is one existence query
// with L as the domain; roots are the leaves under the inverse types, which
// the relationship-type table gives for each type.
#include "roots_leaves.h"

#include "core.h"
#include "queries.h"
#include "schema.h"

Elist gdsLeaves(Elist L, Elist R) {
  Elist leaves = vdsNewList();
  for (ElistNode* c = vdsFirstCell(L); c; c = c->next) {
    EntityRecord* e = c->entity;
    if (!vdsIsRecord(e) || entIsAlias(e)) continue;
    if (!vdsRelshipsExistCount(e, R, L, nullptr, nullptr, 1, false)) vdsInsert(e, leaves);
  }
  return leaves;
}

Elist gdsRoots(Elist L, Elist R) {
  Elist inverses = vdsNewList();
  for (ElistNode* c = vdsFirstCell(R); c; c = c->next) {
    const RelshipInfoRow* row = vdsRelshipRow(c->entity);
    if (row && row->inverse) vdsInsert(row->inverse, inverses);
  }
  return gdsLeaves(L, inverses);
}
