// The file table's trace lines, the combined loading list's file names and
// the unique-aggregate table.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "file_table.h"
#include "streams.h"
#include "unique_aggr.h"

namespace {

// The records live in a table shared with other tests, so the paths are special to this test and
// the output is searched for the expected names instead of being compared whole.
TEST(FileTableCombo, ListsWrittenFilesInTableOrder) {
  filedef* a = st_add_file("/combo/a.h");
  filedef* b = st_add_file("/combo/b.c");
  filedef* sys = st_add_file("/combo/sys.h");
  a->combo = kComboWritten;
  b->combo = kComboWritten;
  sys->combo = kComboSystemHeader;

  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  st_print_combo_files(f);
  std::rewind(f);
  char buffer[4096] = {};
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  std::string text(buffer, n);

  // Slot order: the chain of the smaller hash value comes first.
  std::string want = st_file_hash("/combo/a.h") < st_file_hash("/combo/b.c")
                         ? " {/combo/a.h} {/combo/b.c}"
                         : " {/combo/b.c} {/combo/a.h}";
  EXPECT_NE(text.find(want), std::string::npos) << text;
  EXPECT_EQ(text.find("sys.h"), std::string::npos);
  // The marks would otherwise outlive the test and put these files into any later listing.
  a->combo = b->combo = sys->combo = 0;
}

// Adding one path twice must give a "new" line and then an "existing" line with the same address,
// which shows that the second call found the first record.
TEST(FileTableTrace, NewAndExistingRecords) {
  FILE* saved = glbTraceFile;
  glbTraceFile = std::tmpfile();
  ASSERT_NE(glbTraceFile, nullptr);
  // Bit 2 of the mask, value 4, turns these trace lines on.
  MaintMask = 1u << 2;
  filedef* f = st_add_file("/trace/t.c");
  st_add_file("/trace/t.c");
  // With the mask cleared, adding quiet.c must write nothing; the comparison of the whole trace
  // text below would show an extra line.
  MaintMask = 0;
  st_add_file("/trace/quiet.c");
  // A stream that was just written needs a flush or a repositioning before it is read.
  std::fflush(glbTraceFile);
  std::rewind(glbTraceFile);
  char buffer[1024] = {};
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, glbTraceFile);
  std::fclose(glbTraceFile);
  glbTraceFile = saved;

  char address[32];
  // The trace prints the record's address in hexadecimal without a 0x prefix, so the expected text
  // is built the same way.
  std::snprintf(address, sizeof address, "%lx",
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(f)));
  std::string slot = std::to_string(st_file_hash("/trace/t.c"));
  EXPECT_EQ(std::string(buffer, n), "TRACE:st_add_file new /trace/t.c with hashcode " + slot +
                                        " -> " + address + "\n" +
                                        "TRACE:st_add_file existing /trace/t.c with hashcode " +
                                        slot + " -> " + address + "\n");
}

// Initialising must allocate the entries at once, while the count stays 0; both the first capacity
// and the growth step are 1000.
TEST(UniqueAggregates, StartsEmptyWithRoomForAThousand) {
  unique_aggr_init();
  EXPECT_NE(glbUniqueAggr.entries, nullptr);
  EXPECT_EQ(glbUniqueAggr.count, 0);
  EXPECT_EQ(glbUniqueAggr.capacity, 1000);
  EXPECT_EQ(glbUniqueAggr.growth, 1000);
}

}  // namespace
