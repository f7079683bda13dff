// TEMPORARY: stands in for the symbol table's file record until it lands.
// Diagnostics read a file's name only through lx_file_name; once the real
// filedef (whose first field is its name) is available, lx_file_name reads
// that field and this file and filedef_name_stub.h go away.
#include "filedef_name_stub.h"

#include "filedef.h"
#include "pool.h"

const char* lx_file_name(const filedef* file) {
  return file != nullptr && file->name != nullptr ? file->name : "";
}

filedef* filedef_stub_make(const char* name) {
  filedef* file = static_cast<filedef*>(xmalloc(sizeof(filedef)));
  file->name = xstrdup(name);
  return file;
}
