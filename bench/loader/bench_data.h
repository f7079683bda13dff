// The synthetic workload of the loader benchmark, and what both sides report.
//
// Files in directories, functions in files, calls between functions (to any
// function, so that about half of them name a function defined later) and
// includes between files, generated from a fixed seed. The same facts are
// written twice: as a VDB file in the C/C++ writer's record forms and as CSV
// files for the SQLite side.
#pragma once

#include <cstdint>
#include <string>

struct BenchShape {
  int directories = 100;
  int includesPerFile = 2;
  int functionsPerFile = 20;
  int callsPerFunction = 10;
  int files = 0;  // from the record count
};

// Lines one file contributes to the VDB file.
int benchLinesPerFile(const BenchShape& shape);

// Writes DIR/bench.vdb and DIR/{files,functions,calls,includes}.csv with about
// `records` VDB records; returns the shape used.
BenchShape benchGenerate(const std::string& dir, long records);

// Peak resident memory of this process in MiB.
double benchPeakRssMiB();
// Wall-clock seconds since an arbitrary start.
double benchNow();
