// Capturing what the analyzer writes to its message and trace streams.
#pragma once

#include <cstdio>
#include <string>

#include "diag.h"
#include "streams.h"

// Points the message and trace streams at one scratch file while it lives;
// text() answers what was written so far and starts afresh.
struct StreamCapture {
  FILE* file = std::tmpfile();
  FILE* saved_msg = glbMsgFile;
  FILE* saved_trace = glbTraceFile;

  StreamCapture() {
    glbMsgFile = file;
    glbTraceFile = file;
  }
  ~StreamCapture() {
    glbMsgFile = saved_msg;
    glbTraceFile = saved_trace;
    std::fclose(file);
  }
  std::string text() {
    std::fflush(file);
    std::rewind(file);
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, n);
    std::fclose(file);
    file = std::tmpfile();
    glbMsgFile = file;
    glbTraceFile = file;
    return out;
  }
};

// Message settings and counters as a fresh run has them.
inline void reset_messages() {
  glbMsgLevel = 1;
  glbMsgMarker = false;
  MaintMask = 0;
  glbMessageCounts = MessageCounts{};
}
