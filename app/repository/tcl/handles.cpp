// Which handles name live memory (see vti.h).
//
// Record handles are checked against the entity heap's blocks: records are
// 112 bytes carved downwards from each block's top, so a record starts at a
// whole number of records below the top. The blocks are kept in a sorted
// table that is rebuilt whenever the heap's chain has changed.
//
// List handles are checked against the set of headers handed to Tcl. The set
// forgets headers when the memory under them is released: at a release of the
// list heap those that lay in freed blocks or in the part of the marked block
// that was carved after the mark, at a reset all of them. A header is also
// checked to lie in a list-heap block at the time of use, so that a reset that
// forgot to clear the set still refuses it.
#include <algorithm>
#include <cstddef>
#include <unordered_set>
#include <vector>

#include "globals.h"
#include "heaps.h"
#include "list_layout.h"
#include "vti.h"

uint64_t vtiHeapEpoch = 0;
bool vtiLoading = false;

namespace {

// The blocks of one heap, sorted by address.
struct BlockTable {
  explicit BlockTable(const HeapDescriptor* h) : heap(h) {}
  const HeapDescriptor* heap;
  uint64_t* first = nullptr;
  uint64_t* current = nullptr;
  uint64_t count = 0;
  std::vector<uintptr_t> starts;
};

BlockTable gEntityBlocks(&vdsEntityHeap);
BlockTable gListBlocks(&vdsListHeap);
std::unordered_set<uintptr_t> gHanded;

// Scripts hold the lists handed to them by address (and may insert into a
// relationship's own list), so the repository never moves them.
bool isHandedList(Elist list) { return gHanded.count(reinterpret_cast<uintptr_t>(list)) != 0; }
const bool gPinsHandedLists = (vdsListIsPinned = isHandedList, true);

void refresh(BlockTable& t) {
  const HeapDescriptor& h = *t.heap;
  if (t.first == h.firstBlock && t.current == h.currentBlock && t.count == h.blocks) return;
  t.starts.clear();
  for (uint64_t* b = h.firstBlock; b; b = HeapBlockNext(b)) t.starts.push_back(reinterpret_cast<uintptr_t>(b));
  std::sort(t.starts.begin(), t.starts.end());
  t.first = h.firstBlock;
  t.current = h.currentBlock;
  t.count = h.blocks;
}

// The start of the block holding address a, or 0.
uintptr_t blockHolding(BlockTable& t, uintptr_t a) {
  refresh(t);
  auto it = std::upper_bound(t.starts.begin(), t.starts.end(), a);
  if (it == t.starts.begin()) return 0;
  uintptr_t start = *(it - 1);
  return a < start + t.heap->blockSize ? start : 0;
}

bool isRecordAddress(uintptr_t a) {
  if (a == 0 || a % alignof(EntityRecord) != 0) return false;
  uintptr_t start = blockHolding(gEntityBlocks, a);
  if (!start) return false;
  uintptr_t top = start + gEntityBlocks.heap->blockSize;
  // Word 0 links the chain and is never part of a record.
  if (a < start + sizeof(uint64_t) || a + sizeof(EntityRecord) > top) return false;
  if ((top - a) % sizeof(EntityRecord) != 0) return false;
  const auto* e = reinterpret_cast<const EntityRecord*>(a);
  return vdsIsRecord(e) && !entIsAlias(e);
}

// The list fields that serve as lists directly: contains and contained-in in
// every record, and word 7 in records that hold instances (elsewhere word 7
// is the alias chain, which is no list).
bool isRecordListField(uintptr_t a) {
  if (isRecordAddress(a - offsetof(EntityRecord, contains))) return true;
  if (isRecordAddress(a - offsetof(EntityRecord, containedIn))) return true;
  uintptr_t r = a - offsetof(EntityRecord, instances);
  return isRecordAddress(r) && vdsHoldsInstances(reinterpret_cast<const EntityRecord*>(r));
}

}  // namespace

bool vtiIsLiveRecord(const EntityRecord* e) { return isRecordAddress(reinterpret_cast<uintptr_t>(e)); }

bool vtiIsLiveList(Elist list) {
  auto a = reinterpret_cast<uintptr_t>(list);
  if (a == 0 || a % alignof(ElistNode) != 0) return false;
  if (list == vdsAllList()) return true;
  if (gHanded.count(a) && blockHolding(gListBlocks, a)) return true;
  return isRecordListField(a);
}

void vtiNoteHandedList(Elist list) {
  if (list) gHanded.insert(reinterpret_cast<uintptr_t>(list));
}

void vtiForgetHandedList(Elist list) { gHanded.erase(reinterpret_cast<uintptr_t>(list)); }

void vtiDropReleasedLists(const ListHeapMark& before) {
  if (!before.set) return;
  // What survives a release: the blocks of the chain up to the marked block,
  // and in the marked block only what was carved before the mark. Blocks
  // that the release gave back may already serve new lists, so survival is
  // decided by the chain as it stood, not by what the heap holds now.
  uint64_t* marked = before.saved.currentBlock;
  uintptr_t point = marked ? reinterpret_cast<uintptr_t>(marked + before.saved.wordsLeft) : 0;
  std::vector<uintptr_t> kept;
  if (marked)
    for (uint64_t* b = vdsListHeap.firstBlock; b; b = HeapBlockNext(b)) {
      kept.push_back(reinterpret_cast<uintptr_t>(b));
      if (b == marked) break;
    }
  std::sort(kept.begin(), kept.end());
  uintptr_t blockSize = vdsListHeap.blockSize;
  for (auto it = gHanded.begin(); it != gHanded.end();) {
    uintptr_t a = *it;
    auto k = std::upper_bound(kept.begin(), kept.end(), a);
    bool survives = k != kept.begin() && a < *(k - 1) + blockSize &&
                    (*(k - 1) != reinterpret_cast<uintptr_t>(marked) || a >= point);
    it = survives ? std::next(it) : gHanded.erase(it);
  }
}

void vtiForgetHandles() {
  gHanded.clear();
  gEntityBlocks = BlockTable(&vdsEntityHeap);
  gListBlocks = BlockTable(&vdsListHeap);
}
