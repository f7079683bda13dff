// Running the analyzer built with the recording writer on one small source
// text: the writer calls it made, its trace file and its messages.
#pragma once

#include <string>
#include <vector>

struct RecordingRun {
  std::vector<std::string> calls;  // one writer call per line, line marks left out
  std::string trace;               // the trace file (with a -maint option)
  std::string messages;            // standard output and standard error
  // The calls whose text begins with one of `prefixes`, in order.
  std::vector<std::string> named(const std::vector<std::string>& prefixes) const;
};

// Writes `source` as `name` into a fresh directory and runs the analyzer
// there with `options`.
RecordingRun run_recording(const std::string& source, const std::string& options, const std::string& name);
