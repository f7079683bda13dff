// The pool, the heap wrappers and the pool-list operations.
//
// A chunk (4,000,000 bytes in the C/C++ analyzer, 400,000 in the Java
// analyzer) is taken zeroed, seen as units of 8 bytes. Unit 0 links to the
// chunk taken after it; the top unit is never handed out. Blocks are carved
// downwards from the free mark, so an allocation is one subtraction and
// every block is already zero. A request that does not fit into the rest of
// the current chunk abandons that rest and starts a new chunk: the pool
// never searches.
//
// Zeroed without a pass of our own: the C/C++ analyzer maps its chunks from
// the kernel, which hands out zeroed pages as they are first touched, and
// keeps released chunks for the next compilation after clearing only the
// part its blocks took (the rest was never written); the Java analyzer's
// chunks come from calloc. Clearing every fresh chunk in full cost a pass
// over memory the kernel had just cleared, and for the last chunk of a
// compilation, touched pages that nothing else would have touched.
#include "pool.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

#include "shared_heap.h"
#include "streams.h"
#include "variant.h"

namespace {

constexpr size_t unit_bytes = 8;
constexpr size_t chunk_units = pool_chunk_bytes / unit_bytes;
// Free units of a fresh chunk: all but the reserved top unit. Unit 0 (the
// link) stays out of reach because a block needs one unit more than its size.
constexpr size_t fresh_free_units = chunk_units - 1;
static_assert(pool_max_request == (fresh_free_units - 1) * unit_bytes,
              "the largest request leaves the link unit free");

struct PoolChunk {
  PoolChunk* next;
};

// A block larger than a chunk can serve has a heap block of its own, with a
// link unit in front; the large blocks are freed with the chunks. A single
// macro expansion of several megabytes (a macro whose body doubles its
// argument, nested twenty times) is valid code that a compiler takes: it must
// not end the run, in either analyzer.
struct LargeBlock {
  LargeBlock* next;  // the block's memory follows, on a unit boundary
};
static_assert(sizeof(LargeBlock) % unit_bytes == 0, "large blocks start on a unit boundary");

struct PoolState {
  PoolChunk* first = nullptr;
  PoolChunk* last = nullptr;
  size_t free_units = 0;
  LargeBlock* large = nullptr;
  size_t bytes = 0;  // held from the heap: chunks and large blocks
  size_t tally[kPoolTags] = {};
};

PoolState pool;
uint64_t generation = 0;  // releases so far
int64_t heap_held = 0;    // bytes the heap wrappers hold

[[noreturn]] void pool_out_of_memory(size_t size) { shared_out_of_memory(size); }

// A chunk is placed on 2 MB boundaries and offered to the kernel for huge
// pages. The macro expander writes tens of megabytes of fresh pool memory
// in a large compilation; in 4 KB pages every first touch of a page was a
// page fault, and the faults were a third of the run. Where the kernel
// gives no huge pages the advice is ignored and nothing else changes. The
// Java analyzer's chunks are a fifth of such a page: placing each on its own
// 2 MB span would multiply its memory, so they come from the heap as they are.
constexpr bool mapped_chunks = kSharedVariant == SharedVariant::Nolk;
constexpr size_t huge_page_bytes = size_t{2} << 20;
constexpr size_t chunk_span =
    mapped_chunks ? (pool_chunk_bytes + huge_page_bytes - 1) / huge_page_bytes * huge_page_bytes : pool_chunk_bytes;

// What a mapped chunk keeps beyond its 4,000,000 bytes, in the rest of its
// span: the free mark it was left with, so that a release clears only the
// units its blocks took.
struct ChunkTrailer {
  size_t free_units;
};
static_assert(!mapped_chunks || pool_chunk_bytes + sizeof(ChunkTrailer) <= chunk_span, "the trailer fits the span");

[[maybe_unused]] ChunkTrailer* trailer_of(PoolChunk* chunk) {
  return reinterpret_cast<ChunkTrailer*>(reinterpret_cast<unsigned char*>(chunk) + pool_chunk_bytes);
}

// Released chunks, cleared, kept for the next compilation of the run (a
// command file or several source files): mapping them anew would make the
// kernel clear them again page by page. A few dozen cover the largest
// compilations seen; beyond that they go back to the system.
constexpr int max_spare_chunks = 32;
[[maybe_unused]] PoolChunk* spare_chunks = nullptr;
[[maybe_unused]] int spare_count = 0;

[[maybe_unused]] void* map_chunk(size_t size) {
  // Map a huge page more than the span and trim both ends to a 2 MB boundary.
  size_t mapped = chunk_span + huge_page_bytes;
  void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) pool_out_of_memory(size);
  uintptr_t start = reinterpret_cast<uintptr_t>(memory);
  uintptr_t aligned = (start + huge_page_bytes - 1) & ~(uintptr_t{huge_page_bytes} - 1);
  if (aligned > start) munmap(memory, aligned - start);
  size_t tail = start + mapped - (aligned + chunk_span);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + chunk_span), tail);
  madvise(reinterpret_cast<void*>(aligned), chunk_span, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void* zeroed_chunk(size_t size) {
  if constexpr (mapped_chunks) {
    if (spare_chunks == nullptr) return map_chunk(size);
    PoolChunk* chunk = spare_chunks;
    spare_chunks = chunk->next;
    chunk->next = nullptr;  // the link was the only word the spare list wrote
    --spare_count;
    return chunk;
  } else {
    void* memory = std::calloc(1, chunk_span);
    if (memory == nullptr) pool_out_of_memory(size);
    return memory;
  }
}

// A chunk of a released pool: cleared where its blocks lay and kept, or
// given back.
void give_back_chunk(PoolChunk* chunk, size_t free_units) {
  if constexpr (mapped_chunks) {
    if (spare_count < max_spare_chunks) {
      unsigned char* base = reinterpret_cast<unsigned char*>(chunk);
      std::memset(base + free_units * unit_bytes, 0, pool_chunk_bytes - free_units * unit_bytes);
      trailer_of(chunk)->free_units = 0;
      chunk->next = spare_chunks;
      spare_chunks = chunk;
      ++spare_count;
      return;
    }
    munmap(chunk, chunk_span);
  } else {
    (void)free_units;
    std::free(chunk);
  }
}

void take_chunk(size_t size) {
  PoolChunk* chunk = static_cast<PoolChunk*>(zeroed_chunk(size));
  if (pool.last != nullptr) {
    if constexpr (mapped_chunks) trailer_of(pool.last)->free_units = pool.free_units;
    pool.last->next = chunk;
  } else {
    pool.first = chunk;
  }
  pool.last = chunk;
  pool.free_units = fresh_free_units;
  pool.bytes += chunk_span;
}

void* take_large_block(size_t size) {
  if (size > SIZE_MAX - sizeof(LargeBlock)) pool_out_of_memory(size);
  auto* block = static_cast<LargeBlock*>(std::calloc(1, sizeof(LargeBlock) + size));
  if (block == nullptr) pool_out_of_memory(size);
  block->next = pool.large;
  pool.large = block;
  pool.bytes += sizeof(LargeBlock) + size;
  return reinterpret_cast<unsigned char*>(block) + sizeof(LargeBlock);
}

}  // namespace

