// Definitions of the repository's globals (see globals.h).
#include "globals.h"

// Positional initializers, so their order must match HeapDescriptor's fields. With zero words
// left, the first allocation from each heap appends a block; resetHeap carries over only the block
// size and tag.
HeapDescriptor vdsEntityHeap = {nullptr, nullptr, nullptr, 0, kEntityBlockBytes, kEntityHeapTag, 0, 0, 0, 0, 0};
HeapDescriptor vdsStringHeap = {nullptr, nullptr, nullptr, 0, kStringBlockBytes, kStringHeapTag, 0, 0, 0, 0, 0};
HeapDescriptor vdsListHeap = {nullptr, nullptr, nullptr, 0, kListBlockBytes, kListHeapTag, 0, 0, 0, 0, 0};
// While set is false, ReleaseListHeap returns 0 and frees nothing.
ListHeapMark vdsListMark = {};
uint64_t vdsEntityBlockChanges = 0;
BlockSource vdsBlockSource = {};

EntityRecord* NameHash[kHashBuckets] = {};
Elist vdsAllEntities = nullptr;
MarkSlots vdsMarks = {};
MarkSlotSave vdsTraversalSlot = {};

SchemaRecords vdsSchema = {};
RelshipInfoRow RelshipInfo[kMaxRelshipTypes] = {};
uint8_t SubtypeMatrix[kMaxEntityTypes][kMaxEntityTypes] = {};
int vdsEntityTypeCount = 0;
int vdsRelshipTypeCount = 0;

// While this is empty, vtiLogAppend returns before opening a file.
std::string vtiLogFileName;
