// Running nolk-ppfeed's directive mode on a small fixture tree: the files
// are written to a scratch directory, the tool runs there, and its output
// comes back with the scratch directory's path removed, so that expected
// texts name files as "t.c" and messages as "t.c, 3: error - ...".
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "input_support.h"

struct FeedResult {
  std::string out;  // standard output and standard error, in order
  int status;       // the tool's exit status
};

// Writes `files` ({relative name, content}) into `dir` and runs
// "nolk-ppfeed directives ARGS... MAIN" in it.
FeedResult run_feed(ScratchDir& dir, const std::vector<std::pair<std::string, std::string>>& files,
                    const std::vector<std::string>& args, const std::string& main);

// The lines of `out` that are not writer calls, plus the writer calls that
// begin with one of `writer_prefixes` ("qcm_info1", "gen_include", ...).
std::string without_writer_calls(const std::string& out,
                                 const std::vector<std::string>& writer_prefixes = {});
