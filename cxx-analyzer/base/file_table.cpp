// The file table; see file_table.h. It also gives the shared path code the
// place where the analyzer caches a path's status: the path's file record.
#include "file_table.h"

#include <cstdio>
#include <cstring>

#include "diag.h"
#include "file_status.h"
#include "shared_heap.h"
#include "streams.h"
#include "unique_aggr.h"

namespace {
filedef* file_chains[kFileTableSlots];

// The chain's first record not below `name`, and the link that points to it.
filedef** chain_position(const char* name, uint32_t slot) {
  filedef** link = &file_chains[slot];
  while (*link && std::strcmp((*link)->name, name) < 0) link = &(*link)->next;
  return link;
}
}  // namespace

uint32_t st_hash_index(const char* name, uint32_t slots) {
  uint32_t h = 5381;
  for (const char* p = name; *p; p++) h = h * 33 + static_cast<uint32_t>(static_cast<signed char>(*p));
  int64_t value = static_cast<int32_t>(h);
  uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
  return static_cast<uint32_t>(magnitude % slots);
}

uint32_t st_file_hash(const char* name) { return st_hash_index(name, kFileTableSlots); }

filedef* st_add_file(const char* name) {
  uint32_t slot = st_file_hash(name);
  filedef** link = chain_position(name, slot);
  const bool tracing = maint_any((1u << 0) | (1u << 2));
  if (*link && std::strcmp((*link)->name, name) == 0) {
    if (tracing)
      trace_line("st_add_file existing %s with hashcode %u -> %lx", name, slot,
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(*link)));
    return *link;
  }
  filedef* file = static_cast<filedef*>(sh_alloc(sizeof(filedef)));
  file->name = sh_strdup(name);
  file->next = *link;
  *link = file;
  if (tracing)
    trace_line("st_add_file new %s with hashcode %u -> %lx", name, slot,
               static_cast<unsigned long>(reinterpret_cast<uintptr_t>(file)));
  return file;
}

filedef* st_find_file(const char* name) {
  filedef* file = *chain_position(name, st_file_hash(name));
  return file && std::strcmp(file->name, name) == 0 ? file : nullptr;
}

void st_walk_files(void (*callback)(filedef* file)) {
  for (filedef* chain : file_chains)
    for (filedef* file = chain; file; file = file->next) callback(file);
}

FileStatusSlot st_file_status_slot(const char* path) {
  filedef* file = st_add_file(path);
  return FileStatusSlot{&file->stat, &file->noreopen};
}

void st_init_files() {
  std::memset(file_chains, 0, sizeof file_chains);
  unique_aggr_init();
}

void st_print_combo_files(FILE* stream) {
  for (filedef* chain : file_chains)
    for (filedef* file = chain; file; file = file->next)
      if (file->combo == kComboWritten) std::fprintf(stream, " {%s}", file->name);
}