void* pool_alloc(size_t size, int tag) {
  if (size < 1) pool_out_of_memory(size);
  size_t units = (size + unit_bytes - 1) / unit_bytes;
  pool.tally[static_cast<unsigned>(tag) % kPoolTags] += units * unit_bytes;
  if (size > pool_max_request) return take_large_block(size);
  if (pool.last == nullptr || pool.free_units < units + 1) take_chunk(size);
  pool.free_units -= units;
  return reinterpret_cast<unsigned char*>(pool.last) + pool.free_units * unit_bytes;
}

void pool_release() {
  PoolChunk* chunk = pool.first;
  while (chunk != nullptr) {
    PoolChunk* next = chunk->next;
    size_t free_units = 0;
    if constexpr (mapped_chunks) free_units = chunk == pool.last ? pool.free_units : trailer_of(chunk)->free_units;
    give_back_chunk(chunk, free_units);
    chunk = next;
  }
  LargeBlock* large = pool.large;
  while (large != nullptr) {
    LargeBlock* next = large->next;
    std::free(large);
    large = next;
  }
  pool = PoolState{};
  ++generation;
}

bool pool_released_since(uint64_t& seen) {
  if (seen == generation) return false;
  seen = generation;
  return true;
}

size_t pool_bytes() { return pool.bytes; }

