// File status and its cache; see file_status.h.
#include "file_status.h"

#include <sys/stat.h>

#include <ctime>
#include <string_view>
#include <unordered_map>

#include "shared_heap.h"
#include "variant.h"

int stat_path(const char* path, FileStatus* status) {
  struct stat st;
  if (stat(path, &st) != 0) return -1;
  status->mode = st.st_mode;
  status->size = st.st_size;
  status->mtime = st.st_mtime;
  status->atime = st.st_atime;
  status->ctime = st.st_ctime;
  return 0;
}

int64_t file_age(const char* path) {
  FileStatus status;
  if (stat_path(path, &status) != 0) return -1;
  return static_cast<int64_t>(std::time(nullptr)) - status.mtime;
}

namespace {

FileStatus* examine(const char* path) {
  FileStatus status;
  if (stat_path(path, &status) != 0) return nullptr;
  FileStatus* copy = static_cast<FileStatus*>(sh_alloc(sizeof(FileStatus)));
  *copy = status;
  return copy;
}

#if !defined(VELMOR_VARIANT_NOLK)
// The programs without file records: the statuses by exact path (the key's
// text is a copy kept in the shared heap). The writers ask for every
// directory above every source, so a list walked per question grew with
// the square of the tree (a tenth of a run over a tree of 3,000 sources).
std::unordered_map<std::string_view, FileStatus*> status_index;
#endif

}  // namespace

const FileStatus* stat_cached(const char* path) {
#if defined(VELMOR_VARIANT_NOLK)
  FileStatusSlot slot = st_file_status_slot(path);
  if (*slot.status) return *slot.status;
  *slot.status = examine(path);
  if (!*slot.status) *slot.noreopen = 3;
  return *slot.status;
#else
  auto found = status_index.find(std::string_view(path));
  if (found != status_index.end()) return found->second;
  FileStatus* status = examine(path);
  if (!status) return nullptr;
  status_index.emplace(std::string_view(sh_strdup(path)), status);
  return status;
#endif
}

int file_kind(const char* path) {
  const FileStatus* status = stat_cached(path);
  if (!status) return 0;
  return S_ISDIR(status->mode) ? 1 : 2;
}
