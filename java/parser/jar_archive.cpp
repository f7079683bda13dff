// Jar archives (see jar_archive.h): the end record, the central directory
// turned into entry records, and the local header of each entry.
//
// The directory is read once per process and kept on the jar's file record;
// later openings only open the file again. The end record is looked for in
// the last 72 bytes only, from where a record without comment would begin
// (50 bytes before the last 22) down to the first of them, so an archive
// comment of more than 50 bytes hides it. The directory is taken to end where
// the end record begins: its offset field is not used.
//
// Every number read from the file is an unsigned little-endian value and is
// checked against the bytes it claims before anything is sized from it; a
// jar that fails part-way keeps no entries, so later openings see none.
#include "jar_archive.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "diag.h"
#include "messages.h"
#include "symtab.h"
#include "trace_bits.h"

namespace jv {

namespace {

constexpr uint32_t kTailBytes = 72;          // the bytes searched for the end record
constexpr uint32_t kEndRecordLast = 50;      // the latest start of an end record in them
constexpr uint32_t kCentralHeaderBytes = 46; // a central header's fixed part
constexpr uint32_t kLocalHeaderBytes = 30;   // a local header's fixed part
// No class file comes near this; a larger claim is a damaged or crafted
// directory, and would size the reader's buffer.
constexpr uint32_t kMaxEntryBytes = 64u << 20;

uint16_t u2_at(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u4_at(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Reads exactly `size` bytes at `offset`; false on a failed seek or a short read.
bool read_at(int fd, int64_t offset, unsigned char* buffer, size_t size) {
  if (lseek(fd, offset, SEEK_SET) != offset) return false;
  size_t done = 0;
  while (done < size) {
    ssize_t got = read(fd, buffer + done, size - done);
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// Where the data of the entry whose local header is at `local` begins, or
// -1 when no valid local header is there.
int64_t data_offset_of(int fd, uint32_t local) {
  unsigned char header[kLocalHeaderBytes];
  if (!read_at(fd, local, header, sizeof header)) return -1;
  if (std::memcmp(header, "PK\3\4", 4) != 0) return -1;
  return int64_t{local} + kLocalHeaderBytes + u2_at(header + 26) + u2_at(header + 28);
}

// Turns the directory bytes into the archive's entries; false when a header
// reaches past the directory.
bool read_entries(JarArchive* jar, const unsigned char* dir, uint32_t size) {
  jar->entries.reserve(jar->count);
  uint64_t at = 0;
  for (uint32_t i = 0; i < jar->count; i++) {
    if (at + kCentralHeaderBytes > size) return false;
    const unsigned char* h = dir + at;
    uint32_t name_length = u2_at(h + 28);
    if (at + kCentralHeaderBytes + name_length > size) return false;
    JarEntry entry;
    entry.method = h[10];
    entry.compressed = u4_at(h + 20);
    entry.uncompressed = u4_at(h + 24);
    entry.data_offset = data_offset_of(jar->fd, u4_at(h + 42));
    entry.jar = jar;
    // A name holding a NUL ends there, as it would for any C reader of it.
    const char* name = reinterpret_cast<const char*>(h + kCentralHeaderBytes);
    entry.name.assign(name, strnlen(name, name_length));
    jar->entries.push_back(std::move(entry));
    // The file comment follows the extra field: both are stepped over.
    at += kCentralHeaderBytes + name_length + u2_at(h + 30) + u2_at(h + 32);
  }
  return true;
}

// The end record, the directory and the entries of the newly opened `jar`.
// False on any failure; the archive's count is then 0.
bool read_directory(JarArchive* jar) {
  off_t end = lseek(jar->fd, 0, SEEK_END);
  // Beyond 4 GiB a ZIP file needs the ZIP64 records, which are not read.
  if (end <= static_cast<off_t>(kTailBytes) || end > static_cast<off_t>(UINT32_MAX)) return false;
  jar->length = static_cast<uint32_t>(end);
  unsigned char tail[kTailBytes];
  int64_t tail_start = int64_t{jar->length} - kTailBytes;
  if (!read_at(jar->fd, tail_start, tail, sizeof tail)) return false;
  int found = -1;
  for (int at = kEndRecordLast; at >= 0 && found < 0; at--)
    if (std::memcmp(tail + at, "PK\5\6", 4) == 0) found = at;
  if (found < 0) return false;
  uint32_t count = u2_at(tail + found + 10);
  jar->directory_size = u4_at(tail + found + 12);
  int64_t end_record = tail_start + found;
  // A ZIP64 archive's end record claims a directory that does not fit
  // before it: such a jar lists no entries.
  if (jar->directory_size > end_record) return true;
  std::vector<unsigned char> dir(size_t{jar->directory_size} + 1);
  if (!read_at(jar->fd, end_record - jar->directory_size, dir.data(), jar->directory_size)) return false;
  jar->count = count;
  if (read_entries(jar, dir.data(), jar->directory_size)) return true;
  jar->count = 0;
  jar->entries.clear();
  return false;
}

}  // namespace

JarArchive* jarOpen(const char* path) {
  filedef* file = st_add_file(path);
  if (JarArchive* jar = file->jar) {
    jar->fd = open(path, O_RDONLY | O_CLOEXEC);
    if (tr(TR_GENERAL1 | TR_GENERAL | TR_JAVA)) trace_line("jarOpen (repeat) %s -> %d", path, jar->fd);
    return jar->fd >= 0 ? jar : nullptr;
  }
  // Made and kept at once: a jar that fails now stays without entries.
  JarArchive* jar = new JarArchive{-1, 0, 0, 0, {}, path};
  file->jar = jar;
  jar->fd = open(path, O_RDONLY | O_CLOEXEC);
  if (tr(TR_GENERAL1 | TR_GENERAL | TR_JAVA)) trace_line("jarOpen (first time) %s -> %d", path, jar->fd);
  if (jar->fd < 0) return nullptr;
  return read_directory(jar) ? jar : nullptr;
}

JarEntry* jarFirstEntry(JarArchive* jar) {
  if (jar == nullptr || jar->fd < 0 || jar->count == 0 || jar->entries.empty()) return nullptr;
  return &jar->entries.front();
}

JarEntry* jarNextEntry(JarEntry* entry) {
  if (entry == nullptr) return nullptr;
  std::vector<JarEntry>& entries = entry->jar->entries;
  size_t next = static_cast<size_t>(entry - entries.data()) + 1;
  return next < entries.size() ? &entries[next] : nullptr;
}

JarEntry* jarFindEntry(JarArchive* jar, char* name) {
  if (jar == nullptr || jar->count == 0) return nullptr;
  char* slash = std::strrchr(name, '/');
  for (JarEntry& entry : jar->entries) {
    if (std::strcmp(entry.name.c_str(), name) == 0) return &entry;
    if (slash == nullptr) continue;
    // An inner class is stored as Outer$Inner: the caller's text keeps the
    // '$' of a match.
    *slash = '$';
    if (std::strcmp(entry.name.c_str(), name) == 0) return &entry;
    *slash = '/';
  }
  return nullptr;
}

int jarSeekEntry(JarEntry* entry) {
  if (entry == nullptr || entry->data_offset < 0) return -1;
  JarArchive* jar = entry->jar;
  if (jar->fd < 0) return -1;
  if (entry->compressed > int64_t{jar->length} - entry->data_offset || entry->uncompressed > kMaxEntryBytes) {
    utlInformation(2, "Warning: bad size of %s in %s\n", entry->name.c_str(), jar->path.c_str());
    return -1;
  }
  if (lseek(jar->fd, entry->data_offset, SEEK_SET) != entry->data_offset) return -1;
  return jar->fd;
}

void jarClose(JarArchive* jar) {
  if (jar == nullptr || jar->fd < 0) return;
  close(jar->fd);
  jar->fd = -1;
}

}  // namespace jv
