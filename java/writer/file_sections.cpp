// Database files and file sections of velmor-java. They write nothing yet;
// gen_endfile already counts a completely read file's lines into the run's
// total, which the run statistics print.
#include "writer.h"

#include <cstring>
#include <string>
#include <string_view>

#include "file_track.h"
#include "run_state.h"
#include "vdb_records.h"
#include "writer_state.h"

namespace jv {

VdbWriterState gen;

namespace {

// The current file's section in the single stream: "{/#root%s" and "|".
void open_file_block(filedef* file) { vdb_file_block(file->name); }

}  // namespace

bool gen_reopen() {
  if (gen.reopen) {
    if (gen.vdb != nullptr && gen.secopen != nullptr) vdb_section_close();
    gen.vdb = gen.output;
    if (gen.curfile != nullptr) {
      open_file_block(gen.curfile);
      gcf_file(gen.curfile, 1);
      qcm_file(gen.curfile, 1);
    }
    gen.reopen = 0;
  }
  return gen.curfile != nullptr && gen.vdb != nullptr;
}

void gen_setpath(defn* def, const char* parent_path, const char* name) {
  if (def == nullptr || parent_path == nullptr || *parent_path == '\0') return;
  std::string path;
  if (*parent_path != '/' && *parent_path != '.' && *parent_path != '^') path += '/';
  path += parent_path;
  path += '/';
  path += name != nullptr ? name : "";
  def->text = DefText{DefText::Kind::text, 0, pool_strdup(path.c_str())};
}

namespace {

// Pointer, reference and array types stand for what they refer to.
const symrec* skip_derived(const symrec* rec) {
  for (int depth = 0; rec != nullptr && depth < 100; depth++) {
    if (rec->kind != DK_POINTER && rec->kind != DK_REFERENCE && rec->kind != DK_ARRAY) break;
    rec = static_cast<const typedecl*>(rec)->typeof;
  }
  return rec;
}

SourcePos position_of(const symrec* rec) {
  rec = skip_derived(rec);
  if (rec == nullptr) return SourcePos{};
  if (st_is_type_kind(rec->kind)) return static_cast<const typedecl*>(rec)->pos;
  if (st_is_defn_kind(rec->kind)) return static_cast<const defn*>(rec)->pos;
  return SourcePos{};
}

}  // namespace

int gen_defline(const symrec* rec, SourcePos pos) {
  SourcePos at = position_of(rec);
  return at.line != 0 ? at.line : pos.line;
}

int gen_defcol(const symrec* rec, SourcePos pos) {
  SourcePos at = position_of(rec);
  return at.line != 0 ? at.column : pos.column;
}

int gen_filedirindex(const filedef* file) { return file != nullptr ? file->dir_index : 0; }

int gen_IsCName(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  char last = name[std::strlen(name) - 1];
  return last == 'c' || last == 'C' ? 1 : 0;
}

void AddFile(filedef* file, int state, const char* dbname, int dirindex) {
  if (file == nullptr) return;
  if (state != 0) file->state = static_cast<uint8_t>(state);
  if (dbname != nullptr) {
    xfree(file->db_name);
    file->db_name = xstrdup(dbname);
  }
  if (dirindex != 0) file->dir_index = dirindex;
}

void gen_filecrc(filedef*, const char*, const char*, const char*) {}
void gen_defcrc(defn*, defn*) {}
std::string gen_vdbname(filedef*) { return std::string(); }
std::string gen_loadname(filedef*, int) { return std::string(); }
void CBFileFinal(filedef*) {}
ClassFileResume* gen_begin_classfile(ClassFileResume* record, filedef*, char) { return record; }
void gen_end_classfile(ClassFileResume) {}

void gen_init(int, const char*, int) {}
void gen_file(filedef*, char) {}
void gen_endfile(filedef*, int lines, int complete, int, int) {
  if (complete) glbRunStats.lines_processed += lines;
}
void gen_include(filedef*, int, int) {}
void gen_append_file(filedef*) {}
void gen_javalang() {}
void gen_final(filedef*) {}
void gen_finalfiles() {}
void gen_term() {}
int gen_IsFileDone(const filedef* file) { return file != nullptr && file->state == 4 ? 1 : 0; }
int gen_IsSysFile(filedef* file, const char* path) { return file_is_system(file, path); }

}  // namespace jv

// The shared line forms write every line to the current stream: this writer
// has no filter of files read again.
void vdb_emit(VdbLine, std::string_view line) {
  if (jv::gen.vdb) std::fwrite(line.data(), 1, line.size(), jv::gen.vdb);
}
bool vdb_has_stream() { return jv::gen.vdb != nullptr; }
