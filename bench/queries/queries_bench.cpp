// Queries on a call graph of 200,000 functions (workload.h), against SQLite in
// a process of its own.
//
// Our side: the closure over Calls from one function and the reverse closure
// over its inverse, 1,000 one-hop relationship queries, and the closure
// intersected with the functions of half the files. The SQLite side is the
// program queries_sqlite_peer beside this one (built when libsqlite3-dev is
// installed): this program starts it, asks it for each query over a pipe and
// reports the time it measured, so both sides run in one invocation and on the
// same data. Every benchmark reports its result size; after the run a table
// compares the two sides, closure sizes included.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core.h"
#include "globals.h"
#include "list_layout.h"
#include "queries.h"
#include "workload.h"

// Handed to posix_spawn, so that the peer gets the same environment as this program.
extern char** environ;

namespace {

// Generated on the first call and then shared, so that the repository and the one-hop queries use
// the same function numbers.
const QueryWorkload& workload() {
  static const QueryWorkload w = makeQueryWorkload();
  return w;
}

// ---- our side ----

struct Repository {
  bool built = false;
  // Indexed by function number: functions[i] is the entity named "f" followed by i, which is how
  // the numbers in the workload's calls and sources are turned into entities.
  std::vector<EntityRecord*> functions;
  // calls, callers and start are lists of one element, the form in which the queries take their
  // relationship types and starting points.
  Elist calls = nullptr;
  Elist callers = nullptr;
  Elist start = nullptr;
  Elist halfTheFunctions = nullptr;  // the functions of files 0 to 9,999
};

// Builds the repository on the first call and returns the same one afterwards. The lists stored in
// it must be made before the first MarkListHeap of a benchmark, or the matching ReleaseListHeap
// would take them away; runOurs sees to that.
Repository& repository() {
  static Repository r;
  if (r.built) return r;
  const QueryWorkload& w = workload();
  ResetHeaps();
  vdsInitSchema(false);
  EntityRecord* fileType = vdsMkEntity(vdsSchema.EntityType, "File");
  EntityRecord* functionType = vdsMkEntity(vdsSchema.EntityType, "Function");
  EntityRecord* includes = vdsMkRelshipType("Includes");
  vdsBuildTypeTables();

  char name[32];
  std::vector<EntityRecord*> files;
  for (uint32_t j = 0; j < QueryWorkload::kFiles; ++j) {
    std::snprintf(name, sizeof name, "file%u.c", j);
    files.push_back(vdsMkEntity(fileType, name));
  }
  for (uint32_t i = 0; i < QueryWorkload::kFunctions; ++i) {
    std::snprintf(name, sizeof name, "f%u", i);
    r.functions.push_back(vdsMkEntity(functionType, name));
    // The file is the source and the function the target, the direction in which the query for
    // halfTheFunctions follows Contains below.
    vdsMkRelship(vdsSchema.Contains, files[QueryWorkload::fileOf(i)], r.functions.back());
  }
  for (auto [a, b] : w.calls) vdsMkRelship(vdsSchema.Calls, r.functions[a], r.functions[b]);
  for (auto [a, b] : w.includes) vdsMkRelship(includes, files[a], files[b]);
  // What the end of a load does (vdsResolveRelships): each list's cells side by side.
  vdsLayOutLists();

  r.calls = vdsInsert(vdsSchema.Calls, vdsNewList());
  r.callers = vdsInsert(vdsSchema.CallsInverse, vdsNewList());
  r.start = vdsInsert(r.functions[w.closureStart], vdsNewList());
  // Puts the first kHalfFiles files in one list and follows Contains from them. This is done once
  // here, so the intersection benchmark does not pay for it.
  Elist half = vdsNewList();
  for (uint32_t j = 0; j < QueryWorkload::kHalfFiles; ++j) vdsInsert(files[j], half);
  r.halfTheFunctions = vdsRelshipsOfList(half, vdsInsert(vdsSchema.Contains, vdsNewList()), nullptr, nullptr,
                                         nullptr, false);
  r.built = true;
  return r;
}

// Our results are stored under the plain key and the peer's under "sqlite " plus the same key.
// printComparison looks both up by the text in its rows, so the spellings must agree exactly.
std::map<std::string, int64_t> sizes;  // result size by benchmark name

// Runs one query per iteration; the lists it makes are released after each,
// outside the timing.
template <typename Query>
void runOurs(benchmark::State& state, const char* key, Query query) {
  // Forces the build before the loop, which keeps it out of the timing and puts the repository's
  // own lists below the heap mark.
  repository();
  int64_t size = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MarkListHeap();
    state.ResumeTiming();
    // The query returns a number, not a list, so nothing from the list heap is still needed when
    // it is released. The size of the last iteration is the one reported.
    size = query();
    state.PauseTiming();
    ReleaseListHeap();
    state.ResumeTiming();
  }
  state.counters["size"] = double(size);
  sizes[key] = size;
}

