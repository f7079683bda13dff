// The option words, the include lists, the run statistics and the version
// text (see run_state.h).
#include "run_state.h"

#include "diag.h"
#include "streams.h"

namespace jv {

// Holds the option, include-list and statistics globals that the analyzer shares, and formats the
// run's counters as a summary. Counting happens elsewhere; print_run_statistics only reads
// glbRunStats and glbMessageCounts, so totals are final only if it is called after the counting
// ends. The version texts are fixed at compile time.
OptionWords glbOpt;
// A bit mask: the scanner ANDs it with a keyword's language word to decide whether the name is a
// keyword.
uint32_t JavaLevel = 0x4000;
uint32_t ImportMode = 2;
int glbFirstProcessing = 1;
PoolList* glbIncludes = nullptr;
PoolList* glbSysincludes = nullptr;
PoolList* glbSystemPaths = nullptr;
RunStatistics glbRunStats;

namespace {

// Rounds to the nearest thousand, halves up: 1,499 gives 1 and 1,500 gives 2.
long long thousands(int64_t n) { return static_cast<long long>((n + 500) / 1000); }

}  // namespace

void print_run_statistics(FILE* out) {
  const RunStatistics& s = glbRunStats;
  const MessageCounts& m = glbMessageCounts;
  long long rate = thousands(s.lines_processed);
  // Whole-number division of the rounded thousands: 250,400 lines in 4 seconds give 250 / 4 = 62.
  // At zero seconds the undivided thousands are printed, which avoids dividing by zero.
  if (s.total_seconds > 0) rate /= s.total_seconds;
  // Passing null for %s is undefined, so a dash stands in.
  const char* slowest = s.max_seconds_file != nullptr ? s.max_seconds_file : "-";
  if (glbMsgMarker) std::fputs("velmor: ", out);
  if (s.lines_processed <= 100000)
    std::fprintf(out,
                 "\nAnalysis Statistics:\n    %lld source files, %lld imports, %lld lines processed, %lld file "
                 "searches\n    %lld total symbols, %lld symbol searches\n    %d errors, %d warnings, %d symbols "
                 "skipped\n    %lld seconds total time, %lld seconds max time for %s, %lld K lines per second\n",
                 static_cast<long long>(s.source_files), static_cast<long long>(s.imports),
                 static_cast<long long>(s.lines_processed), static_cast<long long>(s.file_searches),
                 static_cast<long long>(s.total_symbols), static_cast<long long>(s.symbol_searches), m.errors,
                 m.warnings, m.symbols_skipped, static_cast<long long>(s.total_seconds),
                 static_cast<long long>(s.max_seconds), slowest, rate);
  else
    std::fprintf(out,
                 "\nAnalysis Statistics:\n    %lld source files, %lldK imports, %lldK lines processed, %lldK file "
                 "searches\n    %lldK total symbols, %lldK symbol searches\n    %d errors, %d warnings, %d symbols "
                 "skipped\n    %lld seconds total time, %lld seconds max time for %s, %lld K lines per second\n",
                 static_cast<long long>(s.source_files), thousands(s.imports), thousands(s.lines_processed),
                 thousands(s.file_searches), thousands(s.total_symbols), thousands(s.symbol_searches), m.errors,
                 m.warnings, m.symbols_skipped, static_cast<long long>(s.total_seconds),
                 static_cast<long long>(s.max_seconds), slowest, rate);
  std::fflush(out);
}

const char* java_build_date() { return __DATE__; }

const char* java_version() {
  // Static storage keeps the returned pointer valid after the call; callers must not free it.
  static const char text[] = "Velmor Java Win " __DATE__;
  return text;
}

}  // namespace jv
