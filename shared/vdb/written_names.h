// The name helpers both database writers share: the unique name of a thing
// that has no name of its own (or whose name repeats), and the name a
// definition is written under.
//
// Each analyzer keeps its own file and definition records; its writer's
// gen_uniquename and gen_defname hand the two routines here the fields they
// read: the file's list of unique-name counters, and the definition's
// written path and plain name.
#pragma once

#include <cstdint>

// One per-line counter of unique names. A file keeps its counters in one
// list, highest line first.
struct UniqueName {
  UniqueName* next;
  int32_t line;
  int32_t count;
};

// prefix + name + "@" + line, and "-" + a number for the later names of
// the same line: on line 12 the first name gets "@12", the second "@12-1",
// the third "@12-2". `names` is the file's counter list; without one
// (null) every name of a line gets "@" + line. A pool string.
char* vdb_uniquename(UniqueName** names, const char* prefix, const char* name, int32_t line);

// The written name of a definition: its written path when set, else its
// plain name; "@#!" for no definition. `written` reads the path (null when
// not set) from the analyzer's own record.
template <class Def, class Written>
const char* vdb_defname(const Def* def, Written written) {
  if (!def) return "@#!";
  const char* path = written(*def);
  return path ? path : def->name;
}
