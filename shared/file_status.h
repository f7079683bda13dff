// File status of paths, examined directly or through the process-wide cache.
//
// A file's status is read once per process and kept: a file that changes during
// a run keeps its first status. The C/C++ analyzer keeps the cached status in
// the path's file record (its file table provides the slot, below); the Java
// analyzer and the application keep a table of statuses by path. A path that
// does not exist is never cached, so it is examined again next time.
#pragma once

#include <cstdint>

// What the programs read of a file's status. Sizes and times are 64-bit.
struct FileStatus {
  uint32_t mode;   // type and permission bits, as the system gives them
  int64_t size;    // bytes
  int64_t mtime;   // last modification, seconds since 1970
  int64_t atime;   // last access
  int64_t ctime;   // last status change
};

// Examines a path as given (no drive-letter rule); 0 on success, negative when
// the path cannot be examined.
int stat_path(const char* path, FileStatus* status);

// Seconds since the path's last modification, -1 when it cannot be examined.
int64_t file_age(const char* path);

// The cached status of a path, or null when it cannot be examined. In the C/C++
// analyzer such a path's file record is marked `noreopen` 3, which the include
// opener reads as a failed opening.
const FileStatus* stat_cached(const char* path);

// 0 missing, 1 directory, 2 anything else (from the cached status).
int file_kind(const char* path);

#if defined(VELMOR_VARIANT_NOLK)
// Where the C/C++ analyzer keeps a path's cached status: two fields of the
// path's file record, which is created when missing. Defined beside the
// analyzer's file table.
struct FileStatusSlot {
  FileStatus** status;   // the cached status, null until examined
  uint8_t* noreopen;     // the include opener's mark; 3 after a failed examination
};
FileStatusSlot st_file_status_slot(const char* path);
#endif
