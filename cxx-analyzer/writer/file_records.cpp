// The writer's fields of the file records: writer state, written mark,
// database name and directory index, and the reset at the end of each
// compilation.
//
// Whether a file is written at all is decided once per file and cached in its
// written mark: a system header under -nosys is not, and neither is a file
// whose name holds a double quote or a control character (such a name cannot
// be written into a record without changing the record).
#include <strings.h>

#include <cstring>
#include <string>

#include "directives.h"
#include "diag.h"
#include "option_words.h"
#include "pool.h"
#include "streams.h"
#include "vdb_records.h"
#include "writer.h"
#include "writer_hooks.h"
#include "writer_state.h"

namespace {

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The name with every control character shown as "?", for the message.
std::string printable(const char* name) {
  std::string text = name ? name : "";
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return text;
}

}  // namespace

bool gen_in_system_directory(const char* name) {
  if (!glbSysincludes) return false;
  for (const PoolNode* node = glbSysincludes->first; node; node = node->next) {
    const char* dir = node->value.as<const char>();
    if (dir && *dir && strncasecmp(name, dir, std::strlen(dir)) == 0) return true;
  }
  return false;
}

void AddFile(filedef* file, int state, const char* dbname, int dirindex) {
  if (!file) return;
  if (maint_bit(0) || maint_bit(2))
    trace_line("gen:AddFile filedef=%lx state=%d", static_cast<unsigned long>(address(file)), state);
  if (state) file->state = static_cast<uint8_t>(state);
  if (dbname) {
    xfree(file->dbname);
    file->dbname = xstrdup(dbname);
  }
  if (dirindex) file->dirindex = dirindex;
}

int gen_filestate(const filedef* file) { return file ? file->state : 0; }

int gen_filedirindex(const filedef* file) { return file ? file->dirindex : 0; }

int gen_IsFileDone(filedef* file) { return file && file->state == kFileFinal ? 1 : 0; }

int gen_IsSysFile(filedef* file, const char* name) {
  if (!file) return 0;
  if (!vdb_name_ok(file->name)) {
    if (file->combo != kComboSystemHeader)
      msg_error("file not written to the database, its name holds a quote or control character: %s",
                printable(file->name).c_str());
    file->combo = kComboSystemHeader;
    return 1;
  }
  if (opt_syshdrs) {
    file->combo = kComboWritten;
    return 0;
  }
  if (file->combo != kComboUntested) return file->combo == kComboSystemHeader ? 1 : 0;
  bool system = gen_in_system_directory(name ? name : file->name);
  file->combo = system ? kComboSystemHeader : kComboWritten;
  return system ? 1 : 0;
}

void CBFileFinal(filedef* file) {
  if (maint_bit(0) || maint_bit(2))
    trace_line("gen:CBFileFinal filedef=%lx/%s", static_cast<unsigned long>(address(file)), file->name);
  // A record the writer never touched stays unwritten: marking it final
  // would keep a file that this compilation never reached out of every
  // later one.
  if (file->state != kFileUnwritten) file->state = kFileFinal;
  if (gen_hooks.reset_file_marks)
    gen_hooks.reset_file_marks(file);
  else
    reset_file_marks(file);  // the input layer's per-compilation marks
  file->unique_names = nullptr;
  gen_mergelines(file);
}
