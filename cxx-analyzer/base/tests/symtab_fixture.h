// Shared set-up of the symbol-table tests: a fresh compilation pool and an
// empty table for every test, the trace and message streams in temporary
// files, and the process-wide switches put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "pool.h"
#include "stats.h"
#include "streams.h"
#include "symtab.h"

// The whole text written to a temporary stream so far.
inline std::string read_stream(FILE* f) {
  std::fflush(f);
  std::string text;
  std::rewind(f);
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  return text;
}

class SymtabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_trace_ = glbTraceFile;
    saved_msg_ = glbMsgFile;
    glbTraceFile = std::tmpfile();
    glbMsgFile = std::tmpfile();
    ASSERT_NE(glbTraceFile, nullptr);
    ASSERT_NE(glbMsgFile, nullptr);
    MaintMask = 0;
    glbM64 = 0;
    pool_release();
    st_init();
  }
  void TearDown() override {
    std::fclose(glbTraceFile);
    std::fclose(glbMsgFile);
    glbTraceFile = saved_trace_;
    glbMsgFile = saved_msg_;
    MaintMask = 0;
    glbM64 = 0;
    pool_release();
  }
  std::string trace_text() { return read_stream(glbTraceFile); }

 private:
  FILE* saved_trace_ = nullptr;
  FILE* saved_msg_ = nullptr;
};
