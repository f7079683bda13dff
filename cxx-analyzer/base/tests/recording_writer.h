// A stand-in for the analysis database writer in tests: every call is
// logged as one line of text ("gen_file a.h H"), so that a test can compare
// what the front end reported with what it expects. Results that callers
// use are neutral (0, null, the definition's own name).
#pragma once

#include <string>
#include <vector>

// The calls since the last clear, oldest first.
extern std::vector<std::string> writer_calls;
void writer_calls_clear();
// Only the calls whose text begins with `prefix` (e.g. "gen_include").
std::vector<std::string> writer_calls_named(const std::string& prefix);
// When set, gen_markline is not logged (it runs for every line end).
extern bool writer_skip_marklines;
// When cleared, no call is logged or observed: a tool that only needs a
// writer that answers neutrally (the token dumper) keeps no text per call.
extern bool writer_keep_calls;
// When set, called with the text of every call as it is logged.
extern void (*writer_call_observer)(const std::string& call);