size_t pool_tally(int tag) { return tag >= 0 && tag < kPoolTags ? pool.tally[tag] : 0; }

void* pool_memdup(const void* source, size_t length, size_t size, int tag) {
  void* block = pool_alloc(size, tag);
  // Never copy more than the block holds.
  if (length > size) length = size;
  if (source != nullptr && length > 0) std::memcpy(block, source, length);
  pool.tally[kPoolCopyTag] += length;
  return block;
}

char* pool_strdup(const char* text) {
  size_t length = std::strlen(text);
  return static_cast<char*>(pool_memdup(text, length, length + 1, kPoolStrdupTag));
}

namespace {

char* pool_concat(const char* const* parts, int count) {
  size_t total = 1;
  for (int i = 0; i < count; i++) total += std::strlen(parts[i]);
  char* text = static_cast<char*>(pool_alloc(total, 0));
  char* end = text;
  for (int i = 0; i < count; i++) {
    size_t length = std::strlen(parts[i]);
    std::memcpy(end, parts[i], length);
    end += length;
  }
  return text;  // the terminating NUL is already there: pool memory is zero
}

}  // namespace

char* pool_strcat2(const char* a, const char* b) {
  const char* parts[] = {a, b};
  return pool_concat(parts, 2);
}

char* pool_strcat3(const char* a, const char* b, const char* c) {
  const char* parts[] = {a, b, c};
  return pool_concat(parts, 3);
}

char* pool_strcat4(const char* a, const char* b, const char* c, const char* d) {
  const char* parts[] = {a, b, c, d};
  return pool_concat(parts, 4);
}

// ---- heap ----

void* xmalloc(size_t size) {
  // calloc may answer null for 0 bytes; a caller still gets a valid block.
  void* block = std::calloc(1, size == 0 ? 4 : size);
  if (block == nullptr) shared_out_of_memory(size);
  heap_held += static_cast<int64_t>(size);
  return block;
}

char* xstrdup(const char* text) {
  size_t length = std::strlen(text);
  char* copy = static_cast<char*>(xmalloc(length + 1));
  std::memcpy(copy, text, length);
  return copy;
}

void* xrealloc(void* block, size_t size, size_t old_size) {
  // realloc with 0 bytes may free the block and answer null; keep one byte.
  void* resized = std::realloc(block, size == 0 ? 1 : size);
  if (resized == nullptr) shared_out_of_memory(size);
  heap_held += static_cast<int64_t>(size) - static_cast<int64_t>(old_size);
  return resized;
}

void xfree(void* block, size_t size) {
  std::free(block);
  heap_held -= static_cast<int64_t>(size);
}

int64_t heap_bytes() { return heap_held; }

#if defined(VELMOR_VARIANT_NOLK)
void out_of_memory(size_t size) {
  // No "velmor: " marker: this line must reach the user however the
  // message switches stand, and the process ends through abort.
  FILE* stream = glbMsgFile != nullptr ? glbMsgFile : stderr;
  std::fprintf(stream, "Fatal error - Out of memory while allocating %zu bytes\n\n", size);
  std::fflush(stream);
  std::fclose(stream);
  std::abort();
}
#endif

// ---- pool lists ----

