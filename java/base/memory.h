// The Java analyzer's side of the shared pool: the sixteen tags, the memory
// report and the out-of-memory stop.
#pragma once

#include <cstddef>

namespace jv {

// What each pool tag's tally counts.
enum PoolTag : int {
  TAG_STRINGS = 0,       // pool_strcat2, pool_strcat3, lst_join_path
  TAG_EXPR = 1,          // expression descriptors
  TAG_OPTIONS = 2,       // texts of the option parser
  TAG_MACROS = 3,        // macro bodies, replacement texts, actual arguments
  TAG_UNIQUE = 4,        // unique names of the writer
  TAG_TYPEUSE = 5,       // type-use and forward-reference records of the writer
  TAG_STATIC_IMPORT = 6,
  TAG_CLASS_STRINGS = 7,
  TAG_CONSTANT_POOL = 8,
  TAG_INPUT = 9,         // input sources
  TAG_TOKEN_LISTS = 10,  // captured token lists
  TAG_SYMTAB = 11,       // definitions, type records, scopes
  TAG_NAMESEQ = 12,
  TAG_MEMDUP = 13,       // the bytes pool_memdup copied
  TAG_STRDUP = 14,
  TAG_LISTS = 15,        // PoolList headers and nodes
};

// "Total:%uMB, Avail:%uMB, Used:%uMB, Since Last:%uMB, GAlloc:%uMB" and
// ", TAlloc(%u):%uMB" per tag, in a static buffer. Total and Avail come from
// /proc/meminfo (MemTotal, MemAvailable); every figure is in units of
// 1,000,000 bytes, rounded. The Avail of each call is kept for the next.
const char* mem_statistics();

// The fatal stop of every allocation failure: with trace bit 0x20 the error,
// the symbol-table statistics and a memory report first; then "fatal error --
// Out of memory while allocating %d bytes" and exit code 1.
[[noreturn]] void out_of_memory(size_t size);

}  // namespace jv
