// Set-up of the writer's unique-aggregate table (see unique_aggr.h).
#include "unique_aggr.h"

#include "shared_heap.h"

// Gives the table fresh room for 1000 entries with a count of zero, releasing the earlier array
// first, so old entries are lost.
UniqueAggrTable glbUniqueAggr;

void unique_aggr_init() {
  constexpr int32_t initial = 1000;
  sh_free(glbUniqueAggr.entries);
  glbUniqueAggr.entries =
      static_cast<UniqueAggrEntry*>(sh_alloc(sizeof(UniqueAggrEntry) * initial));
  glbUniqueAggr.count = 0;
  glbUniqueAggr.capacity = initial;
  glbUniqueAggr.growth = initial;
}
