// The recording writer (see recording_writer.h).
#include "recording_writer.h"

#include <cstdio>

#include "run_state.h"
#include "writer.h"

std::vector<std::string> java_writer_calls;

void java_writer_calls_clear() { java_writer_calls.clear(); }

namespace jv {

namespace {

std::string name(const filedef* f) { return f != nullptr && f->name != nullptr ? f->name : "-"; }
std::string text(const char* s) { return s != nullptr ? s : "-"; }
std::string pos(const SourcePos& p) {
  return name(p.file) + " " + std::to_string(p.line) + "." + std::to_string(p.column);
}
void log(const std::string& line) { java_writer_calls.push_back(line); }

}  // namespace

void gen_init(int separate, const char* dbdir, int incfiles) {
  log("gen_init " + std::to_string(separate) + " " + text(dbdir) + " " + std::to_string(incfiles));
}
void gen_file(filedef* file, char kind) { log("gen_file " + name(file) + " " + std::string(1, kind)); }
void gen_endfile(filedef* next, int lines, int complete, int codelines, int commentlines) {
  log("gen_endfile " + name(next) + " " + std::to_string(lines) + " " + std::to_string(complete) + " " +
      std::to_string(codelines) + " " + std::to_string(commentlines));
  if (complete) glbRunStats.lines_processed += lines;
}
void gen_include(filedef* included, int complete, int line) {
  log("gen_include " + name(included) + " " + std::to_string(complete) + " " + std::to_string(line));
}
void gen_append_file(filedef* file) { log("gen_append_file " + name(file)); }
void gen_javalang() { log("gen_javalang"); }
void gen_final(filedef* file) { log("gen_final " + name(file)); }
void gen_finalfiles() { log("gen_finalfiles"); }
void gen_term() { log("gen_term"); }
int gen_IsFileDone(const filedef* file) { return file != nullptr && file->state == 4 ? 1 : 0; }
void gen_flowdir(const char* dir) { log("gen_flowdir " + text(dir)); }
void gen_qcfdir(const char* dir) { log("gen_qcfdir " + text(dir)); }
void qcm_info1(const char* keyword, SourcePos start, SourcePos end, defn* def) {
  log("qcm_info1 " + text(keyword) + " " + pos(start) + " " + pos(end) + " " +
      (def != nullptr ? text(def->name) : "0"));
}
void qcm_resetops() { log("qcm_resetops"); }
defn* gen_macrodef(defn* macro, int line) {
  log("gen_macrodef " + text(macro != nullptr ? macro->name : nullptr) + " " + std::to_string(line));
  return macro;
}
void gen_block(defn* def) { log("gen_block " + text(def != nullptr ? def->name : nullptr)); }
void gen_endblock() { log("gen_endblock"); }
void gen_macroref(defn* macro, SourcePos p, int with_context) {
  log("gen_macroref " + text(macro != nullptr ? macro->name : nullptr) + " " + pos(p) + " " +
      std::to_string(with_context));
}
void gen_undefmacroref(const char* n, SourcePos p) { log("gen_undefmacroref " + text(n) + " " + pos(p)); }

}  // namespace jv
