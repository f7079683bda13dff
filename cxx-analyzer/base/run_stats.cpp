// The four forms of the run statistics.
//
// The last value of every form is the rate: the line count in thousands
// (rounded) per second of total time, or the thousands count itself when the
// run took less than a second.
#include "run_stats.h"

#include <cinttypes>
#include <cstdio>

#include "diag.h"
#include "option_words.h"
#include "stats.h"
#include "streams.h"

namespace {

constexpr int64_t kThousandsFrom = 100000;

int64_t thousands(int64_t n) { return (n + 500) / 1000; }
const char* name_or_dash(const char* name) { return name ? name : "-"; }

}  // namespace

void print_run_statistics() {
  const AnalysisStatistics& s = glbStatistics;
  bool extended = maint_bit(28);
  if (!extended && !opt_pstats) return;
  bool in_k = s.lines_processed > kThousandsFrom;
  int64_t lines_k = thousands(s.lines_processed);
  int64_t rate = s.total_seconds != 0 ? lines_k / s.total_seconds : lines_k;
  auto scaled = [in_k](int64_t n) { return in_k ? thousands(n) : n; };
  const char* k = in_k ? "K" : "";
  FILE* out = glbMsgFile;
  std::fprintf(out,
               "\nAnalysis Statistics:\n"
               "    %d source files, %" PRId64 "%s includes, %" PRId64 "%s lines processed, %" PRId64
               "%s file searches\n",
               s.source_files, scaled(s.includes), k, scaled(s.lines_processed), k,
               scaled(s.file_searches), k);
  if (extended)
    std::fprintf(out,
                 "    %" PRId64 "%s total symbols, %" PRId64
                 "%s max symbols in a compilation (%s), %d max hash length for globals (%s)\n",
                 scaled(s.total_symbols), k, scaled(s.max_symbols), k,
                 name_or_dash(s.max_symbols_file), s.max_hash_length, name_or_dash(s.max_hash_file));
  std::fprintf(out,
               "    %d errors, %d warnings, %d symbols skipped\n"
               "    %d seconds total time, %d seconds max time for %s, %" PRId64
               " K lines per second\n",
               glbMessageCounts.errors, glbMessageCounts.warnings, glbMessageCounts.symbols_skipped, s.total_seconds, s.max_seconds,
               name_or_dash(s.max_seconds_file), rate);
  std::fflush(out);
}
