// The three heaps and the fatal allocation wrappers (see heaps.h).
//
// A block is an array of 64-bit words obtained zeroed (blocks.cpp). The
// words-left count starts at the block's word count; an allocation of w words
// lowers it by w and hands out the words from the new count up. A new block is
// chained when the current one cannot serve a request while keeping word 0
// free, since word 0 holds the link to the next block.
//
// String chunks carry a size word (the chunk's words, itself included) in
// front of their data for their whole life; a free chunk links to the next
// through its first data word. List cells carry nothing: the free list holds
// two-word cells only, linked through their first word.
#include "heaps.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "elist.h"
#include "fatal.h"
#include "globals.h"

namespace {

constexpr uint64_t kWord = 8;

void setBlockNext(uint64_t* block, uint64_t* next) { std::memcpy(&block[0], &next, sizeof next); }

}  // namespace

void HeapAppendBlock(HeapDescriptor& h, const char* operation, size_t asked) {
  uint64_t* block = HeapObtainBlock(h.blockSize);
  if (!block) vdsMemoryOverflow(operation, asked);
  HeapAdoptBlock(h, block);
  h.wordsLeft = h.blockSize / kWord;
}

void HeapAdoptBlock(HeapDescriptor& h, uint64_t* block) {
  setBlockNext(block, nullptr);
  if (h.currentBlock)
    setBlockNext(h.currentBlock, block);
  else
    h.firstBlock = block;
  h.currentBlock = block;
  h.blocks++;
  h.wordsLeft = 0;
  if (&h == &vdsEntityHeap) vdsEntityBlockChanges++;
}

namespace {

void resetHeap(HeapDescriptor& h) {
  for (uint64_t* b = h.firstBlock; b;) {
    uint64_t* next = HeapBlockNext(b);
    HeapReturnBlock(b, h.blockSize);
    b = next;
  }
  if (&h == &vdsEntityHeap) vdsEntityBlockChanges++;
  HeapDescriptor empty = {};
  empty.blockSize = h.blockSize;
  empty.heapTag = h.heapTag;
  h = empty;
}

uint64_t markPoint(const HeapDescriptor& h) {
  return h.currentBlock ? reinterpret_cast<uintptr_t>(h.currentBlock + h.wordsLeft) : 0;
}

// ---- string chunks ----

uint64_t* chunkOf(const char* data) {
  return reinterpret_cast<uint64_t*>(const_cast<char*>(data)) - 1;
}
char* dataOf(uint64_t* chunk) { return reinterpret_cast<char*>(chunk + 1); }
void setFreeNext(char* data, char* next) { std::memcpy(data, &next, sizeof next); }

void pushFreeChunk(HeapDescriptor& h, char* data) {
  setFreeNext(data, static_cast<char*>(h.freeList));
  h.freeList = data;
}

}  // namespace

uint64_t* HeapBlockNext(const uint64_t* block) {
  uint64_t* next;
  std::memcpy(&next, &block[0], sizeof next);
  return next;
}

bool HeapOwns(const HeapDescriptor& heap, const void* p) {
  auto a = reinterpret_cast<uintptr_t>(p);
  auto inBlock = [&](const uint64_t* b) {
    auto start = reinterpret_cast<uintptr_t>(b);
    return a >= start && a < start + heap.blockSize;
  };
  // Most lists asked about are recent, so the current block is tried first.
  if (heap.currentBlock && inBlock(heap.currentBlock)) return true;
  for (uint64_t* b = heap.firstBlock; b; b = HeapBlockNext(b))
    if (inBlock(b)) return true;
  return false;
}

// ---- system memory ----

void* MkAlloc(size_t size) {
  void* p = std::calloc(1, size ? size : 1);
  if (!p) vdsMemoryOverflow("malloc", size);
  return p;
}

void* MkRealloc(void* p, size_t size) {
  void* q = std::realloc(p, size ? size : 1);
  if (!q) vdsMemoryOverflow("realloc", size);
  return q;
}

void* MemAlloc(size_t size) {
  void* p = std::calloc(1, size ? size : 1);
  if (!p) vtiFatalBox(kFatalCaption, "Memory overflow (1)");
  return p;
}

char* MemStrDup(const char* s) {
  size_t n = std::strlen(s) + 1;
  auto* copy = static_cast<char*>(MemAlloc(n));
  std::memcpy(copy, s, n);
  return copy;
}

