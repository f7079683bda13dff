// The include nesting limit both analyzers share (see include_nesting.h).
#include "include_nesting.h"

#include "diag.h"

namespace {
bool limit_met = false;
}  // namespace

void include_nesting_reset() { limit_met = false; }

bool include_nesting_limit_met() { return limit_met; }

void report_include_nesting_limit(const char* name) {
  limit_met = true;
  msg_error("max include nesting reached, ignoring \"%s\"", name);
}

void report_recursive_include(const char* name) {
  msg_error("recursive include after the nesting limit, ignoring \"%s\"", name);
}