// Taking the length is inside the timed query, because the result list is gone after the release.
void BM_Velmor_Closure(benchmark::State& state) {
  runOurs(state, "closure", [] {
    Repository& r = repository();
    return int64_t(vdsListLength(vdsTransitive(r.start, r.calls, nullptr, nullptr, false)));
  });
}

void BM_Velmor_ReverseClosure(benchmark::State& state) {
  runOurs(state, "reverse closure", [] {
    Repository& r = repository();
    return int64_t(vdsListLength(vdsTransitive(r.start, r.callers, nullptr, nullptr, false)));
  });
}

void BM_Velmor_OneHop1000(benchmark::State& state) {
  runOurs(state, "1,000 one-hop queries", [] {
    Repository& r = repository();
    int64_t n = 0;
    // Adds up the lengths of the separate results, so a function called from two of the sources
    // counts twice.
    for (uint32_t source : workload().oneHopSources)
      n += int64_t(vdsListLength(vdsRelships(r.functions[source], r.calls, nullptr, nullptr, nullptr, false)));
    return n;
  });
}

void BM_Velmor_ClosureInHalfTheFiles(benchmark::State& state) {
  runOurs(state, "closure in half the files", [] {
    Repository& r = repository();
    // The closure is computed anew in each iteration; the time covers both it and the
    // intersection.
    Elist closure = vdsTransitive(r.start, r.calls, nullptr, nullptr, false);
    return int64_t(vdsListLength(vdsIntersect(closure, r.halfTheFunctions)));
  });
}

// The unit matters beyond the display: Recorder stores the time in the benchmark's own unit, and
// the comparison prints it as milliseconds. The SQLite benchmarks need the same unit for the ratio
// to hold.
BENCHMARK(BM_Velmor_Closure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Velmor_ReverseClosure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Velmor_OneHop1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Velmor_ClosureInHalfTheFiles)->Unit(benchmark::kMillisecond);

// ---- the SQLite side, in its own process ----

struct Peer {
  pid_t pid = 0;
  // A null stream means there is no usable peer; runTheirs and stopPeer both test it before they
  // talk to the process.
  FILE* to = nullptr;
  FILE* from = nullptr;
  std::string failure;  // why there is no peer
  long long loadMs = 0;
};

std::string besideThisProgram(const char* name) {
  char self[PATH_MAX];
  // readlink does not terminate the text, so one byte is kept back for the zero written below.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = 0;
  std::string path(self);
  // Keeps everything up to and including the last slash: "/b/queries_bench" gives "/b/" plus name.
  return path.substr(0, path.rfind('/') + 1) + name;
}

// Kept outside peer() so that stopPeer can look at it without starting the process.
Peer thePeer;
bool peerStarted = false;

Peer& peer() {
  Peer& p = thePeer;
  if (peerStarted) return p;
  // Set before the attempt, so a failed start is not tried again; later calls return the same Peer
  // with its failure text.
  peerStarted = true;
  std::string path = besideThisProgram("queries_sqlite_peer");
  if (path.empty() || access(path.c_str(), X_OK) != 0) {
    p.failure = "queries_sqlite_peer is not built (libsqlite3-dev missing)";
    return p;
  }
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) {
    p.failure = "cannot make pipes";
    return p;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads commands on its standard input and answers on its standard output. It also
  // closes the parent's ends: if it kept the write end of its own input, it would never see end of
  // file there.
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, toChild[1]);
  posix_spawn_file_actions_addclose(&actions, fromChild[0]);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  int rc = posix_spawn(&p.pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the child's ends. With the write end of the answer pipe still open here,
  // reading after the peer's death would block instead of reporting end of file.
  close(toChild[0]);
  close(fromChild[1]);
  if (rc != 0) {
    p.failure = "cannot start " + path;
    return p;
  }
  p.to = fdopen(toChild[1], "w");
  p.from = fdopen(fromChild[0], "r");
  char line[256];
  // Waits for the greeting that the peer sends before the first query. "ready 1500" sets loadMs to
  // 1500; another answer leaves the peer marked as unusable.
  if (!std::fgets(line, sizeof line, p.from) || std::sscanf(line, "ready %lld", &p.loadMs) != 1) {
    p.failure = std::string("SQLite side failed: ") + line;
    p.to = nullptr;
  }
  return p;
}

void stopPeer() {
  Peer& p = thePeer;
  if (!peerStarted || !p.to) return;
  std::fputs("quit\n", p.to);
  // Closing flushes the buffered "quit", so it must come before waitpid, which would otherwise
  // wait for a process that never got the command.
  std::fclose(p.to);
  std::fclose(p.from);
  waitpid(p.pid, nullptr, 0);
}

