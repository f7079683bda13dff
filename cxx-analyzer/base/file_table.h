// The file table: the process-wide set of file records (filedef), one per path,
// in 20,011 hash chains each kept sorted by name (unsigned byte order) so that
// a failed search stops early. Records are never removed.
#pragma once

#include <cstdint>
#include <cstdio>

#include "file_chains.h"  // st_hash_index, the analyzers' common name hash
#include "filedef.h"

inline constexpr uint32_t kFileTableSlots = 20011;


// The file table's chain of a name: 0..20,010.
uint32_t st_file_hash(const char* name);

// The record of a path, added (zeroed, with a heap copy of the name) when
// missing. Names are compared exactly: names that differ in case are two files.
filedef* st_add_file(const char* name);

// The record of a path, or null; adds nothing.
filedef* st_find_file(const char* name);

// Calls `callback` with every record, chain by chain in slot order.
void st_walk_files(void (*callback)(filedef* file));

// Empties the file table and sets up the writer's unique-aggregate table;
// called once per process, before the first file record is made.
void st_init_files();

// Writes " {%s}" with the name of every record whose `combo` mark is
// kComboWritten, chain by chain in slot order (the writer's combined
// loading list).
void st_print_combo_files(FILE* stream);
