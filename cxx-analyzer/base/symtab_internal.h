// Helpers shared by the symbol-table files and nothing else: the trace
// test and trace writer, and pointer printing for trace lines.
#pragma once

#include <cstdint>

#include "diag.h"
#include "streams.h"

// Trace bits the symbol table reads.
enum : uint32_t {
  ST_TRACE_DUMP = 1u << 1,      // dump at the end of each compilation
  ST_TRACE_DETAIL = 1u << 2,    // general detailed trace
  ST_TRACE_LOOKUP = 1u << 3,    // lookups and the statistics line
  ST_TRACE_EXPR = 1u << 5,      // expression descriptors
  ST_TRACE_INTERNAL = 1u << 9,  // symbol-table internals
  ST_TRACE_ALT = 1u << 24,      // every lookup through lookupA
  ST_TRACE_STATS = 1u << 28,    // extended statistics
};

inline bool st_tracing(uint32_t bits) { return (MaintMask & bits) != 0; }

// Trace lines print addresses as the hexadecimal of uintptr_t.
inline unsigned long st_addr(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

// Appends `d` to the end of scope `sc`'s list (sc not null), keeping the
// list's count and index (symtab.cpp).
void st_append_to_scope(defn* d, scope* sc);

// The per-scope index of a long definition list (symtab_scope_index.cpp).
// Every change of a scope's list tells the index, when the scope has one.
struct ScopeIndex;
constexpr int32_t ST_SCOPE_INDEX_MIN = 64;  // a list longer than this gets an index
ScopeIndex* st_scope_index(scope* sc);      // builds it on first use
void st_scope_index_append(scope* sc, defn* d);
void st_scope_index_remove(scope* sc, defn* d);

// The records of `iname` in an indexed scope, in the scope's list order
// (records without a name at entry come along; the caller tests the name).
struct ScopeIndexWalk {
  const struct ScopeIndexEntry* named;
  int32_t named_count;
  const struct ScopeIndexEntry* unnamed;
  int32_t unnamed_count;
  defn* next();
};
ScopeIndexWalk st_scope_index_walk(const ScopeIndex* ix, const char* iname);
