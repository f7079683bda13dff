// Generator of the loader benchmark's workload (see bench_data.h). Each include
// is written as the C/C++ writer writes it: a cross-reference of the included
// file's section ("X"), then the include link.
#include "bench_data.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "splitmix64.h"

namespace {

FILE* create(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "cannot create %s\n", path.c_str());
    std::exit(1);
  }
  return f;
}

// A full disk may show only when fclose flushes the last buffer, so its result is checked as well
// as the stream's error flag.
void finish(FILE* f, const std::string& path) {
  if (std::ferror(f) || std::fclose(f) != 0) {
    std::fprintf(stderr, "error writing %s\n", path.c_str());
    std::exit(1);
  }
}

// The remainder spreads files evenly over the directories, so `directories` must not be 0. File
// 1234 of 100 directories becomes /bench/d034/f001234.c.
std::string filePath(int file, int directories) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "/bench/d%03d/f%06d.c", file % directories, file);
  return buf;
}

std::string functionName(int file, int fn) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "fn_%06d_%02d", file, fn);
  return buf;
}

}  // namespace

// Counts the lines benchGenerate writes to the .vdb: 3 per file, 2 per include, and per function 4
// to open, 1 to close and 1 per call. With 2 includes and 3 functions of 4 calls that is 3 + 4 +
// 27 = 34. A change to those formats must be matched here.
int benchLinesPerFile(const BenchShape& s) {
  return 3 + 2 * s.includesPerFile + s.functionsPerFile * (5 + s.callsPerFunction);
}

BenchShape benchGenerate(const std::string& dir, long records) {
  BenchShape s;
  // The division rounds down and leaves out the directory lines, so the total only approximates
  // `records`: 1000 at 34 lines a file gives 29 files, 986 lines.
  s.files = int(records / benchLinesPerFile(s));
  if (s.files < 1) s.files = 1;
  // The fixed seed makes equal shapes and record counts give identical output, as long as the
  // order of the draws below stays the same.
  SplitMix64 random{42};

  std::string vdbPath = dir + "/bench.vdb";
  std::string names[] = {dir + "/files.csv", dir + "/functions.csv", dir + "/calls.csv", dir + "/includes.csv"};
  FILE* vdb = create(vdbPath);
  FILE* files = create(names[0]);
  FILE* functions = create(names[1]);
  FILE* calls = create(names[2]);
  FILE* includes = create(names[3]);

  std::fprintf(vdb, "GD \"/#root/bench\"\n");
  std::fprintf(files, "/bench,\n");
  for (int d = 0; d < s.directories; ++d) {
    std::fprintf(vdb, "GD \"/#root/bench/d%03d\"\n", d);
    std::fprintf(files, "/bench/d%03d,/bench\n", d);
  }
  for (int f = 0; f < s.files; ++f) {
    std::string path = filePath(f, s.directories);
    std::string parent = path.substr(0, path.rfind('/'));
    std::fprintf(vdb, "GC \"/#root%s\"\n</#root%s\n|\n", path.c_str(), path.c_str());
    std::fprintf(files, "%s,%s\n", path.c_str(), parent.c_str());
    for (int i = 0; i < s.includesPerFile; ++i) {
      std::string target = filePath(int(random.below(uint32_t(s.files))), s.directories);
      std::fprintf(vdb, "X/#root%s\nLI | \"/#root%s\" %d\n", target.c_str(), target.c_str(), i + 1);
      std::fprintf(includes, "%s,%s,%d\n", path.c_str(), target.c_str(), i + 1);
    }
    for (int fn = 0; fn < s.functionsPerFile; ++fn) {
      std::string name = functionName(f, fn);
      // Functions start 20 lines apart and calls follow from the next line, so up to 19 calls stay
      // ahead of the next function.
      int line = 10 + fn * 20;
      std::fprintf(vdb, "Gf ./%s\n^\nSl %d.1\n{^\n", name.c_str(), line);
      std::fprintf(functions, "%s,%s,%d\n", name.c_str(), path.c_str(), line);
      for (int c = 0; c < s.callsPerFunction; ++c) {
        // Both draws stay within the generated ranges, so each callee exists, though its
        // definition may come later.
        int calleeFile = int(random.below(uint32_t(s.files)));
        std::string callee = functionName(calleeFile, int(random.below(uint32_t(s.functionsPerFile))));
        std::fprintf(vdb, "Lc ^ %s %d.5\n", callee.c_str(), line + 1 + c);
        std::fprintf(calls, "%s,%s,%d.5\n", name.c_str(), callee.c_str(), line + 1 + c);
      }
      std::fprintf(vdb, "}\n");
    }
  }
  finish(vdb, vdbPath);
  FILE* all[] = {files, functions, calls, includes};
  for (int i = 0; i < 4; ++i) finish(all[i], names[i]);
  return s;
}

double benchPeakRssMiB() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The clock's epoch is arbitrary, so only the difference of two readings means anything.
double benchNow() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
