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
// Zeroed without a pass of our own: chunks are mapped from the kernel,
// which hands out zeroed pages as they are first touched, and released
// chunks are kept for the next compilation after clearing only the part
// their blocks took (the rest was never written). Clearing every fresh chunk
// in full cost a pass over memory the kernel had just cleared, and for the
// last chunk of a compilation, touched pages that nothing else would have
// touched.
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

// Chunks lie in spans of memory mapped on 2 MB boundaries and offered to
// the kernel for huge pages. Both analyzers write tens to hundreds of
// megabytes of fresh pool memory in a large run; in 4 KB pages every first
// touch of a page was a page fault (a third of a large C/C++ compilation),
// and the processor's page walks for the records spread over that memory
// cost the Java analyzer a tenth of its time. Where the kernel gives no huge
// pages the advice is ignored and nothing else changes. A C/C++ chunk
// (4,000,000 bytes) has a span of two huge pages to itself; Java chunks
// (400,000 bytes) are carved five to a span of one huge page, each on a page
// boundary of its own so that it can be given back alone.
constexpr size_t page_bytes = 4096;
constexpr size_t huge_page_bytes = size_t{2} << 20;

// What a chunk keeps beyond its pool_chunk_bytes, in the rest of its stride:
// the free mark it was left with, so that a release clears only the units
// its blocks took.
struct ChunkTrailer {
  size_t free_units;
};

constexpr size_t round_up(size_t n, size_t to) { return (n + to - 1) / to * to; }
constexpr size_t least_stride = round_up(pool_chunk_bytes + sizeof(ChunkTrailer), page_bytes);
constexpr size_t span_bytes = round_up(least_stride, huge_page_bytes);
constexpr size_t chunks_per_span = span_bytes / least_stride;
// The distance from one chunk to the next in a span; the whole span when it
// holds one chunk.
constexpr size_t chunk_stride = span_bytes / chunks_per_span / page_bytes * page_bytes;
static_assert(chunk_stride >= least_stride, "a chunk and its trailer fit its stride");
static_assert(kSharedVariant != SharedVariant::Java || chunks_per_span == 5, "five Java chunks to a huge page");
// The bytes a chunk adds to pool_bytes(): what the process holds for it.
// The Java analyzer's memory report counts what its chunks serve.
constexpr size_t chunk_counted_bytes = kSharedVariant == SharedVariant::Java ? pool_chunk_bytes : chunk_stride;

ChunkTrailer* trailer_of(PoolChunk* chunk) {
  return reinterpret_cast<ChunkTrailer*>(reinterpret_cast<unsigned char*>(chunk) + pool_chunk_bytes);
}

// Released chunks, cleared, kept for the next compilation of the run (a
// command file or several source files): mapping them anew would make the
// kernel clear them again page by page. A few dozen cover the largest
// compilations seen; beyond that they go back to the system.
constexpr int max_spare_chunks = 32;
PoolChunk* spare_chunks = nullptr;
int spare_count = 0;

// The chunks of the newest span not handed out yet.
unsigned char* span_next = nullptr;
size_t span_left = 0;

// `bytes` (a multiple of a huge page) of zeroed memory on a 2 MB boundary,
// offered for huge pages; `request` is the size the out-of-memory stop names.
void* map_huge(size_t bytes, size_t request) {
  // Map a huge page more and trim both ends to a 2 MB boundary.
  size_t mapped = bytes + huge_page_bytes;
  void* memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) pool_out_of_memory(request);
  uintptr_t start = reinterpret_cast<uintptr_t>(memory);
  uintptr_t aligned = (start + huge_page_bytes - 1) & ~(uintptr_t{huge_page_bytes} - 1);
  if (aligned > start) munmap(memory, aligned - start);
  size_t tail = start + mapped - (aligned + bytes);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void map_span(size_t request) {
  span_next = static_cast<unsigned char*>(map_huge(span_bytes, request));
  span_left = chunks_per_span;
}

void* zeroed_chunk(size_t size) {
  if (spare_chunks != nullptr) {
    PoolChunk* chunk = spare_chunks;
    spare_chunks = chunk->next;
    chunk->next = nullptr;  // the link was the only word the spare list wrote
    --spare_count;
    return chunk;
  }
  if (span_left == 0) map_span(size);
  void* chunk = span_next;
  span_next += chunk_stride;
  --span_left;
  return chunk;
}

// A chunk whose bytes [from, to) were written: cleared there and kept, or
// given back.
void give_back_chunk(PoolChunk* chunk, size_t from, size_t to) {
  if (spare_count < max_spare_chunks) {
    unsigned char* base = reinterpret_cast<unsigned char*>(chunk);
    std::memset(base + from, 0, to - from);
    trailer_of(chunk)->free_units = 0;
    chunk->next = spare_chunks;
    spare_chunks = chunk;
    ++spare_count;
    return;
  }
  munmap(chunk, chunk_stride);
}

void take_chunk(size_t size) {
  PoolChunk* chunk = static_cast<PoolChunk*>(zeroed_chunk(size));
  if (pool.last != nullptr) {
    trailer_of(pool.last)->free_units = pool.free_units;
    pool.last->next = chunk;
  } else {
    pool.first = chunk;
  }
  pool.last = chunk;
  pool.free_units = fresh_free_units;
  pool.bytes += chunk_counted_bytes;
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
    size_t free_units = chunk == pool.last ? pool.free_units : trailer_of(chunk)->free_units;
    give_back_chunk(chunk, free_units * unit_bytes, pool_chunk_bytes);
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

void* pool_borrow_chunk() { return zeroed_chunk(pool_chunk_bytes); }

void* table_memory(size_t bytes) {
  if (bytes >= huge_page_bytes) return map_huge(round_up(bytes, huge_page_bytes), bytes);
  void* memory = std::calloc(1, bytes == 0 ? 1 : bytes);
  if (memory == nullptr) pool_out_of_memory(bytes);
  return memory;
}

void table_memory_free(void* memory, size_t bytes) {
  if (bytes >= huge_page_bytes)
    munmap(memory, round_up(bytes, huge_page_bytes));
  else
    std::free(memory);
}

void pool_return_chunk(void* chunk, size_t used) {
  give_back_chunk(static_cast<PoolChunk*>(chunk), 0, used < pool_chunk_bytes ? used : pool_chunk_bytes);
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
