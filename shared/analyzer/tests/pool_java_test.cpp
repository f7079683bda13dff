// The Java analyzer's pool: 400,000-byte chunks of 8-byte units, the largest
// request, the chunks that requests which do not fit start, the per-tag
// tallies, and the end of the run for a request no chunk can hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pool.h"
#include "shared_heap.h"

#if defined(VELMOR_VARIANT_JAVA)
namespace {

class JavaPoolTest : public ::testing::Test {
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

TEST_F(JavaPoolTest, ChunkFigures) {
  EXPECT_EQ(pool_chunk_bytes, 400000u);
  EXPECT_EQ(pool_max_request, 399984u);
}

// Whether the second block lies directly below the first (same chunk), and
// how many chunks the pool holds afterwards.
TEST_F(JavaPoolTest, BlocksAcrossChunkBoundaries) {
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
TEST_F(JavaPoolTest, RequestsThatDoNotFitStartNewChunks) {
  pool_alloc(300000, 0);
  pool_alloc(300000, 0);
  EXPECT_EQ(pool_bytes(), 2 * pool_chunk_bytes);
  pool_alloc(300000, 0);
  EXPECT_EQ(pool_bytes(), 3 * pool_chunk_bytes);
  pool_alloc(16, 0);  // fits the rest of the third
  EXPECT_EQ(pool_bytes(), 3 * pool_chunk_bytes);
}

TEST_F(JavaPoolTest, TalliesCountRoundedSizes) {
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

// A request outside 1..399,984 bytes ends the run through the program's stop.
TEST(JavaPoolDeathTest, RequestsNoChunkHoldsEndTheRun) {
  for (size_t size : {size_t{0}, size_t{399985}, size_t{399999}, size_t{400000}}) {
    EXPECT_EXIT(
        {
          shared_set_out_of_memory(test_stop);
          pool_alloc(size, 0);
        },
        ::testing::ExitedWithCode(3), "stop " + std::to_string(size) + "\n");
  }
}

// The heap wrappers count what they hold when callers state the sizes.
TEST(JavaHeapTest, ByteCount) {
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

}  // namespace
#endif
