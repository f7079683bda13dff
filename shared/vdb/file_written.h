// Whether a file's records are written to the database, as both writers
// decide it once per file and keep the answer in their file records.
//
// A file is not written when its name holds a double quote or a control
// character (the name stands in section, include and directory-data lines,
// where it could end its operand or line early and smuggle in records of
// its own): such a file draws the error "file not written to the database,
// its name holds a quote or control character: %s" once. Under -nosys a
// file below a system include directory (compared without regard to case)
// is not written either.
#pragma once

#include <cstdint>

#include "pool.h"

enum class VdbWritten : uint8_t { untested, refused, written };

// The answer for a file named `name` (read from `path`, null: `name`), given
// the answer kept so far: `write_system` is the setting that system files
// are written (no -nosys), `system_dirs` the system include directories
// (pool texts).
VdbWritten vdb_file_written(VdbWritten kept, const char* name, const char* path, bool write_system,
                            const PoolList* system_dirs);
// Whether `path` begins, without regard to case, with one of `dirs`.
bool vdb_in_system_directory(const char* path, const PoolList* dirs);
// Whether a name may stand in a record: free of double quotes and control
// characters.
bool vdb_file_name_writable(const char* name);
