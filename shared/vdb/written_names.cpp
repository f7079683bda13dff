// Unique names (see written_names.h): the counters of a file stay sorted
// by descending line, so the search for a line stops at the first lower one
// and a new counter goes in at that place.
#include "written_names.h"

#include <string>

#include "pool.h"

namespace {
// The Java analyzer's memory report tallies unique names under their own
// pool tag; the C/C++ analyzer tallies nothing.
#if defined(VELMOR_VARIANT_JAVA)
constexpr int kUniqueNamesTag = 4;
#else
constexpr int kUniqueNamesTag = 0;
#endif
}  // namespace

char* vdb_uniquename(UniqueName** names, const char* prefix, const char* name, int32_t line) {
  std::string out = std::string(prefix ? prefix : "") + (name ? name : "") + "@" + std::to_string(line);
  if (names) {
    UniqueName** link = names;
    while (*link && (*link)->line > line) link = &(*link)->next;
    if (*link && (*link)->line == line) {
      UniqueName* node = *link;
      node->count++;
      out += "-" + std::to_string(node->count);
    } else {
      auto* node = static_cast<UniqueName*>(pool_alloc(sizeof(UniqueName), kUniqueNamesTag));
      node->line = line;
      node->count = 0;
      node->next = *link;
      *link = node;
    }
  }
  return pool_strdup(out.c_str());
}
