// Memory of the C/C++ analyzer: the compilation pool, the heap wrappers and
// the pool lists.
//
// Everything that belongs to one compilation (symbol-table records,
// expression descriptors, token texts, lists) comes from the compilation
// pool: large zeroed chunks carved from the top downwards, never freed block
// by block, released wholesale when the next source file starts. What
// outlives a compilation (file records, invocation vectors, read buffers)
// comes from the heap through the x* wrappers. Every allocation failure is
// fatal: out_of_memory reports it and aborts, so no caller checks for null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// ---- compilation pool ----

// Zeroed pool memory of `size` bytes, rounded up to 8-byte units. A request
// larger than a fresh chunk can serve (pool_max_request) gets a heap block of
// its own, released with the chunks. A size of 0, or one the heap cannot
// give, ends the process through out_of_memory.
void* pool_alloc(size_t size);
// Frees every chunk; the next pool_alloc starts a fresh chunk.
void pool_release();
// Whether the pool was released since `seen` was last brought up to date (it
// is brought up to date): the test a cache of pool records makes before use,
// since what it holds is gone with the release.
bool pool_released_since(uint64_t& seen);
// Bytes the pool holds from the heap now (chunks and large blocks).
size_t pool_bytes();
// `size` bytes of pool memory whose first `length` bytes (at most `size`) are
// copied from `source`.
void* pool_memdup(const void* source, size_t length, size_t size);
char* pool_strdup(const char* text);
char* pool_strcat2(const char* a, const char* b);
char* pool_strcat3(const char* a, const char* b, const char* c);
char* pool_strcat4(const char* a, const char* b, const char* c, const char* d);

// The largest request a chunk serves: a 4,000,000-byte chunk less its link
// unit and its reserved top unit.
constexpr size_t pool_chunk_bytes = 4000000;
constexpr size_t pool_max_request = 3999984;

// ---- heap ----

void* xmalloc(size_t size);                 // zeroed
char* xstrdup(const char* text);
void* xrealloc(void* block, size_t size);   // null block: fresh; growth not cleared
void xfree(void* block);

// Writes the out-of-memory line to the message stream, closes it and aborts.
[[noreturn]] void out_of_memory(size_t size);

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

// Whether `value` occurs in the zero-terminated array `array`.
bool int_in_list(intptr_t value, const intptr_t* array);
