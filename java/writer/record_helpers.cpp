// The small helpers of velmor-java's record writers: written paths, the
// positions of has-type links, the directory index of a file, the -vuid
// lines and the test of a name's last character.
#include <cstring>
#include <string>

#include "crc_lines.h"
#include "decl_state.h"
#include "run_state.h"
#include "writer.h"
#include "writer_state.h"

namespace jv {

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

// The text of the -vuid lines holds at most this many characters.
constexpr size_t kCrcTextLimit = 2047;

}  // namespace

void gen_setpath(defn* def, const char* parent_path, const char* name) {
  if (def == nullptr || parent_path == nullptr || *parent_path == '\0') return;
  std::string path;
  if (*parent_path != '/' && *parent_path != '.' && *parent_path != '^') path += '/';
  path += parent_path;
  path += '/';
  path += name != nullptr ? name : "";
  def->text = DefText{DefText::Kind::text, 0, pool_strdup(path.c_str())};
}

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

void gen_filecrc(filedef* file, const char* class_path, const char* enclosing, const char* name) {
  if (!glbOpt.vuid) return;
  std::string text = vdb_crc_text(file != nullptr ? file->name : "", {class_path, enclosing, name}, kCrcTextLimit);
  // This analyzer keeps all 32 bits.
  vdb_crc_lines(text, 0xffffffffu);
}

void gen_defcrc(defn* def, defn* enclosing) {
  if (!glbOpt.vuid || def == nullptr) return;
  gen_filecrc(def->pos.file, glbClassPath, enclosing != nullptr ? gen_defname(enclosing) : nullptr, def->name);
}

}  // namespace jv
