// The seam table and its stand-ins for the stages not yet joined.
//
// TEMPORARY: every routine below stands in for a stage that is not built
// yet; each stage replaces its own entries (and the variables of its own)
// when it joins, and this file shrinks to the table. Until then a source is
// opened and closed but not read, a parse reads nothing, and the class
// search finds nothing.
#include "seams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "diag.h"
#include "paths.h"

namespace jv {

filedef* glbInsertionFile = nullptr;    // TEMPORARY: the class search's
defn* glbJavaLangPackage = nullptr;     // TEMPORARY: the class search's
int32_t lx_codelines = 0;               // TEMPORARY: the token layer's
int32_t lx_commentlines = 0;            // TEMPORARY: the token layer's

namespace {

// TEMPORARY token layer: opens the named file for reading (a FIFO blocks as
// a real source does), enters its absolute path in the file table and
// closes it again.
filedef* stand_in_open_source(const char* name, int mode, char) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    msg_error("no source file %s\n", name);
    return nullptr;
  }
  close(fd);
  char path[kPathBufSize];
  std::strncpy(path, name, sizeof path - 1);
  path[sizeof path - 1] = '\0';
  if (std::strlen(name) >= sizeof path || !MkAbsolute(path, nullptr, false, false) || path[0] == '\0') {
    msg_error("name too long: %s", name);
    return nullptr;
  }
  filedef* file = st_add_file(path);
  if (file->state >= 2 && mode != 3) return nullptr;
  return file;
}

void stand_in_nothing() {}
int stand_in_no_delayed() { return 0; }
int stand_in_parse() { return 0; }
void stand_in_add_classpath(const char*) {}
int stand_in_find_class_list(defn*, nameSeq*, SourcePos, PoolList** out) {
  if (out != nullptr) *out = nullptr;
  return 0;
}
PoolList* stand_in_no_imports() { return nullptr; }
defn* stand_in_class_file(const char*, int) { return nullptr; }
void stand_in_jar_file(const char*) {}

}  // namespace

JavaSeams java_seams = {
    stand_in_open_source,  stand_in_nothing,         stand_in_no_delayed,    stand_in_nothing,
    stand_in_nothing,      stand_in_parse,           stand_in_nothing,       stand_in_nothing,
    stand_in_add_classpath, stand_in_find_class_list, stand_in_no_imports,   stand_in_nothing,
    stand_in_nothing,      stand_in_class_file,      stand_in_jar_file,
};

}  // namespace jv
