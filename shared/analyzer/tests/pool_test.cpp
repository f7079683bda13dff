// The pool and the heap wrappers: chunk boundaries, zeroed blocks, the
// largest request and the out-of-memory end, with the figures of each
// analyzer (4,000,000-byte chunks and large blocks for the C/C++ analyzer;
// 400,000-byte chunks, tag tallies and a byte count for the Java analyzer).
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <cstdlib>
#include <cstdio>

#include "pool.h"
#include "shared_heap.h"
#include "streams.h"

namespace {

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override { pool_release(); }
  void TearDown() override { pool_release(); }
};

bool all_zero(const void* block, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(block);
  for (size_t i = 0; i < size; i++)
    if (bytes[i] != 0) return false;
  return true;
}

// A request larger than a chunk gets a zeroed block of its own, outside the
// chunk list; the chunk in use goes on serving small requests, the block
// counts towards its tag's tally and the pool's bytes, and a release frees
// both.
TEST_F(PoolTest, LargerRequestsGetBlocksOfTheirOwn) {
  unsigned char* small = static_cast<unsigned char*>(pool_alloc(16, 5));
  size_t held = pool_bytes();
  size_t taken = 16;
  for (size_t size : {pool_max_request + 1, size_t{3} * pool_chunk_bytes}) {
    unsigned char* block = static_cast<unsigned char*>(pool_alloc(size, 5));
    ASSERT_TRUE(all_zero(block, size));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
    std::memset(block, 1, size);
    taken += (size + 7) / 8 * 8;
    held += size;
  }
  EXPECT_EQ(pool_tally(5), taken);
  EXPECT_GE(pool_bytes(), held);
  unsigned char* next = static_cast<unsigned char*>(pool_alloc(16, 5));
  EXPECT_EQ(next + 16, small);  // carved just below the first, in the same chunk
  pool_release();
  EXPECT_EQ(pool_bytes(), 0u);
  unsigned char* again = static_cast<unsigned char*>(pool_alloc(pool_max_request + 1, 5));
  ASSERT_TRUE(all_zero(again, pool_max_request + 1));
}

// A borrowed chunk is zeroed and outside the pool; once returned with the
// part its borrower wrote, the pool's next chunks are zeroed all through,
// whether they are that chunk again or fresh memory. A release in between
// does not touch a borrowed chunk.
TEST_F(PoolTest, ReturnedChunksComeBackZeroed) {
  for (size_t written : {size_t{0}, size_t{1}, size_t{4096}, pool_chunk_bytes / 2, pool_chunk_bytes}) {
    SCOPED_TRACE(::testing::Message() << written << " bytes written");
    pool_release();
    auto* borrowed = static_cast<unsigned char*>(pool_borrow_chunk());
    ASSERT_TRUE(all_zero(borrowed, pool_chunk_bytes));
    EXPECT_EQ(pool_bytes(), 0u);
    std::memset(borrowed, 0x5A, written);
    pool_alloc(16, 0);
    pool_release();
    EXPECT_TRUE(written == 0 || borrowed[written - 1] == 0x5A);
    pool_return_chunk(borrowed, written);
    for (int i = 0; i < 3; i++) {
      auto* block = static_cast<unsigned char*>(pool_alloc(pool_max_request, 0));
      ASSERT_TRUE(all_zero(block, pool_max_request));
      std::memset(block, 0xA5, pool_max_request);
    }
  }
}

// Table memory below a huge page comes from the heap, from one on it is
// mapped on a 2 MB boundary; either way it is zeroed, all of it writable, and
// given back with its size.
TEST(TableMemory, ZeroedWritableAndGivenBack) {
  constexpr size_t huge = size_t{2} << 20;
  for (size_t bytes : {size_t{1}, size_t{4096}, huge - 1, huge, 5 * huge + 3}) {
    SCOPED_TRACE(::testing::Message() << bytes << " bytes");
    auto* memory = static_cast<unsigned char*>(table_memory(bytes));
    ASSERT_TRUE(all_zero(memory, bytes));
    if (bytes >= huge) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % huge, 0u);
    }
    std::memset(memory, 0xC3, bytes);
    table_memory_free(memory, bytes);
  }
}

#if defined(VELMOR_VARIANT_NOLK)

// Blocks are carved downwards: a block that fits into the current chunk lies
// directly below the previous one; one that does not starts a new chunk.
TEST_F(PoolTest, BlocksAcrossChunkBoundaries) {
  struct Case {
    size_t first;
    size_t second;
    bool same_chunk;
  };
  const Case cases[] = {
      {2000000, 2000000, false},  // two halves do not fit: the top unit and link are reserved
      {2000000, 1999984, true},   // exactly the rest of the chunk
      {2000000, 1999985, false},  // one byte more rounds to one unit too many
      {1, 3999976, true},         // one unit used, the rest fits
      {1, 3999977, false},
      {3999984, 1, false},        // the largest block fills a chunk
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << " then " << c.second);
    pool_release();
    unsigned char* a = static_cast<unsigned char*>(pool_alloc(c.first));
    unsigned char* b = static_cast<unsigned char*>(pool_alloc(c.second));
    size_t rounded = (c.second + 7) / 8 * 8;
    EXPECT_EQ(b + rounded == a, c.same_chunk);
    // Both blocks are usable in full and come zeroed.
    ASSERT_TRUE(all_zero(a, c.first));
    ASSERT_TRUE(all_zero(b, c.second));
    std::memset(a, 0xAB, c.first);
    std::memset(b, 0xCD, c.second);
    EXPECT_EQ(a[0], 0xAB);
    EXPECT_EQ(b[c.second - 1], 0xCD);
  }
}

