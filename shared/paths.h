// Path names shared by the three programs: the current directory, absolute and
// clean paths, and the root form under which paths appear in the database.
//
// Paths use "/" throughout. A path that begins with "/" is absolute; on this
// platform "c:x" is an ordinary relative name. Path buffers that the functions
// below write hold kPathBufSize bytes; a result that does not fit is treated as
// not found, and nothing is ever written past a buffer.
#pragma once

#include <cstddef>

inline constexpr std::size_t kPathBufSize = 1024;

// The current directory as last read by MkAbsolute (refreshed by every call
// that has no parent directory).
extern char CwdBuf[kPathBufSize];

// The last occurrence of the byte `c` at or before `from`, not before `start`;
// null when there is none.
const char* find_char_back(const char* start, const char* from, char c);

// "/#root/" followed by the path without its leading "/" (or "//"); a path
// without a leading "/" is appended whole; "/" alone gives "#root /". The text
// is valid until the next call.
const char* root_path(const char* path);

// The current directory in `buffer` (at most `size` bytes, terminator included);
// null when it cannot be read or does not fit.
char* get_cwd(char* buffer, std::size_t size);

// Changes the current directory: 0 on success, 1 on failure.
int set_cwd(const char* path);

// The real spelling of a directory (symbolic links resolved) in `out`, which
// holds kPathBufSize bytes and may be `path` itself: 1 when `path` names a
// directory that the process may enter, else 0. Answers are cached for the
// process, so each directory is resolved once. Never changes the current
// directory.
int CleanPath(const char* path, char* out);

// Rewrites `path` (a buffer of kPathBufSize bytes) in place as an absolute path
// against `parent` (the current directory when null): "." and ".." are
// resolved and, unless `keeplinks` is set, the directory part is replaced by its
// real spelling on disk. `isdir` says that the path names a directory. Returns
// 1; returns 0 and leaves an empty text when the result does not fit the buffer
// or a relative path meets an unreadable current directory, so that whatever
// the caller looks up with it is not found.
int MkAbsolute(char* path, const char* parent, bool isdir, bool keeplinks);
