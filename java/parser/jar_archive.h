// Jar archives: the table of contents of a ZIP file on the class path or the
// command line, read once per process and kept on the jar's file record, and
// the way to one entry's bytes for the class-file reader.
//
// Only the end record, the central directory and the local headers are
// read; nothing is ever written to a jar.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace jv {

struct JarArchive;

struct JarEntry {
  uint8_t method;        // the low byte of the header's method: 0 stored, 8 deflate
  uint32_t compressed;   // compressed size
  uint32_t uncompressed; // uncompressed size
  int64_t data_offset;   // where the data starts in the jar, -1 when the local header is not valid
  JarArchive* jar;       // the archive the entry belongs to
  std::string name;      // the entry's name, without extra field or comment
};

struct JarArchive {
  int fd;                      // the jar opened for reading; -1 closed or not opened
  uint32_t length;             // file length
  uint32_t count;              // entries from the end record (0 when the directory could not be read)
  uint32_t directory_size;     // from the end record
  std::vector<JarEntry> entries;  // the directory's entries, in its order
  std::string path;            // the path of its first opening, for messages
};

// The archive of `path` (cached on its file record after the first call;
// later calls only open the file again), or null. Every failure is silent.
JarArchive* jarOpen(const char* path);
// The first entry, or null for no jar, a closed jar or no entries.
JarEntry* jarFirstEntry(JarArchive* jar);
// The entry after `entry` in directory order, or null after the last.
JarEntry* jarNextEntry(JarEntry* entry);
// The entry named `name`; when none is, the last '/' of `name` is turned
// into '$' and tried again: a match leaves the '$' in the caller's text.
JarEntry* jarFindEntry(JarArchive* jar, char* name);
// The jar's file handle positioned at the entry's data, or -1. An entry
// whose compressed size runs past the end of the jar, or whose uncompressed
// size is above 64 MiB, gives -1 after the warning "bad size of ..." (level
// 2), so every caller skips it. The sizes are still only claims: a reader
// must size its buffer from them and give inflate exactly that buffer's
// room, never more, and count the bytes it really obtained.
int jarSeekEntry(JarEntry* entry);
// Closes the file handle; the directory stays cached.
void jarClose(JarArchive* jar);

}  // namespace jv