TEST_F(PoolTest, SizesRoundUpToEightByteUnits) {
  struct Case {
    size_t size;
    ptrdiff_t step;
  };
  const Case cases[] = {{1, 8}, {7, 8}, {8, 8}, {9, 16}, {24, 24}, {25, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    unsigned char* a = static_cast<unsigned char*>(pool_alloc(16));
    unsigned char* b = static_cast<unsigned char*>(pool_alloc(c.size));
    EXPECT_EQ(a - b, c.step);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 8, 0u);
  }
}

TEST_F(PoolTest, ReleaseStartsAFreshZeroedChunk) {
  for (int round = 0; round < 3; round++) {
    for (int i = 0; i < 5; i++) {
      unsigned char* block = static_cast<unsigned char*>(pool_alloc(1500000));
      ASSERT_TRUE(all_zero(block, 1500000)) << "round " << round;
      std::memset(block, 0xFF, 1500000);
    }
    pool_release();
  }
}

TEST_F(PoolTest, CopiesAndConcatenations) {
  EXPECT_STREQ(pool_strdup("abc"), "abc");
  EXPECT_STREQ(pool_strdup(""), "");
  EXPECT_STREQ(pool_strcat2("ab", "cd"), "abcd");
  EXPECT_STREQ(pool_strcat3("a", "", "c"), "ac");
  EXPECT_STREQ(pool_strcat4("/usr", "/", "include", "/x.h"), "/usr/include/x.h");

  const char source[] = "abcdef";
  unsigned char* copy = static_cast<unsigned char*>(pool_memdup(source, 3, 10));
  EXPECT_EQ(std::memcmp(copy, "abc", 3), 0);
  EXPECT_TRUE(all_zero(copy + 3, 7));
  // A length beyond the block's size copies only what the block holds.
  unsigned char* short_copy = static_cast<unsigned char*>(pool_memdup(source, 6, 2));
  EXPECT_EQ(std::memcmp(short_copy, "ab", 2), 0);
}

TEST(HeapTest, WrappersClearAndKeep) {
  unsigned char* block = static_cast<unsigned char*>(xmalloc(100));
  for (int i = 0; i < 100; i++) ASSERT_EQ(block[i], 0);
  std::memset(block, 7, 100);
  block = static_cast<unsigned char*>(xrealloc(block, 1000));
  for (int i = 0; i < 100; i++) ASSERT_EQ(block[i], 7);
  xfree(block);

  void* fresh = xrealloc(nullptr, 10);
  ASSERT_NE(fresh, nullptr);
  xfree(fresh);
  void* empty = xmalloc(0);
  ASSERT_NE(empty, nullptr);
  xfree(empty);

  char* copy = xstrdup("heap text");
  EXPECT_STREQ(copy, "heap text");
  xfree(copy);
}

TEST_F(PoolTest, LargestRequestFitsIntoAFreshChunk) {
  pool_alloc(8);  // a partly used chunk is abandoned, not searched
  unsigned char* block = static_cast<unsigned char*>(pool_alloc(pool_max_request));
  ASSERT_TRUE(all_zero(block, pool_max_request));
  std::memset(block, 1, pool_max_request);
}

// Requests the pool can never serve end the run: the line goes to the
// message stream, then the process aborts.
TEST(PoolDeathTest, ImpossibleRequestsAbortWithTheOutOfMemoryLine) {
  struct Case {
    size_t size;
    const char* line;
  };
  const Case cases[] = {
      {0, "^Fatal error - Out of memory while allocating 0 bytes\n\n$"},
      {static_cast<size_t>(-1),
       "^Fatal error - Out of memory while allocating 18446744073709551615 bytes\n\n$"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          glbMsgFile = stderr;
          shared_set_out_of_memory(out_of_memory);
          pool_alloc(c.size);
        },
        ::testing::KilledBySignal(SIGABRT), c.line);
  }
}


// No anchor at the start: a sanitizer build may warn about the failed
// allocation before the analyzer's own line.
TEST(PoolDeathTest, HeapFailureAbortsWithTheOutOfMemoryLine) {
  EXPECT_EXIT(
      {
        glbMsgFile = stderr;
        shared_set_out_of_memory(out_of_memory);
        xmalloc(static_cast<size_t>(1) << 62);
      },
      ::testing::KilledBySignal(SIGABRT),
      "Fatal error - Out of memory while allocating 4611686018427387904 bytes\n\n$");
}

