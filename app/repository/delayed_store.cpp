// Memory of the queue of delayed relationships (see delayed_store.h).
//
// Chunks are chained newest first. A record never spans two chunks, and the
// queue lists records newest first, so while a resolve pass walks the queue
// the chunk of the record in hand is the newest chunk still mapped.
#include "delayed_store.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>

#include "fatal.h"
#include "heaps.h"

namespace {

constexpr size_t kChunkBytes = size_t(4) << 20;

struct Chunk {
  Chunk* older;
  size_t bytes;  // mapped length
  size_t used;   // bytes carved, this header included
};

Chunk* newest = nullptr;

size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

bool holds(const Chunk* c, const void* p) {
  auto a = reinterpret_cast<uintptr_t>(p);
  auto start = reinterpret_cast<uintptr_t>(c);
  return a >= start && a < start + c->bytes;
}

}  // namespace

void* vdsDelayedAlloc(size_t bytes) {
  // Records hold words; their texts need no more.
  bytes = roundUp(bytes, alignof(void*));
  if (!newest || newest->bytes - newest->used < bytes) {
    size_t length = roundUp(bytes + sizeof(Chunk), kChunkBytes);
    // Huge pages: a 4 KB page per fault made the first touch of the queue's
    // chunks about a tenth of a large load.
    void* p = HeapMapHugeAligned(length);
    if (!p) vtiFatalBox(kFatalCaption, "Memory overflow (1)");
    newest = new (p) Chunk{newest, length, roundUp(sizeof(Chunk), alignof(std::max_align_t))};
  }
  void* record = reinterpret_cast<char*>(newest) + newest->used;
  newest->used += bytes;
  return record;  // fresh mappings are zero
}

void vdsDelayedReleaseNewerThan(const void* record) {
  while (newest && !(record && holds(newest, record))) {
    Chunk* older = newest->older;
    munmap(newest, newest->bytes);
    newest = older;
  }
}
