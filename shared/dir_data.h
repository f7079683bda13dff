// Directory-data records: the lines that describe a directory or file in the
// analysis database and in the application's collector command.
//
// A record is an entry line naming the kind and the root form of the path
// ("GD \"/#root/usr\"", "GC ...", "GExecutable ..."), then value lines: "SD"
// (directory mark), "S1" and "S2" (checksums of the path as given and without
// its first character), "SP" (parent, when known), "SS" (size), "SR" (mode, in
// octal) and "SM" (modification time). Sizes and times are 64-bit. A path that
// does not exist gets only the entry line, S1, S2 and SP.
#pragma once

#include <cstdio>

// Writes the record of one path. `name` is the file's own name (it decides
// ".sb", "makefile" and the extension), `parent` the text of the "SP" line or
// null, `kind` a kind letter or a blank (decided from the name and mode).
// `keeplinks` is accepted for the callers' sake; records describe paths as given.
void DirDataEntry(const char* path, const char* parent, const char* name, std::FILE* stream, char kind,
                  bool keeplinks);

// Writes the records of the path's ancestors, top-most first, and of the path
// itself, each followed by "SD %d": 0 for the ancestors, `value` for the path.
// Nothing for "/".
void DirDataParents(const char* path, std::FILE* stream, int value, bool keeplinks);

// Writes the record of every entry of a directory, in byte order of the names,
// skipping what DirDataSkip skips. Returns 0.
int DirDataWalk(const char* directory, std::FILE* stream, int argc, const char* const argv[]);

// 1 for "." and "..", and for a name equal to one of argv[3] and later; else 0.
int DirDataSkip(const char* name, int argc, const char* const argv[]);

// The collector command: argv[1] the output file, argv[2] the directory,
// argv[3] and later names to skip. With argv[3] present, not empty and not ".",
// writes only the directory's entries; otherwise the record of "/", then the
// directory's ancestors and the directory itself (with "SD 2", followed by its
// entries; with "SD 0" and no entries when argv[3] is "."). Returns 0 on
// success, 1 with a message on standard output on failure.
int DirDataCol(int argc, const char* const argv[]);
