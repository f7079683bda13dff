// TEMPORARY: the class-file reader is being built beside the class search;
// until it joins, no class file reads.
#include "class_reader.h"

namespace jv {

SourcePos jav_classfile_pos = {};

defn* ReadClassFile(const char*, const char*, int, uint32_t, uint32_t) { return nullptr; }
defn* ClassFromFullname(char*) { return nullptr; }
bool javReadingClassFile() { return false; }

}  // namespace jv
