// The class-file reader: one compiled class (from a class-path directory, a
// jar entry or the command line) becomes symbol-table definitions, as if a
// small declaration of the class had been parsed, and its database records.
#pragma once

#include <cstdint>

#include "symtab.h"

namespace jv {

// Reads the class file at the open file `fd` (positioned at its data):
// `path` is the class file, or the jar when `entry` is given; `length` is the
// class file's size (a jar entry's uncompressed size), `compressed` the
// deflated size or 0. Answers the class, or null when the file is not a
// sound class file (the reason reported).
defn* ReadClassFile(const char* path, const char* entry, int fd, uint32_t length, uint32_t compressed);

// The class named by an internal class name ("java/util/Map$Entry"):
// packages and enclosing classes made known as placeholders on the way, the
// class requested for import. The text is split in place and put back.
defn* ClassFromFullname(char* text);

// True while ReadClassFile runs: import requests made then are queued and
// run after it returns, so that class files are never read inside one another.
bool javReadingClassFile();

// The position of everything made from the class file being read.
extern SourcePos jav_classfile_pos;

}  // namespace jv
