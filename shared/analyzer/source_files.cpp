// Source-file helpers of both analyzers' input (source_files.h).
#include "source_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pool.h"

char* dir_of_path(char* path) {
  size_t n = strlen(path);
  while (n > 0 && path[n - 1] == '/') path[--n] = 0;
  if (n == 0) return pool_strdup("");
  char* slash = strrchr(path, '/');
  if (!slash) return pool_strdup(".");
  if (slash == path) return pool_strdup("");
  size_t len = static_cast<size_t>(slash - path);
#if defined(VELMOR_VARIANT_JAVA)
  return static_cast<char*>(pool_memdup(path, len, len + 1, kPoolStrdupTag));
#else
  return static_cast<char*>(pool_memdup(path, len, len + 1));
#endif
}

int fold_cr_lf(char* data, int length, bool at_eof, bool* held_cr) {
  *held_cr = false;
  // Most files hold no CR at all: the data before the first one stays where
  // it is.
  const void* first_cr = memchr(data, '\r', static_cast<size_t>(length));
  int w = first_cr ? static_cast<int>(static_cast<const char*>(first_cr) - data) : length;
  for (int r = w; r < length; ++r) {
    if (data[r] == '\r' && r + 1 < length && data[r + 1] == '\n') continue;
    data[w++] = data[r];
  }
  if (w > 0 && data[w - 1] == '\r' && !at_eof) {
    *held_cr = true;
    --w;
  }
  return w;
}

int utf8_bom_length(const char* data, long length) {
  const auto* b = reinterpret_cast<const unsigned char*>(data);
  return length >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
}

int open_include_candidate(const char* path, bool allow_special, bool* refused, int64_t* size) {
  *refused = false;
  int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY;
  if (!allow_special) flags |= O_NONBLOCK;  // a FIFO must not block the search
  int fd;
  do {
    fd = open(path, flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || (allow_special && !S_ISDIR(st.st_mode)));
  if (!ok) {
    close(fd);
    *refused = true;
    return -1;
  }
  if (size) *size = S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : -1;
  // The non-blocking flag stays: only regular files get here without
  // allow_special, and on Linux the flag has no effect on their reads
  // (open(2)). Clearing it took two system calls per header, and a
  // compilation opens hundreds of headers.
  return fd;
}
