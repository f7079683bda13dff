// End-of-compilation statistics of the symbol table (st_final).
//
// Under trace bit 3 or 28 the hash tables are measured: how full the
// definition chains are, how long the longest chain is, how long the
// hash-globals chains are. The counts feed the run's "Analysis Statistics":
// the total of symbols, and the compilation with the most symbols and the
// one with the longest global chain, each with its file name.
#include <cstring>

#include "pool.h"
#include "stats.h"
#include "symtab.h"
#include "symtab_internal.h"

namespace {

constexpr int32_t global_scope_count_limit = 10000001;

struct ChainCounts {
  int32_t used = 0;     // non-empty chains
  int32_t records = 0;  // records in them
  int32_t longest = 0;
  int32_t over_long = 0;  // chains longer than ST_CHAIN_LONG
};

ChainCounts count_definition_chains() {
  ChainCounts c;
  for (int i = 0; i < ST_HASH_SIZE; ++i) {
    int32_t len = 0;
    for (defn* d = st_table.chains[i]; d; d = d->hashnext) ++len;
    if (!len) continue;
    ++c.used;
    c.records += len;
    if (len > c.longest) c.longest = len;
    if (len > ST_CHAIN_LONG) ++c.over_long;
  }
  return c;
}

ChainCounts count_global_chains() {
  ChainCounts c;
  for (int i = 0; i < ST_HASH_SIZE; ++i) {
    int32_t len = 0;
    for (GlobalNode* n = st_table.globals[i]; n; n = n->next) ++len;
    if (!len) continue;
    ++c.used;
    c.records += len;
    if (len > c.longest) c.longest = len;
  }
  return c;
}

int32_t global_scope_length() {
  int32_t len = 0;
  for (defn* d = st_table.global ? st_table.global->firstdefn : nullptr;
       d && len < global_scope_count_limit; d = d->scopenext)
    ++len;
  return len;
}

int32_t average(int32_t records, int32_t used) { return records / (used > 0 ? used : 1); }

// The statistics keep their own copies of the file names: the caller's text
// may be freed after st_final returns.
char* max_symbols_name = nullptr;
char* max_hash_name = nullptr;

const char* record_name(char*& copy, const char* filename) {
  char* fresh = filename ? xstrdup(filename) : nullptr;
  xfree(copy);
  copy = fresh;
  return copy;
}

}  // namespace

void st_final(const char* filename) {
  if (st_tracing(ST_TRACE_INTERNAL)) trace_line("st_final");
  if (st_tracing(ST_TRACE_DUMP)) st_dump();
  if (!st_tracing(ST_TRACE_LOOKUP | ST_TRACE_STATS)) return;

  ChainCounts defs = count_definition_chains();
  ChainCounts globals = count_global_chains();
  int32_t global_len = global_scope_length();

  if (st_tracing(ST_TRACE_DETAIL | ST_TRACE_LOOKUP))
    trace_line(
        "ST Stats: global scope len %d, hash slots %d (of %d), total symbols %d\n"
        "   avg. slot length %d, max length %d, # longer than %d: %d, alt lookup %d\n"
        "   hash globals # %d, hash globals total len %d, hash globals avg len %d, "
        "hash globals max len %d",
        global_len, defs.used, ST_HASH_SIZE, defs.records, average(defs.records, defs.used),
        defs.longest, ST_CHAIN_LONG, defs.over_long, st_table.alt_lookups, globals.used,
        globals.records, average(globals.records, globals.used), globals.longest);

  AnalysisStatistics& s = glbStatistics;
  s.total_symbols += defs.records;
  if (defs.records > s.max_symbols) {
    s.max_symbols = defs.records;
    s.max_symbols_file = record_name(max_symbols_name, filename);
  }
  if (globals.longest > s.max_hash_length) {
    s.max_hash_length = globals.longest;
    s.max_hash_file = record_name(max_hash_name, filename);
  }
}
