// The file table; see file_table.h. It also gives the shared path code the
// place where the analyzer caches a path's status: the path's file record.
#include "file_table.h"

#include <cstdio>
#include <cstring>

#include "diag.h"
#include "file_chains.h"
#include "file_status.h"
#include "streams.h"
#include "unique_aggr.h"

namespace {
FileChains<filedef, kFileTableSlots> file_chains;
}  // namespace

uint32_t st_file_hash(const char* name) { return st_hash_index(name, kFileTableSlots); }

filedef* st_add_file(const char* name) {
  auto added = file_chains.add(name);
  if (maint_any((1u << 0) | (1u << 2)))
    trace_line("st_add_file %s %s with hashcode %u -> %lx", added.created ? "new" : "existing", name, added.slot,
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(added.record)));
  return added.record;
}

filedef* st_find_file(const char* name) { return file_chains.find(name); }

void st_walk_files(void (*callback)(filedef* file)) { file_chains.walk(callback); }

FileStatusSlot st_file_status_slot(const char* path) {
  filedef* file = st_add_file(path);
  return FileStatusSlot{&file->stat, &file->noreopen};
}

void st_init_files() {
  file_chains.clear();
  unique_aggr_init();
}

void st_print_combo_files(FILE* stream) {
  file_chains.walk([stream](filedef* file) {
    if (file->combo == kComboWritten) std::fprintf(stream, " {%s}", file->name);
  });
}
