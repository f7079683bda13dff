// The process-wide generation counter (see generation.h).
#include "generation.h"

#include "globals.h"
#include "query_stamps.h"

uint32_t vdsGeneration = 0;

namespace {

constexpr uint32_t kRestartAt = 0x80000000u;

// Every entity of the all-entities list gets stamp 0; schema records keep
// their type-table indexes in that field and their stamps elsewhere.
void restartGenerations() {
  for (ElistNode* c = vdsFirstCell(vdsAllEntities); c; c = c->next)
    if (vdsIsRecord(c->entity)) entSetStamp(c->entity, 0);
  qryForgetSchemaStamps();
  vdsGeneration = 0;
}

}  // namespace

uint32_t vdsRaiseGeneration(uint32_t step) {
  if (vdsGeneration >= kRestartAt) restartGenerations();
  return vdsGeneration += step;
}
