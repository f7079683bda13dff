// The writer's table of unique aggregates (-uaggr): one entry for every
// aggregate block opened, kept for the whole run so that an aggregate met
// again in a later compilation is linked to the name it was first written
// under. The base sets the table up with the file table (st_init_files); the
// writer fills and reads it.
#pragma once

#include <cstdint>

struct filedef;

struct UniqueAggrEntry {
  filedef* file;
  int32_t line;
  int32_t column;
  char* name;  // plain name (heap copy)
  char* path;  // written path (heap copy)
};

struct UniqueAggrTable {
  UniqueAggrEntry* entries;  // heap block of `capacity` entries
  int32_t count;
  int32_t capacity;
  int32_t growth;  // entries added when the table is full
};

extern UniqueAggrTable glbUniqueAggr;

// An empty table with room for 1,000 entries, growing by 1,000.
void unique_aggr_init();
