// The memory report and the out-of-memory stop (see memory.h).
//
// The report reads the machine's memory from /proc/meminfo, the platform's
// counterpart of the memory status the analyzer was written against; a
// figure that cannot be read counts as 0.
#include "memory.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "diag.h"
#include "pool.h"
#include "symtab.h"
#include "token_store.h"
#include "trace_bits.h"

namespace jv {

namespace {

uint64_t previous_avail = 0;

// A field of /proc/meminfo in bytes ("MemTotal:  16384 kB").
uint64_t meminfo_bytes(const char* field) {
  FILE* f = std::fopen("/proc/meminfo", "r");
  if (f == nullptr) return 0;
  char line[256];
  uint64_t value = 0;
  size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
      unsigned long long kb = 0;
      if (std::sscanf(line + length + 1, "%llu", &kb) == 1) value = kb * 1024;
      break;
    }
  }
  std::fclose(f);
  return value;
}

unsigned mb(int64_t bytes) { return static_cast<unsigned>((bytes + 500000) / 1000000); }

}  // namespace

const char* mem_statistics() {
  static char buffer[1024];
  uint64_t total = meminfo_bytes("MemTotal");
  uint64_t avail = meminfo_bytes("MemAvailable");
  int64_t since_last = static_cast<int64_t>(previous_avail) - static_cast<int64_t>(avail);
  int n = std::snprintf(buffer, sizeof buffer, "Total:%uMB, Avail:%uMB, Used:%uMB, Since Last:%uMB, GAlloc:%uMB",
                        mb(static_cast<int64_t>(total)), mb(static_cast<int64_t>(avail)),
                        mb(static_cast<int64_t>(total - avail)), mb(since_last), mb(heap_bytes()));
  for (int tag = 0; tag < kPoolTags && n > 0 && static_cast<size_t>(n) < sizeof buffer; tag++) {
    // The elements of the captured lists live outside the pool (so that the
    // replay can give them back); their tag still counts them.
    size_t taken = pool_tally(tag) + (tag == TAG_TOKEN_LISTS ? lx_store_taken() : 0);
    n += std::snprintf(buffer + n, sizeof buffer - static_cast<size_t>(n), ", TAlloc(%u):%uMB",
                       static_cast<unsigned>(tag), mb(static_cast<int64_t>(taken)));
  }
  previous_avail = avail;
  return buffer;
}

void out_of_memory(size_t size) {
  const char* text = "Out of memory while allocating %d bytes";
  if (tr(TR_MEMORY)) {
    msg_error(text, size);
    st_final();
    std::fprintf(glbTraceFile, "TRACE: %s: %s\n", "Overflow", mem_statistics());
    std::fflush(glbTraceFile);
  }
  msg_fatal(text, size);
}

}  // namespace jv
