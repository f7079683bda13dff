// The three heaps: first blocks, block boundaries, best fit in the string
// heap, string appends, the list-heap mark, statistics and fatal sizes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "repo_fixture.h"

namespace {

// Pins down how the entity, string and list heaps hand out memory. A heap carves from the top of
// its current block towards the bottom, wordsLeft counts what remains, and word 0 of a block links
// to the next one, so a request must leave at least that word. Strings and list cells can also
// come from free lists. The heap descriptors are global, so the allocation tables call ResetHeaps
// before a row. Later tests cover the list-heap mark and release, the statistics, fatal sizes and
// the reuse of returned blocks.
uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Sizes are listed from the head of the free list, so the most recently freed chunk comes first,
// and they include the size word.
std::vector<uint64_t> freeChunkSizes() {
  std::vector<uint64_t> sizes;
  for (char* d = static_cast<char*>(vdsStringHeap.freeList); d; d = StringFreeNext(d))
    sizes.push_back(StringChunkWords(d));
  return sizes;
}

// A string-heap chunk of exactly `words` words (size word included).
char* chunkOfWords(uint64_t words) { return MkString(8 * (words - 1)); }

}  // namespace

using HeapsTest = EmptyHeaps;

TEST_F(HeapsTest, FirstAllocationOpensTheFirstBlock) {
  struct Case {
    const char* heap;
    HeapDescriptor* descriptor;
    std::function<void*()> allocate;
    uint64_t wordsPerBlock;
    uint64_t wordsTaken;   // words below the block top, size word included
    uint64_t dataOffset;   // words from the carved start to the address handed out
    uint64_t amountUsed;
  };
  // Sizes round up to 8-byte words: 13 bytes take 2 words, and a 10-byte string takes 2 data words
  // plus its size word, 3 in all. amountUsed has a different unit in each heap: rounded bytes for
  // entities, requested bytes for strings, words for the list heap.
  const Case cases[] = {
      {"entity", &vdsEntityHeap, [] { return MkEntity(112); }, 20000, 14, 0, 112},
      {"entity, rounded", &vdsEntityHeap, [] { return MkEntity(13); }, 20000, 2, 0, 16},
      {"string", &vdsStringHeap, [] { return static_cast<void*>(MkString(10)); }, 250000, 3, 1, 10},
      {"list cell", &vdsListHeap, [] { return static_cast<void*>(MkList()); }, 125000, 2, 0, 2},
      {"pair cell", &vdsListHeap, [] { return static_cast<void*>(MkPair()); }, 125000, 3, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heap);
    ResetHeaps();
    HeapDescriptor& h = *c.descriptor;
    EXPECT_EQ(h.wordsLeft, 0u);
    EXPECT_EQ(h.firstBlock, nullptr);
    void* p = c.allocate();
    EXPECT_EQ(h.blocks, 1u);
    EXPECT_EQ(h.firstBlock, h.currentBlock);
    EXPECT_EQ(h.wordsLeft, c.wordsPerBlock - c.wordsTaken);
    EXPECT_EQ(addr(p), addr(h.currentBlock + h.wordsLeft + c.dataOffset));
    EXPECT_EQ(h.allocations, 1u);
    EXPECT_EQ(h.amountUsed, c.amountUsed);
    EXPECT_EQ(HeapBlockNext(h.firstBlock), nullptr);
  }
}