#else

TEST_F(PoolTest, JavaChunkFigures) {
  EXPECT_EQ(pool_chunk_bytes, 400000u);
  EXPECT_EQ(pool_max_request, 399984u);
}

// Whether the second block lies directly below the first (same chunk), and
// how many chunks the pool holds afterwards.
TEST_F(PoolTest, JavaBlocksAcrossChunkBoundaries) {
  struct Case {
    size_t first;
    size_t second;
    bool same_chunk;
    size_t chunks;
  };
  const Case cases[] = {
      {399984, 1, false, 2},       // the largest request fills a fresh chunk
      {200000, 200000, false, 2},  // two halves do not fit: link and top unit are reserved
      {200000, 199984, true, 1},   // exactly the rest
      {200000, 199985, false, 2},
      {1, 399976, true, 1},
      {1, 399977, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.first << " then " << c.second);
    pool_release();
    unsigned char* a = static_cast<unsigned char*>(pool_alloc(c.first, 3));
    unsigned char* b = static_cast<unsigned char*>(pool_alloc(c.second, 3));
    size_t rounded = (c.second + 7) / 8 * 8;
    EXPECT_EQ(b + rounded == a, c.same_chunk);
    EXPECT_EQ(pool_bytes(), c.chunks * pool_chunk_bytes);
    ASSERT_TRUE(all_zero(a, c.first));
    ASSERT_TRUE(all_zero(b, c.second));
    std::memset(a, 0xAB, c.first);
    std::memset(b, 0xCD, c.second);
  }
}

// Two requests that do not fit the rest of a chunk each start a new chunk;
// the rest of the old one stays unused.
TEST_F(PoolTest, JavaRequestsThatDoNotFitStartNewChunks) {
  pool_alloc(300000, 0);
  pool_alloc(300000, 0);
  EXPECT_EQ(pool_bytes(), 2 * pool_chunk_bytes);
  pool_alloc(300000, 0);
  EXPECT_EQ(pool_bytes(), 3 * pool_chunk_bytes);
  pool_alloc(16, 0);  // fits the rest of the third
  EXPECT_EQ(pool_bytes(), 3 * pool_chunk_bytes);
}

TEST_F(PoolTest, JavaTalliesCountRoundedSizes) {
  unsigned char* one = static_cast<unsigned char*>(pool_alloc(1, 11));
  EXPECT_TRUE(all_zero(one, 8));
  pool_alloc(9, 11);
  pool_alloc(24, 12);
  EXPECT_EQ(pool_tally(11), 8u + 16u);
  EXPECT_EQ(pool_tally(12), 24u);
  EXPECT_EQ(pool_tally(0), 0u);

  // pool_memdup: the rounded size to its own tag, the copied length to 13.
  pool_memdup("abcdef", 6, 10, 7);
  EXPECT_EQ(pool_tally(7), 16u);
  EXPECT_EQ(pool_tally(kPoolCopyTag), 6u);
  pool_strdup("abc");  // tag 14, and 3 more copied bytes
  EXPECT_EQ(pool_tally(kPoolStrdupTag), 8u);
  EXPECT_EQ(pool_tally(kPoolCopyTag), 9u);
  pool_strcat2("a", "b");
  EXPECT_EQ(pool_tally(0), 8u);
  lst_append(nullptr, 1);  // header and node
  EXPECT_EQ(pool_tally(kPoolListTag), sizeof(PoolNode) + sizeof(PoolList));  // both whole units

  pool_release();
  for (int tag = 0; tag < kPoolTags; tag++) EXPECT_EQ(pool_tally(tag), 0u) << tag;
}

[[noreturn]] void test_stop(size_t size) {
  std::fprintf(stderr, "stop %zu\n", size);
  std::exit(3);
}

// A request of 0 bytes, or one no heap block can hold, ends the run through
// the program's stop.
TEST(PoolDeathTest, JavaImpossibleRequestsEndTheRun) {
  for (size_t size : {size_t{0}, static_cast<size_t>(-1)}) {
    EXPECT_EXIT(
        {
          shared_set_out_of_memory(test_stop);
          pool_alloc(size, 0);
        },
        ::testing::ExitedWithCode(3), "stop " + std::to_string(size) + "\n");
  }
}

// The heap wrappers count what they hold when callers state the sizes.
TEST(HeapTest, JavaByteCount) {
  int64_t before = heap_bytes();
  void* block = xmalloc(100);
  EXPECT_EQ(heap_bytes() - before, 100);
  block = xrealloc(block, 250, 100);
  EXPECT_EQ(heap_bytes() - before, 250);
  xfree(block, 250);
  EXPECT_EQ(heap_bytes(), before);
  void* empty = xmalloc(0);
  ASSERT_NE(empty, nullptr);
  xfree(empty, 0);
}

#endif

}  // namespace
