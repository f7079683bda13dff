// Everything the repository shares between its files, in one place.
//
// The repository is one process-wide database: its heaps, name hash, mark
// slots, schema records and type tables are globals, created empty and filled
// by vdsInitSchema. Project files save the heaps and the hash as they are.
#pragma once

#include <cstdint>
#include <string>

#include "elist.h"
#include "entity.h"
#include "heaps.h"
#include "namehash.h"
#include "schema.h"

// Heaps (heaps.cpp)
extern HeapDescriptor vdsEntityHeap;
extern HeapDescriptor vdsStringHeap;
extern HeapDescriptor vdsListHeap;
extern ListHeapMark vdsListMark;
extern BlockSource vdsBlockSource;
// Raised whenever the entity heap gains a block or is emptied: whoever
// indexes its blocks knows when to index them again.
extern uint64_t vdsEntityBlockChanges;

// Names and lists (namehash.cpp, elist.cpp)
extern EntityRecord* NameHash[kHashBuckets];
extern Elist vdsAllEntities;
extern MarkSlots vdsMarks;
extern MarkSlotSave vdsTraversalSlot;  // set up by the loader's initialisation

// Schema and type tables (schema.cpp)
extern SchemaRecords vdsSchema;
extern RelshipInfoRow RelshipInfo[kMaxRelshipTypes];
extern uint8_t SubtypeMatrix[kMaxEntityTypes][kMaxEntityTypes];
extern int vdsEntityTypeCount;
extern int vdsRelshipTypeCount;

// Log file (fatal.cpp); empty when no log file was asked for.
extern std::string vtiLogFileName;