void* MemRealloc(void* p, size_t size) {
  void* q = std::realloc(p, size ? size : 1);
  if (!q) vtiFatalBox(kFatalCaption, "Memory overflow (1)");
  return q;
}

void MemFree(void* p) { std::free(p); }

// ---- entity heap ----

void* MkEntity(size_t size) {
  if (size < 1 || size > kMkEntityLimit) vdsMemoryOverflow("MkEntity", size);
  HeapDescriptor& h = vdsEntityHeap;
  uint64_t w = (size + kWord - 1) / kWord;
  if (h.wordsLeft <= w) HeapAppendBlock(h, "MkEntity", size);
  h.wordsLeft -= w;
  h.allocations++;
  h.amountUsed += kWord * w;
  return h.currentBlock + h.wordsLeft;
}

void FreeEntity() { vdsEntityHeap.frees++; }

// ---- string heap ----

uint64_t StringChunkWords(const char* s) { return *chunkOf(s); }

char* StringFreeNext(const char* s) {
  char* next;
  std::memcpy(&next, s, sizeof next);
  return next;
}

char* MkString(size_t size) {
  if (size < 1 || size > kMkStringLimit) vdsMemoryOverflow("MkString", size);
  HeapDescriptor& h = vdsStringHeap;
  h.allocations++;
  h.amountUsed += size;
  uint64_t need = (size + kWord - 1) / kWord + 1;

  // Best fit; a remainder below 2 cannot be beaten, so the walk stops there.
  char* best = nullptr;
  char* bestPrev = nullptr;
  uint64_t bestRest = 0;
  char* prev = nullptr;
  for (char* d = static_cast<char*>(h.freeList); d; prev = d, d = StringFreeNext(d)) {
    uint64_t words = StringChunkWords(d);
    if (words < need) continue;
    uint64_t rest = words - need;
    if (!best || rest < bestRest) {
      best = d;
      bestPrev = prev;
      bestRest = rest;
    }
    if (rest < 2) break;
  }
  if (best) {
    if (bestRest < 3) {
      // Too little would be left to be worth a chunk: hand out the whole one.
      char* next = StringFreeNext(best);
      if (bestPrev)
        setFreeNext(bestPrev, next);
      else
        h.freeList = next;
      std::memset(best, 0, kWord);
      return best;
    }
    uint64_t* lower = chunkOf(best);
    lower[0] = bestRest;
    uint64_t* upper = lower + bestRest;
    upper[0] = need;
    upper[1] = 0;
    return dataOf(upper);
  }

  if (h.wordsLeft <= need) {
    // The rest of the abandoned block (words 1 up to the count less one)
    // becomes a free chunk when it can hold a size word and a link.
    if (h.wordsLeft > 2) {
      uint64_t* rest = h.currentBlock + 1;
      rest[0] = h.wordsLeft - 1;
      pushFreeChunk(h, dataOf(rest));
    }
    HeapAppendBlock(h, "MkString", size);
  }
  h.wordsLeft -= need;
  uint64_t* chunk = h.currentBlock + h.wordsLeft;
  chunk[0] = need;
  return dataOf(chunk);
}

void FreeString(char* s) {
  if (!s) return;
  HeapDescriptor& h = vdsStringHeap;
  h.frees++;
  h.amountFreed += std::strlen(s) + 1;
  pushFreeChunk(h, s);
}

char* MkStringCopy(const char* s) {
  size_t n = std::strlen(s) + 1;
  char* copy = MkString(n);
  std::memcpy(copy, s, n);
  return copy;
}

char* MkStringAppend(char* s, const char* t) {
  if (!s) return MkStringCopy(t);
  size_t ls = std::strlen(s);
  size_t lt = std::strlen(t);
  size_t total = ls + lt + 2;
  uint64_t capacity = StringChunkWords(s) * kWord - kWord;
  if (capacity < total) {
    if (2 * total > kMkStringLimit) return nullptr;
    char* grown = MkString(2 * total);
    std::memcpy(grown, s, ls);
    grown[ls] = ' ';
    std::memcpy(grown + ls + 1, t, lt + 1);
    // Freed only after the copy: t may lie inside s.
    FreeString(s);
    return grown;
  }
  vdsStringHeap.amountUsed += lt + 1;
  std::memmove(s + ls + 1, t, lt);
  s[ls] = ' ';
  s[ls + 1 + lt] = '\0';
  return s;
}

// ---- list heap ----