namespace {

PoolNode* new_node(ListValue value) {
  PoolNode* node = static_cast<PoolNode*>(pool_alloc(sizeof(PoolNode), kPoolListTag));
  node->value = value;
  return node;
}

PoolList* new_header() { return static_cast<PoolList*>(pool_alloc(sizeof(PoolList), kPoolListTag)); }

}  // namespace

PoolList* lst_push_front(ListValue value, PoolList* header) {
  PoolNode* node = new_node(value);
  if (header == nullptr) header = new_header();
  node->next = header->first;
  header->first = node;
  if (header->last == nullptr) header->last = node;
  return header;
}

PoolList* lst_append(PoolList* header, ListValue value) {
  PoolNode* node = new_node(value);
  if (header == nullptr) header = new_header();
  if (header->first == nullptr) {
    header->first = node;
  } else {
    header->last->next = node;
  }
  header->last = node;
  return header;
}

PoolList* lst_insert_before(PoolList* header, PoolNode* node, ListValue value) {
  if (header == nullptr || node == nullptr) return lst_append(header, value);
  if (header->first == node) return lst_push_front(value, header);
  for (PoolNode* previous = header->first; previous != nullptr; previous = previous->next) {
    if (previous->next == node) {
      PoolNode* fresh = new_node(value);
      fresh->next = node;
      previous->next = fresh;
      return header;
    }
  }
  return lst_append(header, value);
}

int lst_count(const PoolList* header) {
  if (header == nullptr) return 0;
  int count = 0;
  for (const PoolNode* node = header->first; node != nullptr; node = node->next) count++;
  return count;
}

PoolList* lst_concat(PoolList* first, PoolList* second) {
  if (first == nullptr) return second;
  if (second == nullptr || second->first == nullptr) return first;
  if (first->first == nullptr) {
    first->first = second->first;
  } else {
    first->last->next = second->first;
  }
  first->last = second->last;
  return first;
}

void lst_unlink_after(PoolList* header, PoolNode* previous) {
  if (header == nullptr || header->first == nullptr || previous == nullptr) return;
  PoolNode* victim = previous->next;
  if (victim == nullptr) return;
  previous->next = victim->next;
  if (header->last == victim) header->last = previous;
}

void lst_unlink_after(PoolList* header, const PoolList* previous) {
  if (header == nullptr || header->first == nullptr || previous != header) return;
  PoolNode* victim = header->first;
  header->first = victim->next;
  if (header->last == victim) header->last = header->first;  // null when it was the only node
}

bool int_in_list(intptr_t value, const intptr_t* array) {
  if (array == nullptr) return false;
  for (; *array != 0; array++)
    if (*array == value) return true;
  return false;
}

bool lst_member(ListValue value, const PoolList* header) {
  if (header == nullptr) return false;
  for (const PoolNode* node = header->first; node != nullptr; node = node->next)
    if (node->value.kind == value.kind && node->value.num == value.num) return true;
  return false;
}

PoolList* lst_copy_header(const PoolList* header) {
  if (header == nullptr) return nullptr;
  PoolList* copy = new_header();
  *copy = *header;
  return copy;
}

char* lst_join_path(const PoolList* header) {
  size_t total = 1;
  if (header != nullptr)
    for (const PoolNode* node = header->first; node != nullptr; node = node->next) {
      const char* text = node->value.as<const char>();
      total += (text != nullptr ? std::strlen(text) : 0) + 1;
    }
  char* path = static_cast<char*>(pool_alloc(total, 0));
  char* end = path;
  if (header != nullptr)
    for (const PoolNode* node = header->first; node != nullptr; node = node->next) {
      const char* text = node->value.as<const char>();
      size_t length = text != nullptr ? std::strlen(text) : 0;
      std::memcpy(end, text != nullptr ? text : "", length);
      end += length;
      *end++ = '/';
    }
  return path;  // the terminating NUL is already there: pool memory is zero
}

bool str_in_list(const char* text, const char* const* array) {
  if (text == nullptr || array == nullptr) return false;
  for (; *array != nullptr; array++)
    if (std::strcmp(*array, text) == 0) return true;
  return false;
}
