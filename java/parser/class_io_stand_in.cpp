// TEMPORARY: the jar reader and the class-file reader are being built beside
// the class search; until they join, no jar opens and no class file reads.
#include "class_reader.h"
#include "jar_archive.h"

namespace jv {

SourcePos jav_classfile_pos = {};

defn* ReadClassFile(const char*, const char*, int, uint32_t, uint32_t) { return nullptr; }
defn* ClassFromFullname(char*) { return nullptr; }
bool javReadingClassFile() { return false; }

JarArchive* jarOpen(const char*) { return nullptr; }
JarEntry* jarFirstEntry(JarArchive*) { return nullptr; }
JarEntry* jarNextEntry(JarEntry*) { return nullptr; }
JarEntry* jarFindEntry(JarArchive*, char*) { return nullptr; }
int jarSeekEntry(JarEntry*) { return -1; }
void jarClose(JarArchive*) {}

}  // namespace jv
