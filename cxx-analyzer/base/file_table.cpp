// The file table; see file_table.h. It also gives the shared path code the
// place where the analyzer caches a path's status: the path's file record.
#include "file_table.h"

#include <cstring>

#include "file_status.h"
#include "shared_heap.h"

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
  filedef** link = chain_position(name, st_file_hash(name));
  if (*link && std::strcmp((*link)->name, name) == 0) return *link;
  filedef* file = static_cast<filedef*>(sh_alloc(sizeof(filedef)));
  file->name = sh_strdup(name);
  file->next = *link;
  *link = file;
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
