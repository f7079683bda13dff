// What both analyzers' character input does alike with source files: the
// directory part of a path, the folding of CR LF line ends, the UTF-8
// byte-order mark, and the opening of an include candidate.
#pragma once

#include <cstdint>

// The directory part of `path` (trailing "/" removed from `path` in place):
// "" for an empty path or one whose only "/" is its first character, "."
// without "/", else a pool copy of the part before the last "/".
char* dir_of_path(char* path);

// Folds CR LF to LF in the `length` bytes at `data` and answers the new
// length. A CR that ends the data may be the first half of a pair split
// between two reads: unless `at_eof`, it is dropped from the data and
// *held_cr set, and the caller puts a CR in front of the next read's data.
// A CR without LF stays as it is.
int fold_cr_lf(char* data, int length, bool at_eof, bool* held_cr);

// The length of the UTF-8 byte-order mark that begins the `length` bytes at
// `data` (a file's first block): 3, or 0 when they begin with none. The mark
// is no text of the file; read on, its bytes (name characters in UTF-8
// text) would begin the file's first name.
int utf8_bom_length(const char* data, long length);

// Opens an include candidate read-only (close-on-exec): -1 when it cannot
// be opened. Only regular files are candidates: anything else is closed
// again, *refused set, and -1 answered, so that a search goes on past a
// directory or device of the candidate's name. The candidate is opened
// without blocking, so a FIFO never stops a search (a regular file keeps
// that flag, which does not change its reads). `allow_special` (a
// source named on the command line) accepts anything but a directory and
// opens it as it is. `size`, when given, gets the size of a regular file at
// its opening, -1 for anything else.
int open_include_candidate(const char* path, bool allow_special, bool* refused,
                           int64_t* size = nullptr);
