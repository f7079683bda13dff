// The Java writer's name helpers: the unique names of a file's lines and
// the written name of a definition. The algorithms are the ones both
// writers share (shared/vdb); this file hands them the Java records'
// fields. It is its own library, so that the recording writer of the tests
// gives the same names as the real one.
#include "written_names.h"

#include "writer.h"

namespace jv {

char* gen_uniquename(const char* prefix, const char* name, filedef* file, int32_t line) {
  return vdb_uniquename(file ? &file->unique_names : nullptr, prefix, name, line);
}

const char* gen_defname(defn* def) {
  return vdb_defname(def, [](const defn& d) -> const char* {
    return d.text.kind == DefText::Kind::text ? d.text.text : nullptr;
  });
}

}  // namespace jv
