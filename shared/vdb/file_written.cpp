// The test whether a file is written (see file_written.h).
#include "file_written.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "diag.h"

namespace {

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

// The name with every control character shown as "?", for the message.
std::string printable(const char* name) {
  std::string text = name ? name : "";
  for (char& c : text)
    if (is_control(static_cast<unsigned char>(c))) c = '?';
  return text;
}

}  // namespace

bool vdb_file_name_writable(const char* name) {
  if (!name || !*name) return false;
  // Bytes from 0x80 up pass, so UTF-8 names are writable.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; p++)
    if (*p == '"' || is_control(*p)) return false;
  return true;
}

bool vdb_in_system_directory(const char* path, const PoolList* dirs) {
  if (!path || !dirs) return false;
  for (const PoolNode* node = dirs->first; node; node = node->next) {
    const char* dir = node->value.as<const char>();
    // An empty entry is skipped, since a prefix of length 0 would match every path. Case is
    // ignored.
    if (dir && *dir && strncasecmp(path, dir, std::strlen(dir)) == 0) return true;
  }
  return false;
}

VdbWritten vdb_file_written(VdbWritten kept, const char* name, const char* path, bool write_system,
                            const PoolList* system_dirs) {
  if (!vdb_file_name_writable(name)) {
    // A file already refused gets no second message, provided the caller passes the last answer
    // back as `kept`.
    if (kept != VdbWritten::refused)
      msg_error("file not written to the database, its name holds a quote or control character: %s",
                printable(name).c_str());
    return VdbWritten::refused;
  }
  // Tested before `kept`, so a file refused earlier for its directory is written once
  // `write_system` is set; a bad name is still refused above.
  if (write_system) return VdbWritten::written;
  if (kept != VdbWritten::untested) return kept;
  // `name` can stand in for a null path here, as the name test has ruled out null. Without a
  // directory list the file is written.
  return vdb_in_system_directory(path ? path : name, system_dirs) ? VdbWritten::refused : VdbWritten::written;
}
