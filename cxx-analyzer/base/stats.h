// The run statistics of the analyzer: process-wide counters, never reset,
// printed as "Analysis Statistics" at the end of the run.
//
// The message counters (errors, warnings, information messages, skipped
// symbols) are the shared diagnostics' glbMessageCounts.
//
// Counts that grow with the size of the analyzed tree (includes, lines, file
// searches, symbols) are 64-bit; the rest stay 32-bit.
#pragma once

#include <cstdint>

struct AnalysisStatistics {
  int32_t source_files;
  int64_t includes;
  int64_t lines_processed;
  int64_t file_searches;
  int64_t total_symbols;
  int32_t max_symbols;              // most symbols in one compilation
  const char* max_symbols_file;     // that compilation's file; null prints as "-"
  int32_t max_hash_length;          // longest hash chain of global definitions
  const char* max_hash_file;
  int32_t total_seconds;
  int32_t max_seconds;              // longest single compilation
  const char* max_seconds_file;
};

extern AnalysisStatistics glbStatistics;
