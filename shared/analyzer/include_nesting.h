// The include nesting limit of both analyzers, and the rule that keeps a
// file including itself from multiplying the work once the limit is met.
//
// An #include at the deepest level an analyzer keeps is refused with the
// error "max include nesting reached, ignoring \"%s\"", and the text goes on
// after the directive. That alone bounds the depth, not the work: a header
// that includes itself twice without a guard asks for 2^59 inclusions before
// the limit cuts the tree, each deepest one with its error. So once the
// limit has been met, an include of a file that is still open further up the
// include stack is refused as well, for the rest of the main source, with
// the error "recursive include after the nesting limit, ignoring \"%s\"": the
// recursion is cut at every level on the way back, and what the source
// includes otherwise is read as before. Real code never nests that deep
// (gcc allows 200 levels; the kernel and Boost stay below 20).
#pragma once

// A main source (or a forced include) is opened: the limit has not been met.
void include_nesting_reset();

// Whether the include of `name` is refused, with its error reported.
// `at_limit`: the include stack is full. `is_open` answers, when asked,
// whether the file is open at some level of the include stack.
template <class IsOpen>
bool include_refused(const char* name, bool at_limit, IsOpen is_open);

// ---- implementation ----

void report_include_nesting_limit(const char* name);
void report_recursive_include(const char* name);
bool include_nesting_limit_met();

template <class IsOpen>
bool include_refused(const char* name, bool at_limit, IsOpen is_open) {
  if (at_limit) {
    report_include_nesting_limit(name);
    return true;
  }
  if (include_nesting_limit_met() && is_open()) {
    report_recursive_include(name);
    return true;
  }
  return false;
}
