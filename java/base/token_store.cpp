// The storage of the captured token lists' elements (see token_store.h).
//
// Chunks the size of the pool's, borrowed from the memory the pool's chunks
// come from (zeroed), kept oldest first; an element is carved from the newest
// chunk upwards, and one that does not fit opens a new chunk (an element
// larger than a chunk, which no token makes, gets a heap block of its own
// size). Since elements are taken in the order of the bodies and the replay
// reads the bodies in that order, the chunks before the one holding the
// replay's last element are free to go: returned, they serve the pool's next
// chunks, so the replay's own records take the place of the bodies it has
// passed instead of adding to them.
//
// The count of bytes handed out follows the pool's tally of the tag, which
// a release of the pool clears; the store notices a release when it takes
// a chunk or is asked for the count, not at every element (the report is in
// megabytes).
#include "token_store.h"

#include <cstdint>

#include "pool.h"

namespace jv {

namespace {

constexpr size_t kUnit = 8;
constexpr size_t kChunkBytes = pool_chunk_bytes;

struct StoreChunk {
  StoreChunk* next;  // the chunk taken after this one
  size_t size;       // bytes of the block, this header included
  size_t used;       // bytes handed out, this header included
};
static_assert(sizeof(StoreChunk) % kUnit == 0, "elements start on a unit boundary");

struct Store {
  StoreChunk* oldest = nullptr;
  StoreChunk* newest = nullptr;
  size_t taken = 0;
  uint64_t pool_seen = 0;
};

Store store;

void note_pool_release() {
  if (pool_released_since(store.pool_seen)) store.taken = 0;
}

bool holds(const StoreChunk* chunk, const void* element) {
  auto start = reinterpret_cast<uintptr_t>(chunk);
  auto at = reinterpret_cast<uintptr_t>(element);
  return at >= start && at - start < chunk->size;
}

// Gives back the chunks from the oldest up to `keep` (null: all of them).
void give_back_before(StoreChunk* keep) {
  while (store.oldest != keep) {
    StoreChunk* next = store.oldest->next;
    if (store.oldest->size == kChunkBytes)
      pool_return_chunk(store.oldest, store.oldest->used);
    else
      xfree(store.oldest, store.oldest->size);
    store.oldest = next;
  }
  if (keep == nullptr) store.newest = nullptr;
}

void take_chunk(size_t request) {
  note_pool_release();
  size_t size = request + sizeof(StoreChunk) > kChunkBytes ? request + sizeof(StoreChunk) : kChunkBytes;
  auto* chunk = static_cast<StoreChunk*>(size == kChunkBytes ? pool_borrow_chunk() : xmalloc(size));
  chunk->size = size;
  chunk->used = sizeof(StoreChunk);
  if (store.newest != nullptr)
    store.newest->next = chunk;
  else
    store.oldest = chunk;
  store.newest = chunk;
}

}  // namespace

void* lx_store_alloc(size_t size) {
  size = (size + kUnit - 1) / kUnit * kUnit;
  if (store.newest == nullptr || store.newest->size - store.newest->used < size) take_chunk(size);
  unsigned char* block = reinterpret_cast<unsigned char*>(store.newest) + store.newest->used;
  store.newest->used += size;
  store.taken += size;
  return block;
}

void lx_store_release_before(const void* element) {
  StoreChunk* keep = store.oldest;
  while (keep != nullptr && !holds(keep, element)) keep = keep->next;
  if (keep != nullptr) give_back_before(keep);
}

void lx_store_clear() { give_back_before(nullptr); }

size_t lx_store_held() {
  size_t held = 0;
  for (const StoreChunk* c = store.oldest; c != nullptr; c = c->next) held += c->size;
  return held;
}

size_t lx_store_taken() {
  note_pool_release();
  return store.taken;
}

}  // namespace jv
