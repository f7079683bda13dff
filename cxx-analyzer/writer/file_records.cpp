// The writer's fields of the file records: writer state, written mark,
// database name and directory index, and the reset at the end of each
// compilation.
//
// Whether a file is written at all is decided once per file and cached in its
// written mark, by the test both writers share (shared/vdb/file_written.h):
// a system header under -nosys is not, and neither is a file whose name
// holds a double quote or a control character.
#include <strings.h>

#include <cstring>
#include <string>

#include "directives.h"
#include "diag.h"
#include "file_written.h"
#include "option_words.h"
#include "pool.h"
#include "streams.h"
#include "vdb_records.h"
#include "writer.h"
#include "writer_hooks.h"
#include "writer_state.h"

namespace {

uintptr_t address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

}  // namespace

bool gen_in_system_directory(const char* name) { return vdb_in_system_directory(name, glbSysincludes); }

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
  VdbWritten kept = file->combo == kComboUntested       ? VdbWritten::untested
                    : file->combo == kComboSystemHeader ? VdbWritten::refused
                                                        : VdbWritten::written;
  VdbWritten written = vdb_file_written(kept, file->name, name, opt_syshdrs != 0, glbSysincludes);
  file->combo = written == VdbWritten::refused ? kComboSystemHeader : kComboWritten;
  return written == VdbWritten::refused ? 1 : 0;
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