TEST_F(HeapsTest, RequestThatExactlyFillsTheRestOpensANewBlock) {
  struct Case {
    const char* name;
    HeapDescriptor* descriptor;
    std::function<void()> fill;     // leaves a known number of words
    std::function<void*()> request;
    bool newBlock;
  };
  auto lists = [](int n) { for (int i = 0; i < n; ++i) MkList(); };
  auto pairs = [](int n) { for (int i = 0; i < n; ++i) MkPair(); };
  // The fills leave counted remainders: 62499 cells of 2 words leave 125000 - 124998 = 2, and
  // 41665 pairs of 3 words plus one cell leave 3. A request fits only when it is smaller than the
  // remainder, so with 3 words left a cell fits and a pair does not. The largest entity, 19999
  // words, leaves just the link word.
  const Case cases[] = {
      {"entity: 14 words left, 14 asked", &vdsEntityHeap, [] { MkEntity(8 * 19986); }, [] { return MkEntity(112); }, true},
      {"entity: 15 words left, 14 asked", &vdsEntityHeap, [] { MkEntity(8 * 19985); }, [] { return MkEntity(112); }, false},
      {"entity: the largest request, then one word", &vdsEntityHeap, [] { MkEntity(kMkEntityLimit); },
       [] { return MkEntity(8); }, true},
      {"string: 10 words left, 10 needed", &vdsStringHeap, [] { chunkOfWords(249990); },
       [] { return static_cast<void*>(chunkOfWords(10)); }, true},
      {"string: 10 words left, 9 needed", &vdsStringHeap, [] { chunkOfWords(249990); },
       [] { return static_cast<void*>(chunkOfWords(9)); }, false},
      {"list: 2 words left, a cell", &vdsListHeap, [&] { lists(62499); },
       [] { return static_cast<void*>(MkList()); }, true},
      {"list: 3 words left, a cell", &vdsListHeap, [&] { pairs(41665); MkList(); },
       [] { return static_cast<void*>(MkList()); }, false},
      {"list: 3 words left, a pair", &vdsListHeap, [&] { pairs(41665); MkList(); },
       [] { return static_cast<void*>(MkPair()); }, true},
      {"list: 4 words left, a pair", &vdsListHeap, [&] { lists(62498); },
       [] { return static_cast<void*>(MkPair()); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetHeaps();
    c.fill();
    HeapDescriptor& h = *c.descriptor;
    ASSERT_EQ(h.blocks, 1u);
    uint64_t* before = h.currentBlock;
    void* p = c.request();
    EXPECT_EQ(h.blocks, c.newBlock ? 2u : 1u);
    EXPECT_EQ(h.currentBlock != before, c.newBlock);
    if (c.newBlock) {
      EXPECT_EQ(HeapBlockNext(before), h.currentBlock);
    }
    // Word 0, the chain link, is never handed out.
    EXPECT_GT(addr(p), addr(h.currentBlock));
  }
}

TEST_F(HeapsTest, AbandonedStringBlockRestBecomesAFreeChunkOnlyWhenLargerThanTwoWords) {
  struct Case {
    uint64_t wordsLeft;
    std::vector<uint64_t> freeAfter;
  };
  // Word 0 stays the link, so 3 words left give a chunk of 2 and 10 give 9. With 2 left the chunk
  // would be a size word with no data.
  const Case cases[] = {{1, {}}, {2, {}}, {3, {2}}, {10, {9}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wordsLeft);
    ResetHeaps();
    chunkOfWords(250000 - c.wordsLeft);
    ASSERT_EQ(vdsStringHeap.wordsLeft, c.wordsLeft);
    uint64_t* abandoned = vdsStringHeap.currentBlock;
    chunkOfWords(c.wordsLeft + 1);
    EXPECT_EQ(vdsStringHeap.blocks, 2u);
    EXPECT_EQ(freeChunkSizes(), c.freeAfter);
    // The rest's size word sits at word 1 of the abandoned block.
    if (!c.freeAfter.empty()) {
      EXPECT_EQ(addr(vdsStringHeap.freeList), addr(abandoned + 2));
    }
  }
}

TEST_F(HeapsTest, MkStringTakesTheBestFitAndSplitsOnlyLargeRests) {
  struct Case {
    const char* name;
    std::vector<uint64_t> freeChunks;  // head of the free list first
    uint64_t need;                     // words including the size word
    int chosen;                        // index into freeChunks, -1 for a carve from the block
    bool split;
    std::vector<uint64_t> freeAfter;
  };
  // A rest is the chunk size minus the need. In the first row 11, 7 and 6 leave 5, 1 and 0 for a
  // need of 6, and 7 is taken because a rest of 1 already ends the walk, before the exact fit is
  // seen. A rest of 3 or more is split off as a free chunk; 2 or less goes out with the string.
  const Case cases[] = {
      {"rests 5, 1, 0: the walk stops at 1", {11, 7, 6}, 6, 1, false, {11, 6}},
      {"rests 7, 4: the second is split", {13, 10}, 6, 1, true, {13, 4}},
      {"rest 2 goes out whole", {8}, 6, 0, false, {}},
      {"rest 3 is split", {9}, 6, 0, true, {3}},
      {"rest 2 beats later larger rests", {10, 8, 12}, 6, 1, false, {10, 12}},
      {"exact fit", {12, 6}, 6, 1, false, {12}},
      {"nothing fits", {4, 5}, 6, -1, false, {4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetHeaps();
    std::vector<char*> chunks;
    for (uint64_t words : c.freeChunks) chunks.push_back(chunkOfWords(words));
    // FreeString links at the head, so freeing in reverse order leaves the free list in the order
    // of the row.
    for (auto it = chunks.rbegin(); it != chunks.rend(); ++it) FreeString(*it);
    ASSERT_EQ(freeChunkSizes(), c.freeChunks);

    uint64_t wordsLeft = vdsStringHeap.wordsLeft;
    char* s = chunkOfWords(c.need);
    EXPECT_EQ(freeChunkSizes(), c.freeAfter);
    uint64_t firstWord;
    std::memcpy(&firstWord, s, sizeof firstWord);
    EXPECT_EQ(firstWord, 0u);
    if (c.chosen < 0) {
      EXPECT_EQ(vdsStringHeap.wordsLeft, wordsLeft - c.need);
      continue;
    }
    char* chosen = chunks[size_t(c.chosen)];
    // For chunks of 13 and 10 and a need of 6 the second is chosen with a rest of 4, so the string
    // starts 32 bytes above it and the free part keeps its address.
    uint64_t rest = c.freeChunks[size_t(c.chosen)] - c.need;
    if (c.split) {
      // The lower part stays free; the upper `need` words are handed out.
      EXPECT_EQ(addr(s), addr(chosen) + 8 * rest);
      EXPECT_EQ(StringChunkWords(s), c.need);
      EXPECT_EQ(StringChunkWords(chosen), rest);
    } else {
      EXPECT_EQ(s, chosen);
      EXPECT_EQ(StringChunkWords(s), c.freeChunks[size_t(c.chosen)]);
    }
    EXPECT_EQ(vdsStringHeap.wordsLeft, wordsLeft);
  }
}

TEST_F(HeapsTest, MkStringAppendInPlaceOrMoved) {
  struct Case {
    const char* first;   // NULL: no first string
    size_t firstBytes;   // chunk request for the first string
    const char* second;
    bool inPlace;
    const char* result;
  };
  const Case cases[] = {
      {"abc", 4, "de", true, "abc de"},       // 7 bytes fit the 8 of one data word
      {"abc", 4, "", true, "abc "},
      {"abc", 4, "defg", false, "abc defg"},  // 9 bytes do not
      {"ab", 20, "0123456789", true, "ab 0123456789"},
      {nullptr, 0, "xyz", false, "xyz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    ResetHeaps();
    char* s = nullptr;
    if (c.first) {
      s = MkString(c.firstBytes);
      std::strcpy(s, c.first);
    }
    uint64_t used = vdsStringHeap.amountUsed;
    char* r = MkStringAppend(s, c.second);
    EXPECT_STREQ(r, c.result);
    if (!c.first) continue;
    EXPECT_EQ(r == s, c.inPlace);
    if (c.inPlace) {
      EXPECT_EQ(vdsStringHeap.amountUsed, used + std::strlen(c.second) + 1);
      EXPECT_EQ(vdsStringHeap.freeList, nullptr);
    } else {
      // Moved to a chunk of twice the joined size; the old chunk is free.
      EXPECT_EQ(vdsStringHeap.freeList, s);
      EXPECT_GE(StringChunkWords(r) * 8 - 8, 2 * (std::strlen(c.first) + std::strlen(c.second) + 2));
    }
  }
}

TEST_F(HeapsTest, MkStringAppendOfAStringToItself) {
  // Joined, the text takes 4 + 1 + 4 + 1 = 10 bytes, over the 8 of the first chunk and within the
  // 64 of the second. In place, the blank overwrites the terminator that ends both operands, so
  // the copy must not rely on finding it.
  for (size_t bytes : {5, 64}) {  // moved, in place
    char* s = MkString(bytes);
    std::strcpy(s, "abcd");
    EXPECT_STREQ(MkStringAppend(s, s), "abcd abcd");
  }
}

TEST_F(HeapsTest, MkStringAppendBeyondTheLimitReturnsNullAndKeepsTheString) {
  std::string big(999999, 'a');
  char* s = MkStringCopy(big.c_str());
  // The joined string would need 999999 + 1 + 1 + 1 = 1000002 bytes, and twice that is more than
  // the 1999984 that MkString takes. The failure is reported by null, not by a fatal exit, and s
  // must remain usable.
  EXPECT_EQ(MkStringAppend(s, "b"), nullptr);
  EXPECT_EQ(std::strlen(s), big.size());
}

TEST_F(HeapsTest, FreeStringCountsAndLinksTheChunk) {
  char* a = MkStringCopy("hello");
  char* b = MkStringCopy("hi");
  FreeString(a);
  FreeString(b);
  EXPECT_EQ(vdsStringHeap.frees, 2u);
  EXPECT_EQ(vdsStringHeap.amountFreed, 6u + 3u);
  EXPECT_EQ(vdsStringHeap.freeList, b);
  EXPECT_EQ(StringFreeNext(b), a);
}

TEST_F(HeapsTest, MkListReusesFreedCellsUncountedButMkPairNever) {
  ElistNode* a = MkList();
  FreeList(a);
  uint64_t allocations = vdsListHeap.allocations;
  // A pair needs three words and a freed cell has two, so MkPair has to carve from the block.
  EXPECT_NE(static_cast<ElistNode*>(MkPair()), a);
  EXPECT_EQ(MkList(), a);
  EXPECT_EQ(vdsListHeap.allocations, allocations + 1);  // the pair only
}

TEST_F(HeapsTest, MarkAllocateReleaseRestoresTheListHeap) {
  EXPECT_EQ(ReleaseListHeap(), 0u);  // no mark yet
  for (int i = 0; i < 3; ++i) MkList();
  ElistNode* freed = MkList();
  FreeList(freed);

  uint64_t mark = MarkListHeap();
  // The snapshot is taken after marking, when the free list is already set aside; hence the
  // release is checked against freed, not against atMark.freeList.
  HeapDescriptor atMark = vdsListHeap;
  EXPECT_EQ(mark, addr(atMark.currentBlock + atMark.wordsLeft));
  EXPECT_EQ(vdsListHeap.freeList, nullptr);
  EXPECT_NE(MkList(), freed);  // cells from before the mark are not reused
  for (int i = 0; i < 100000; ++i) MkPair();  // into further blocks
  EXPECT_EQ(vdsListHeap.blocks, 3u);

  EXPECT_EQ(ReleaseListHeap(), mark);
  const HeapDescriptor& h = vdsListHeap;
  EXPECT_EQ(h.firstBlock, atMark.firstBlock);
  EXPECT_EQ(h.currentBlock, atMark.currentBlock);
  EXPECT_EQ(h.freeList, static_cast<void*>(freed));
  EXPECT_EQ(h.wordsLeft, atMark.wordsLeft);
  EXPECT_EQ(h.allocations, atMark.allocations);
  EXPECT_EQ(h.blocks, atMark.blocks);
  EXPECT_EQ(h.amountUsed, atMark.amountUsed);
  std::vector<uint64_t> below(h.wordsLeft);
  std::memcpy(below.data(), h.currentBlock, 8 * h.wordsLeft);
  // Release must zero the area it gives back, link word included, so that cells carved there again
  // start out as they would in a new block.
  EXPECT_EQ(below, std::vector<uint64_t>(h.wordsLeft, 0));
  EXPECT_EQ(ReleaseListHeap(), 0u);  // the mark is forgotten
}

TEST_F(HeapsTest, ASecondMarkReplacesTheFirstAndIsOdd) {
  MkList();
  uint64_t first = MarkListHeap();
  EXPECT_EQ(first % 2, 0u);
  MkList();
  uint64_t second = MarkListHeap();
  // Addresses here are multiples of 8, which leaves the low bit free to tell that an earlier mark
  // was replaced. Take it off before using the value as an address; ReleaseListHeap returns the
  // address without it.
  EXPECT_EQ(second % 2, 1u);
  EXPECT_EQ(second - 1, addr(vdsListHeap.currentBlock + vdsListHeap.wordsLeft));
  MkList();
  EXPECT_EQ(ReleaseListHeap(), second - 1);
}

TEST_F(HeapsTest, AMarkOnAnEmptyListHeapReleasesEverything) {
  // With no block there is no address to return, so 0 here is a valid mark, not a failure: the
  // release goes back to an empty heap.
  EXPECT_EQ(MarkListHeap(), 0u);
  for (int i = 0; i < 70000; ++i) MkList();
  EXPECT_EQ(vdsListHeap.blocks, 2u);
  ReleaseListHeap();
  EXPECT_EQ(vdsListHeap.blocks, 0u);
  EXPECT_EQ(vdsListHeap.firstBlock, nullptr);
  EXPECT_EQ(vdsListHeap.amountUsed, 0u);
}

TEST_F(HeapsTest, HeapStatsAfterResetAndAfterAllocations) {
  MkList();
  MkString(5);
  MarkListHeap();
  ResetHeaps();
  EXPECT_STREQ(HeapStats(), "{{ListSpace 0} {Entities 0} {StringSpace 0}}");
  EXPECT_EQ(vdsListHeap.blocks + vdsStringHeap.blocks + vdsEntityHeap.blocks, 0u);
  EXPECT_EQ(ReleaseListHeap(), 0u);  // the mark went with the reset
  MkList();
  MkPair();
  MkEntity(112);
  MkEntity(1);
  MkString(10);
  MkStringCopy("abc");
  // ListSpace is in words, 2 + 3; Entities counts records, whatever their size; StringSpace is in
  // requested bytes, 10 plus the 4 of abc with its terminator.
  EXPECT_STREQ(HeapStats(), "{{ListSpace 5} {Entities 2} {StringSpace 14}}");
}

TEST_F(HeapsTest, BlocksAreOwnedOnlyByTheirHeap) {
  ElistNode* cell = MkList();
  void* record = MkEntity(112);
  EXPECT_TRUE(HeapOwns(vdsListHeap, cell));
  EXPECT_FALSE(HeapOwns(vdsListHeap, record));
  EXPECT_TRUE(HeapOwns(vdsEntityHeap, record));
  int local = 0;
  EXPECT_FALSE(HeapOwns(vdsEntityHeap, &local));
}

using HeapsDeathTest = EmptyHeaps;

TEST_F(HeapsDeathTest, SizesOutsideAHeapsLimitAreFatal) {
  struct Case {
    std::function<void()> call;
    const char* message;
  };
  // The limits are what a single block can hold: 20000 words less the link word make 159992 bytes
  // for an entity, and a string loses a size word too, giving 249998 words or 1999984 bytes. One
  // byte more is refused, and so is zero.
  const Case cases[] = {
      {[] { MkEntity(0); }, "Velmor: Fatal Error: Memory overflow \\(MkEntity\\) allocating 0 bytes"},
      {[] { MkEntity(kMkEntityLimit + 1); }, "Memory overflow \\(MkEntity\\) allocating 159993 bytes"},
      {[] { MkString(0); }, "Memory overflow \\(MkString\\) allocating 0 bytes"},
      {[] { MkString(kMkStringLimit + 1); }, "Memory overflow \\(MkString\\) allocating 1999985 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(1), c.message);
  }
}

TEST_F(HeapsDeathTest, AFatalErrorAlsoGoesToTheLogFile) {
  std::string log = ::testing::TempDir() + "/velmor_heaps_fatal." + std::to_string(getpid()) + ".log";
  std::remove(log.c_str());
  vtiLogFileName = log;
  // The call dies in a child process that inherits the log file name, so the parent can read the
  // file afterwards.
  EXPECT_EXIT(MkEntity(200000), ::testing::ExitedWithCode(1), "allocating 200000 bytes");
  vtiLogFileName.clear();
  EXPECT_EQ(readFile(log), "Velmor: Fatal Error: Memory overflow (MkEntity) allocating 200000 bytes\n");
  std::remove(log.c_str());
}

#if !defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator aborts on such requests instead of failing them.
TEST_F(HeapsDeathTest, SystemAllocationFailuresAreFatal) {
  // Half of SIZE_MAX is a request malloc cannot meet, so the wrappers take their failure path;
  // MkAlloc and MemAlloc report it with different texts.
  const size_t huge = SIZE_MAX / 2;
  EXPECT_EXIT(MkAlloc(huge), ::testing::ExitedWithCode(1), "Memory overflow \\(malloc\\) allocating");
  EXPECT_EXIT(MemAlloc(huge), ::testing::ExitedWithCode(1), "Velmor: Fatal Error: Memory overflow \\(1\\)");
  EXPECT_EXIT(MemRealloc(nullptr, huge), ::testing::ExitedWithCode(1), "Memory overflow \\(1\\)");
}
#endif

TEST_F(HeapsTest, AGivenBackBlockIsReusedZeroed) {
  uint64_t* block = HeapObtainBlock(kListBlockBytes);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xab, kListBlockBytes);
  HeapReturnBlock(block, kListBlockBytes);
  EXPECT_NE(HeapObtainBlock(kEntityBlockBytes), block);  // another size does not take it
  uint64_t* again = HeapObtainBlock(kListBlockBytes);
  EXPECT_EQ(again, block);
  std::vector<uint64_t> words(kListBlockBytes / 8);
  std::memcpy(words.data(), again, kListBlockBytes);
  EXPECT_EQ(words, std::vector<uint64_t>(kListBlockBytes / 8, 0));
  EXPECT_EQ(addr(again) % 8, 0u);
}

TEST_F(HeapsTest, ListBlocksFreedByAReleaseServeLaterBlocks) {
  MkList();
  MarkListHeap();
  for (int i = 0; i < 70000; ++i) MkList()->entity = reinterpret_cast<EntityRecord*>(uintptr_t(0x1000));
  uint64_t* second = HeapBlockNext(vdsListHeap.firstBlock);
  ASSERT_NE(second, nullptr);
  ReleaseListHeap();
  EXPECT_EQ(HeapBlockNext(vdsListHeap.firstBlock), nullptr);
  // 70000 pairs take 210000 words and overflow the first block again; the block given back by the
  // release is then taken before a new one is allocated.
  for (int i = 0; i < 70000; ++i) MkPair();
  EXPECT_EQ(HeapBlockNext(vdsListHeap.firstBlock), second);
}
