// A stand-in for velmor-java's database writer in tests: every call is
// logged as one line of text ("qcm_info1 Skipped a.java 3.4 a.java 5.0"), so
// that a test can compare what the base reported with what it expects.
#pragma once

#include <string>
#include <vector>

extern std::vector<std::string> java_writer_calls;
void java_writer_calls_clear();
// When set, also handed every call as it is logged (the test build of the
// program writes them to a file).
extern void (*java_writer_observer)(const std::string& call);