// Sends one command line per iteration and reads one answer line, the nanoseconds measured by the
// peer and the result size. The key names the result in the comparison; the command is the word
// the peer receives.
void runTheirs(benchmark::State& state, const char* key, const char* command) {
  Peer& p = peer();
  if (!p.to) {
    state.SkipWithError(p.failure.c_str());
    return;
  }
  long long ns = 0, size = 0;
  for (auto _ : state) {
    char line[256];
    std::fprintf(p.to, "%s\n", command);
    // A stream on a pipe is buffered, so without the flush the command would stay here while both
    // processes wait for each other.
    std::fflush(p.to);
    if (!std::fgets(line, sizeof line, p.from) || std::sscanf(line, "%lld %lld", &ns, &size) != 2) {
      state.SkipWithError("SQLite side failed");
      // Later SQLite benchmarks and stopPeer then leave the broken peer alone.
      p.to = nullptr;
      return;
    }
    // The benchmark expects seconds: 2500000 ns become 0.0025 s, shown as 2.5 ms. Since the
    // benchmarks use manual time, the trip through the pipe is not counted.
    state.SetIterationTime(double(ns) / 1e9);
  }
  state.counters["size"] = double(size);
  state.counters["load_ms"] = double(p.loadMs);
  sizes[std::string("sqlite ") + key] = size;
}

void BM_SQLite_Closure(benchmark::State& s) { runTheirs(s, "closure", "closure"); }
void BM_SQLite_ReverseClosure(benchmark::State& s) { runTheirs(s, "reverse closure", "reverse"); }
void BM_SQLite_OneHop1000(benchmark::State& s) { runTheirs(s, "1,000 one-hop queries", "onehop"); }
void BM_SQLite_ClosureInHalfTheFiles(benchmark::State& s) { runTheirs(s, "closure in half the files", "intersect"); }

// UseManualTime makes the time set in runTheirs the reported one instead of the wall time of the
// loop.
BENCHMARK(BM_SQLite_Closure)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_ReverseClosure)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_OneHop1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLite_ClosureInHalfTheFiles)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- the comparison ----

// Keeps each benchmark's time per iteration (milliseconds) by its function name.
class Recorder : public benchmark::ConsoleReporter {
 public:
  Recorder() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    // The function name is the bare one, without the suffix that manual timing adds to the full
    // benchmark name, so printComparison can look up both sides by their C++ names. Runs that
    // failed leave no entry.
    for (const Run& run : runs)
      if (!run.error_occurred) ms[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

void printComparison(const Recorder& r) {
  struct Row {
    const char* key;
    const char* ours;
    const char* theirs;
  } rows[] = {
      {"closure", "BM_Velmor_Closure", "BM_SQLite_Closure"},
      {"reverse closure", "BM_Velmor_ReverseClosure", "BM_SQLite_ReverseClosure"},
      {"1,000 one-hop queries", "BM_Velmor_OneHop1000", "BM_SQLite_OneHop1000"},
      {"closure in half the files", "BM_Velmor_ClosureInHalfTheFiles", "BM_SQLite_ClosureInHalfTheFiles"},
  };
  std::printf("\n%-28s %12s %12s %10s %10s %10s\n", "query", "velmor ms", "sqlite ms", "speed-up", "size",
              "sqlite size");
  for (const Row& row : rows) {
    auto ours = r.ms.find(row.ours);
    auto theirs = r.ms.find(row.theirs);
    // A query appears only if both sides have a time, so a filtered run or an absent peer shortens
    // the table.
    if (ours == r.ms.end() || theirs == r.ms.end()) continue;
    auto size = sizes.find(row.key);
    auto theirSize = sizes.find(std::string("sqlite ") + row.key);
    // The speed-up is their time over ours: 50 ms against 4 ms prints 12.5x. A size that was not
    // recorded prints as -1, and two recorded sizes that differ are flagged, because the times
    // would then not be for the same result.
    std::printf("%-28s %12.3f %12.3f %9.1fx %10lld %10lld%s\n", row.key, ours->second, theirs->second,
                theirs->second / ours->second, size == sizes.end() ? -1LL : static_cast<long long>(size->second),
                theirSize == sizes.end() ? -1LL : static_cast<long long>(theirSize->second),
                size != sizes.end() && theirSize != sizes.end() && size->second != theirSize->second
                    ? "  SIZES DIFFER"
                    : "");
  }
  auto ours = r.ms.find("BM_Velmor_Closure");
  auto theirs = r.ms.find("BM_SQLite_Closure");
  // The line is left out when either time is missing. Exactly ten times counts as met, for example
  // 4 ms against 40 ms.
  if (ours != r.ms.end() && theirs != r.ms.end())
    std::printf("closure target: at least 10x faster than SQLite: %s\n",
                theirs->second >= 10 * ours->second ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  // Takes the library's own flags out of argv; an argument still left after that ends the program
  // with status 1 before anything is built.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  printComparison(recorder);
  stopPeer();
  benchmark::Shutdown();
  return 0;
}
