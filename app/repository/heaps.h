// The repository's three heaps and the fatal allocation wrappers.
//
// Entity records, strings and list cells each come from a heap of their own
// that grows by large zeroed blocks. Word 0 of every block links to the next
// block of its heap's chain; memory is carved from the top of the current block
// downwards, so word 0 is never handed out and the newest allocation lies
// lowest. Blocks are given back only all at once (ResetHeaps), except that the
// list heap can be rolled back to a single mark. Project files save the chains
// block by block, which is why each heap keeps one chain and a heap tag.
//
// No allocation failure reaches a caller: every one ends the program with
// "Memory overflow (%s) allocating %d bytes" (or "Memory overflow (1)" for the
// Mem family) under the caption "Velmor: Fatal Error".
#pragma once

#include <cstddef>
#include <cstdint>

struct ElistNode;
struct PairNode;

struct HeapDescriptor {
  uint64_t* firstBlock;    // head of the block chain, NULL when empty
  uint64_t* currentBlock;  // the block being carved (the last of the chain)
  void* freeList;          // string heap: data of the first free chunk; list heap: first free cell
  uint64_t wordsLeft;      // 8-byte words of the current block not yet handed out
  uint64_t blockSize;      // bytes per block
  uint64_t heapTag;        // written into project files
  uint64_t allocations;
  uint64_t frees;          // entity and string heaps
  uint64_t blocks;
  uint64_t amountUsed;     // entity: bytes rounded to words; string: bytes asked; list: words
  uint64_t amountFreed;    // string heap: bytes of freed strings
};

constexpr uint64_t kEntityBlockBytes = 160000;
constexpr uint64_t kStringBlockBytes = 2000000;
constexpr uint64_t kListBlockBytes = 1000000;
constexpr uint64_t kEntityHeapTag = 0xcc000003;
constexpr uint64_t kStringHeapTag = 0xcc000004;
constexpr uint64_t kListHeapTag = 0xcc000005;
constexpr size_t kMkEntityLimit = 159992;
constexpr size_t kMkStringLimit = 1999984;

// The single list-heap mark: a saved copy of the list heap's descriptor.
struct ListHeapMark {
  bool set;
  HeapDescriptor saved;
  // Set when the mark was ended because the repository's own lists took
  // list memory after it (see ListHeapNoteLink); cleared by the next mark
  // and by the release that reports it.
  bool ended;
};

// System memory through the fatal wrappers; give it back with free/MemFree.
void* MkAlloc(size_t size);
void* MkRealloc(void* p, size_t size);
void* MemAlloc(size_t size);
char* MemStrDup(const char* s);
void* MemRealloc(void* p, size_t size);
void MemFree(void* p);

// Zeroed memory of 1 to 159,992 bytes from the entity heap.
void* MkEntity(size_t size);
void FreeEntity();

// Data of a string-heap chunk of at least `size` bytes (1 to 1,999,984); its
// first word is zero.
char* MkString(size_t size);
void FreeString(char* s);
char* MkStringCopy(const char* s);
// s, a blank, then t; may move s (use the result in its place); NULL when the
// grown chunk would exceed the string-heap limit, with s unchanged.
char* MkStringAppend(char* s, const char* t);
// The chunk's size in words, its size word included.
uint64_t StringChunkWords(const char* s);
// The free chunk after a free chunk, following the link in its first data word.
char* StringFreeNext(const char* s);

ElistNode* MkList();
PairNode* MkPair();
void FreeList(ElistNode* cell);

// Sets the list-heap mark; the mark point, plus 1 when an earlier mark was replaced.
uint64_t MarkListHeap();
// Rolls the list heap back to the mark; the mark point, or 0 without a mark.
uint64_t ReleaseListHeap();
// True when p lies in list memory carved after the mark: what a release
// would give back.
bool ListHeapCarvedAfterMark(uintptr_t p);
// A word that a release keeps (a record's field, a list made before the
// mark, a global) is about to point at `value`. When value lies in memory
// the release would give back, the mark ends: the release then frees
// nothing, so that no list the repository keeps loses its cells.
void ListHeapNoteLink(const void* word, uintptr_t value);
// Ends the mark without releasing anything (for changes that would be hard
// to follow link by link, such as a whole load).
void EndListHeapMark();
void ResetHeaps();
// "{{ListSpace %d} {Entities %d} {StringSpace %d}}" in a static buffer.
const char* HeapStats();

// Obtains a zeroed block, chains it behind the heap's current block and makes
// it current (the words-left count becomes the block's word count); fatal on
// failure with `operation` and `asked` in the message.
void HeapAppendBlock(HeapDescriptor& heap, const char* operation, size_t asked);
// Chains a block of the heap's size (from HeapObtainBlock, filled by a
// project restore) behind the current block and makes it current, with no
// words left; the caller sets the words-left count.
void HeapAdoptBlock(HeapDescriptor& heap, uint64_t* block);
// Where blocks come from: arenas of block memory, and the blocks given back
// before a reset, kept by size for reuse (blocks.cpp).
struct BlockSource {
  void* arenas;  // newest first, chained through their first bytes
  char* cursor;  // next unused byte of the newest arena
  char* end;
  struct FreeBlocks {
    size_t bytes;
    uint64_t* first;  // chained through word 0
  } free[4];
};

// Block memory (blocks.cpp): a zeroed block or NULL; a block given back; all
// blocks given back at once, when every heap is empty.
uint64_t* HeapObtainBlock(size_t bytes);
void HeapReturnBlock(uint64_t* block, size_t bytes);
void HeapReturnAllBlocks();
// Maps at least `bytes` of zeroed memory on a 2 MB boundary with transparent
// huge pages asked for, so that one page fault serves 2 MB; NULL when the
// system refuses. For memory that is filled at once and given back whole.
char* HeapMapHugeAligned(size_t bytes);

// The block that follows `block` in its chain.
uint64_t* HeapBlockNext(const uint64_t* block);
// True when p lies inside one of the heap's blocks.
bool HeapOwns(const HeapDescriptor& heap, const void* p);
