// velmor-java's out-of-memory stop: a pool request it cannot serve ends
// the run with the fatal message and exit code 1 (not through abort); with
// trace bit 0x20 the error, the symbol table's statistics and a memory
// report come first.
#include <gtest/gtest.h>

#include <cstdlib>

#include "memory.h"
#include "pool.h"
#include "shared_heap.h"
#include "streams.h"
#include "symtab.h"

namespace {

using namespace jv;

void request(size_t size, uint32_t mask) {
  glbMsgFile = stderr;
  glbTraceFile = stderr;
  MaintMask = mask;
  shared_set_out_of_memory(out_of_memory);
  st_init_once();
  st_init();
  pool_alloc(size, TAG_SYMTAB);
}

// A request larger than a chunk is served (a block of its own); one of 0
// bytes is not.
TEST(PoolDeathTest, RequestsThePoolCannotServeEndTheRun) {
  EXPECT_EXIT(
      {
        request(size_t{399985}, 0);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^$");
  EXPECT_EXIT(request(0, 0), ::testing::ExitedWithCode(1), "^fatal error -- Out of memory while allocating 0 bytes\n$");
}

TEST(PoolDeathTest, TraceBit0x20ReportsFirst) {
  EXPECT_EXIT(request(0, 0x20), ::testing::ExitedWithCode(1),
              "^TRACE:error: file=\\./\\., line=0, arg=0, text=Out of memory while allocating %d bytes\n"
              "error - Out of memory while allocating 0 bytes\n"
              "TRACE:ST File Stats: file count=0, slots=0 \\(of 20011\\), maxlen=0, ex=, avg\\. slot length=0\n"
              "TRACE:ST Scope Stats: count=1, maxlen=0, ex=, avg\\.len=0, global len=0\n"
              "TRACE:ST Hash Stats: entity count=0, slots=0 \\(of 100019\\), maxlen=0, ex=, avg\\. slot length=0\n"
              "TRACE:ST Searches: count=[0-9]+, maxlen=[0-9]+\n"
              "TRACE: Overflow: Total:[0-9]+MB, Avail:[0-9]+MB, Used:[0-9]+MB, Since Last:[0-9]+MB, GAlloc:[0-9]+MB"
              "(, TAlloc\\([0-9]+\\):[0-9]+MB){16}\n"
              "TRACE:error: file=\\./\\., line=0, arg=0, text=Out of memory while allocating %d bytes\n"
              "fatal error -- Out of memory while allocating 0 bytes\n$");
}

}  // namespace
