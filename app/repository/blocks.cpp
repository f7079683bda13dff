// Where heap blocks come from.
//
// A large database touches hundreds of megabytes of fresh heap blocks, and
// the first touch of every 4 KB page costs a page fault. Blocks are therefore
// carved from arenas of 32 MB that are mapped on 2 MB boundaries with
// transparent huge pages requested, so that one fault serves 2 MB. Fresh
// arena memory is zero; a block given back before a reset is kept for the next
// block of the same size and zeroed when handed out again. When the heaps are
// reset, every block is free and all arenas go back to the system.
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "globals.h"
#include "heaps.h"

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kArenaBytes = size_t(32) << 20;

// Kept in the arena's own first bytes.
struct Arena {
  Arena* next;
  size_t bytes;  // mapped length
};

BlockSource& src = vdsBlockSource;

size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

}  // namespace

char* HeapMapHugeAligned(size_t bytes) {
  size_t length = bytes + kHugePage;
  void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<uintptr_t>(p);
  uintptr_t aligned = roundUp(start, kHugePage);
  if (aligned > start) munmap(p, aligned - start);
  uintptr_t end = start + length;
  if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - aligned - bytes);
  auto* base = reinterpret_cast<char*>(aligned);
  madvise(base, bytes, MADV_HUGEPAGE);
  return base;
}

namespace {

BlockSource::FreeBlocks* freeBlocksOf(size_t bytes) {
  for (BlockSource::FreeBlocks& f : src.free)
    if (f.bytes == bytes) return &f;
  for (BlockSource::FreeBlocks& f : src.free)
    if (f.bytes == 0) {
      f.bytes = bytes;
      return &f;
    }
  return nullptr;
}

}  // namespace

uint64_t* HeapObtainBlock(size_t bytes) {
  bytes = roundUp(bytes, sizeof(uint64_t));
  if (BlockSource::FreeBlocks* f = freeBlocksOf(bytes); f && f->first) {
    uint64_t* block = f->first;
    std::memcpy(&f->first, &block[0], sizeof f->first);
    std::memset(block, 0, bytes);
    return block;
  }
  if (!src.cursor || size_t(src.end - src.cursor) < bytes) {
    size_t arenaBytes = roundUp(bytes + sizeof(Arena), kArenaBytes);
    char* base = HeapMapHugeAligned(arenaBytes);
    if (!base) return nullptr;
    src.arenas = new (base) Arena{static_cast<Arena*>(src.arenas), arenaBytes};
    src.cursor = base + roundUp(sizeof(Arena), sizeof(uint64_t));
    src.end = base + arenaBytes;
  }
  auto* block = reinterpret_cast<uint64_t*>(src.cursor);
  src.cursor += bytes;
  return block;
}

void HeapReturnBlock(uint64_t* block, size_t bytes) {
  bytes = roundUp(bytes, sizeof(uint64_t));
  BlockSource::FreeBlocks* f = freeBlocksOf(bytes);
  if (!f) return;  // more block sizes than heaps: the memory waits for the reset
  std::memcpy(&block[0], &f->first, sizeof f->first);
  f->first = block;
}

void HeapReturnAllBlocks() {
  while (src.arenas) {
    auto* arena = static_cast<Arena*>(src.arenas);
    src.arenas = arena->next;
    munmap(arena, arena->bytes);
  }
  src = {};
}
