// Memory of the analyzers: the pool, the heap wrappers and the pool lists.
//
// Everything that belongs to one compilation (symbol-table records,
// expression descriptors, token texts, lists) comes from the compilation
// pool: large zeroed chunks carved from the top downwards, never freed block
// by block, released wholesale when the next source file starts. What
// outlives a compilation (file records, invocation vectors, read buffers)
// comes from the heap through the x* wrappers. Every allocation failure is
// fatal: the program's out-of-memory stop (installed through
// shared_set_out_of_memory) reports it and ends the run, so no caller checks
// for null.
//
// The two analyzers share this code with different figures: the C/C++
// analyzer's chunks are 4,000,000 bytes; the Java analyzer keeps one pool for
// the whole process in 400,000-byte chunks. In both a request too large for a
// chunk gets a heap block of its own. Every allocation names a tag (0-15) whose byte tally the Java
// analyzer's memory report prints; the C/C++ calls leave it at 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// ---- compilation pool ----

constexpr int kPoolTags = 16;
// The tally that pool_memdup adds its copied length to.
constexpr int kPoolCopyTag = 13;
constexpr int kPoolStrdupTag = 14;
constexpr int kPoolListTag = 15;

// Zeroed pool memory of `size` bytes, rounded up to 8-byte units. A request
// larger than a fresh chunk can serve (pool_max_request) gets a heap block of
// its own, outside the chunk list, released with the chunks. A size of 0, or
// one the heap cannot give, ends the process through the out-of-memory stop.
#if defined(VELMOR_VARIANT_JAVA)
void* pool_alloc(size_t size, int tag);
#else
void* pool_alloc(size_t size, int tag = 0);
#endif
// Frees every chunk; the next pool_alloc starts a fresh chunk.
void pool_release();
// A zeroed chunk of pool_chunk_bytes from the memory the pool's chunks come
// from, outside the pool, for a store that gives its chunks back on a
// schedule of its own; and its return, of which the first `used` bytes were
// written. A returned chunk serves a later chunk of the pool (or a later
// borrow), so memory one part of the run gives up serves the next.
void* pool_borrow_chunk();
void pool_return_chunk(void* chunk, size_t used);
// Zeroed memory of `bytes` for a large table of the process (an open hash
// table of a million slots, probed at random): from one huge page on, mapped
// on its own and offered for huge pages, so that a probe takes no page walk
// of its own; smaller, from the heap. Freed with its size.
void* table_memory(size_t bytes);
void table_memory_free(void* memory, size_t bytes);
// Whether the pool was released since `seen` was last brought up to date (it
// is brought up to date): the test a cache of pool records makes before use,
// since what it holds is gone with the release.
bool pool_released_since(uint64_t& seen);
// Bytes the pool holds from the heap now (chunks and large blocks).
size_t pool_bytes();
// The bytes that tag `tag` has taken (rounded sizes; tag 13 also counts what
// pool_memdup copied). Cleared by pool_release.
size_t pool_tally(int tag);
// `size` bytes of pool memory whose first `length` bytes (at most `size`) are
// copied from `source`.
#if defined(VELMOR_VARIANT_JAVA)
void* pool_memdup(const void* source, size_t length, size_t size, int tag);
#else
void* pool_memdup(const void* source, size_t length, size_t size, int tag = 0);
#endif
char* pool_strdup(const char* text);
char* pool_strcat2(const char* a, const char* b);
char* pool_strcat3(const char* a, const char* b, const char* c);
char* pool_strcat4(const char* a, const char* b, const char* c, const char* d);

// The largest request a chunk serves: a chunk less its link unit and its
// reserved top unit.
#if defined(VELMOR_VARIANT_JAVA)
constexpr size_t pool_chunk_bytes = 400000;
#else
constexpr size_t pool_chunk_bytes = 4000000;
#endif
constexpr size_t pool_max_request = pool_chunk_bytes - 16;

// ---- heap ----

// The heap wrappers keep a count of the bytes they hold for the Java
// analyzer's memory report: the callers that state the old size to
// xrealloc and the size to xfree keep it exact (the C/C++ analyzer states
// none and never prints it).
void* xmalloc(size_t size);                 // zeroed
char* xstrdup(const char* text);
// Null block: fresh; growth not cleared.
void* xrealloc(void* block, size_t size, size_t old_size = 0);
void xfree(void* block, size_t size = 0);
// Bytes allocated through the wrappers and not released.
int64_t heap_bytes();

#if defined(VELMOR_VARIANT_NOLK)
// The C/C++ analyzer's out-of-memory stop: writes its line to the message
// stream, closes it and aborts.
[[noreturn]] void out_of_memory(size_t size);
#endif

// ---- pool lists ----

// The value of a list node: a pointer (texts, definitions, scopes) or a
// number (control-flow node numbers). A list holds values of one sort; the
// accessors answer null or 0 for the other sort rather than reinterpreting.
struct ListValue {
  enum class Kind : uint8_t { none, pointer, number };
  Kind kind = Kind::none;
  union {
    void* ptr;
    intptr_t num;
  };

  ListValue() : num(0) {}
  ListValue(std::nullptr_t) : kind(Kind::pointer), ptr(nullptr) {}
  template <class T>
  ListValue(T* p) : kind(Kind::pointer), ptr(const_cast<void*>(static_cast<const void*>(p))) {}
  template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
  ListValue(T n) : kind(Kind::number), num(static_cast<intptr_t>(n)) {}

  void* pointer() const { return kind == Kind::pointer ? ptr : nullptr; }
  template <class T>
  T* as() const { return static_cast<T*>(pointer()); }
  intptr_t number() const { return kind == Kind::number ? num : 0; }
};

struct PoolNode {
  PoolNode* next;
  ListValue value;
};

// A header with both links null is an empty list.
struct PoolList {
  PoolNode* first;
  PoolNode* last;
};

// Each of these allocates from the pool; a null header makes a new list.
PoolList* lst_push_front(ListValue value, PoolList* header);
PoolList* lst_append(PoolList* header, ListValue value);
// Inserts in front of `node`; appends when `node` is null or not in the list.
PoolList* lst_insert_before(PoolList* header, PoolNode* node, ListValue value);
int lst_count(const PoolList* header);
// Hangs the nodes of `second` behind those of `first` (shared, not copied).
PoolList* lst_concat(PoolList* first, PoolList* second);
// Unlinks the node after `previous`, keeping `last` right.
void lst_unlink_after(PoolList* header, PoolNode* previous);
// Passing the header itself as `previous` stands for the place before the
// first node: the first node is unlinked.
void lst_unlink_after(PoolList* header, const PoolList* previous);

// Whether some node holds `value` (same sort and same value).
bool lst_member(ListValue value, const PoolList* header);
// A new header on the same nodes (null for null).
PoolList* lst_copy_header(const PoolList* header);
// The texts of the list, each followed by "/", as one pool string (tag 0);
// "" for a null list.
char* lst_join_path(const PoolList* header);

// Whether `value` occurs in the zero-terminated array `array`.
bool int_in_list(intptr_t value, const intptr_t* array);
// Whether `text` equals one of the texts of the null-terminated array `array`.
bool str_in_list(const char* text, const char* const* array);