ElistNode* MkList() {
  HeapDescriptor& h = vdsListHeap;
  if (h.freeList) {
    auto* cell = static_cast<ElistNode*>(h.freeList);
    h.freeList = cell->next;
    return cell;
  }
  if (h.wordsLeft < 3) HeapAppendBlock(h, "MkList", sizeof(ElistNode));
  h.wordsLeft -= 2;
  h.allocations++;
  h.amountUsed += 2;
  return new (h.currentBlock + h.wordsLeft) ElistNode{};
}

PairNode* MkPair() {
  HeapDescriptor& h = vdsListHeap;
  if (h.wordsLeft < 4) HeapAppendBlock(h, "MkList", sizeof(PairNode));
  h.wordsLeft -= 3;
  h.allocations++;
  h.amountUsed += 3;
  return new (h.currentBlock + h.wordsLeft) PairNode{};
}

void FreeList(ElistNode* cell) {
  if (!cell) return;
  HeapDescriptor& h = vdsListHeap;
  cell->next = static_cast<ElistNode*>(h.freeList);
  h.freeList = cell;
}

uint64_t MarkListHeap() {
  bool replaced = vdsListMark.set;
  vdsListMark.saved = vdsListHeap;
  vdsListMark.set = true;
  vdsListMark.ended = false;
  // Nothing allocated after the mark may reuse a cell from before it.
  vdsListHeap.freeList = nullptr;
  return markPoint(vdsListHeap) + (replaced ? 1 : 0);
}

uint64_t ReleaseListHeap() {
  if (!vdsListMark.set) return 0;
  // Lists in the slots may lie in memory about to be reused.
  vdsClearMarks();
  HeapDescriptor& h = vdsListHeap;
  uint64_t* kept = vdsListMark.saved.currentBlock;
  for (uint64_t* b = kept ? HeapBlockNext(kept) : h.firstBlock; b;) {
    uint64_t* next = HeapBlockNext(b);
    HeapReturnBlock(b, h.blockSize);
    b = next;
  }
  h = vdsListMark.saved;
  vdsListMark = {};
  if (!kept) return 0;
  // Clears the link to the freed blocks and every cell carved after the mark.
  std::memset(kept, 0, kWord * h.wordsLeft);
  return markPoint(h);
}

bool ListHeapCarvedAfterMark(uintptr_t p) {
  if (!vdsListMark.set) return false;
  const HeapDescriptor& h = vdsListHeap;
  uint64_t* marked = vdsListMark.saved.currentBlock;
  if (marked) {
    auto start = reinterpret_cast<uintptr_t>(marked);
    if (p >= start && p < start + kWord * vdsListMark.saved.wordsLeft) return true;
  }
  for (uint64_t* b = marked ? HeapBlockNext(marked) : h.firstBlock; b; b = HeapBlockNext(b)) {
    auto start = reinterpret_cast<uintptr_t>(b);
    if (p >= start && p < start + h.blockSize) return true;
  }
  return false;
}

void EndListHeapMark() {
  if (!vdsListMark.set) return;
  // The free list from before the mark comes back behind the cells freed
  // since.
  auto* saved = static_cast<ElistNode*>(vdsListMark.saved.freeList);
  if (!vdsListHeap.freeList) {
    vdsListHeap.freeList = saved;
  } else {
    auto* c = static_cast<ElistNode*>(vdsListHeap.freeList);
    while (c->next) c = c->next;
    c->next = saved;
  }
  vdsListMark = {};
  vdsListMark.ended = true;
}

void ListHeapNoteLink(const void* word, uintptr_t value) {
  if (!vdsListMark.set || value == 0 || value % kWord != 0) return;
  if (ListHeapCarvedAfterMark(value) && !ListHeapCarvedAfterMark(reinterpret_cast<uintptr_t>(word)))
    EndListHeapMark();
}

void ResetHeaps() {
  resetHeap(vdsListHeap);
  vdsListMark = {};
  resetHeap(vdsEntityHeap);
  resetHeap(vdsStringHeap);
  HeapReturnAllBlocks();
  // The slots' lists are gone with the heap; they must not be walked again.
  vdsForgetMarks();
}

const char* HeapStats() {
  static char text[128];
  std::snprintf(text, sizeof text, "{{ListSpace %" PRIu64 "} {Entities %" PRIu64 "} {StringSpace %" PRIu64 "}}",
                vdsListHeap.amountUsed, vdsEntityHeap.allocations, vdsStringHeap.amountUsed);
  return text;
}
