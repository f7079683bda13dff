// The recording writer (see recording_writer.h).
#include "recording_writer.h"

#include <cstdio>

#include "file_track.h"
#include "run_state.h"
#include "writer.h"

// Turns the calls of the writer interface into lines of text held in one process-wide vector, in
// the order they arrive. The writer functions build their line from small formatting helpers that
// turn null pointers into placeholders, then hand it to log(), which stores it and passes it to
// the observer if one is set. A few functions also answer their caller: flow nodes get numbers
// from a shared counter, a class file record has its file reset, and file queries are answered
// without a line.
std::vector<std::string> java_writer_calls;
// A plain function pointer, so a lambda assigned here cannot capture; what it needs must live in
// static or global state.
void (*java_writer_observer)(const std::string& call) = nullptr;

// Empties the log only: the observer stays set and flow_nodes keeps counting, so node numbers
// after a clear do not start again at 1.
void java_writer_calls_clear() { java_writer_calls.clear(); }

namespace jv {

namespace {

// A null record and a record without a name both come out as "-", so the line keeps its number of
// fields.
std::string name(const filedef* f) { return f != nullptr && f->name != nullptr ? f->name : "-"; }
std::string text(const char* s) { return s != nullptr ? s : "-"; }
std::string def_name(const defn* d) { return d != nullptr && d->name != nullptr ? d->name : "-"; }
std::string num(long long n) { return std::to_string(n); }
std::string pos(const SourcePos& p) {
  return name(p.file) + " " + std::to_string(p.line) + "." + std::to_string(p.column);
}
// The node numbers of a node list, the separator -1 among them.
std::string node_list(const PoolList* nodes) {
  std::string out = "[";
  // A null list and an empty one both give "[]". The size test is true once something follows the
  // bracket, so 3, -1, 4 becomes "[3 -1 4]" with no leading blank.
  for (const PoolNode* n = nodes ? nodes->first : nullptr; n; n = n->next)
    out += (out.size() > 1 ? " " : "") + num(n->value.number());
  return out + "]";
}
// The marks keep the kinds apart: the number 5 gives #5, the text 5 gives "5" in quotes, and any
// other kind a bare dash.
std::string condition_text(const GcfCondition& c) {
  switch (c.kind) {
    case GcfCondition::Kind::number:
      return "#" + num(c.number);
    case GcfCondition::Kind::text:
      return "\"" + text(c.text) + "\"";
    default:
      return "-";
  }
}
int flow_nodes = 0;  // the numbers the logged nodes answer
// The line is stored before the observer runs, so an observer that looks at java_writer_calls
// finds it as the last element.
void log(const std::string& line) {
  java_writer_calls.push_back(line);
  if (java_writer_observer != nullptr) java_writer_observer(line);
}

}  // namespace

void gen_init(int separate, const char* dbdir, int incfiles) {
  log("gen_init " + std::to_string(separate) + " " + text(dbdir) + " " + std::to_string(incfiles));
}
// The kind goes through std::string(1, kind) because std::to_string would print the character's
// code, 106 for 'j'.
void gen_file(filedef* file, char kind) { log("gen_file " + name(file) + " " + std::string(1, kind)); }
void gen_endfile(filedef* next, int lines, int complete, int codelines, int commentlines) {
  log("gen_endfile " + name(next) + " " + std::to_string(lines) + " " + std::to_string(complete) + " " +
      std::to_string(codelines) + " " + std::to_string(commentlines));
  // An effect outside the log: the run's line total grows only when complete is nonzero, so
  // incomplete ends are logged but not counted.
  if (complete) glbRunStats.lines_processed += lines;
}
// The record must not be null. It is handed back with its file cleared, so gen_end_classfile logs
// "-" unless the caller sets the file in between.
ClassFileResume* gen_begin_classfile(ClassFileResume* record, filedef* class_file, char kind) {
  log("gen_begin_classfile " + name(class_file) + " " + std::string(1, kind));
  record->file = nullptr;
  return record;
}
void gen_end_classfile(ClassFileResume record) { log("gen_end_classfile " + name(record.file)); }
void gen_include(filedef* included, int complete, int line) {
  log("gen_include " + name(included) + " " + std::to_string(complete) + " " + std::to_string(line));
}
void gen_append_file(filedef* file) { log("gen_append_file " + name(file)); }
void gen_javalang() { log("gen_javalang"); }
void gen_final(filedef* file) { log("gen_final " + name(file)); }
void gen_finalfiles() { log("gen_finalfiles"); }
void gen_term() { log("gen_term"); }
// A query, so it leaves no line and expected logs do not depend on how often it is asked. A null
// file counts as not done.
int gen_IsFileDone(const filedef* file) { return file != nullptr && file->state == 4 ? 1 : 0; }
int gen_IsSysFile(filedef* file, const char* path) { return file_is_system(file, path); }
void gen_flowdir(const char* dir) { log("gen_flowdir " + text(dir)); }
void gen_qcfdir(const char* dir) { log("gen_qcfdir " + text(dir)); }
// The kind arrives as a byte and is logged as the character with that code; the three position
// arguments are packed so that pos() formats them like other positions.
void gen_addref(uint8_t kind, defn* def, filedef* file, int line, int column) {
  log("gen_addref " + std::string(1, static_cast<char>(kind)) + " " + def_name(def) + " " +
      pos(SourcePos{file, line, column}));
}
void gen_addinitexpr(expdesc*) { log("gen_addinitexpr"); }
// A null def is logged as "0", while a def without a name is logged as "-", so the two cases stay
// distinguishable.
void qcm_info1(const char* keyword, SourcePos start, SourcePos end, defn* def) {
  log("qcm_info1 " + text(keyword) + " " + pos(start) + " " + pos(end) + " " +
      (def != nullptr ? def_name(def) : "0"));
}
void qcm_info3(const char* keyword, SourcePos start, SourcePos end, int value) {
  log("qcm_info3 " + text(keyword) + " " + pos(start) + " " + pos(end) + " " + num(value));
}
void qcm_resetops() { log("qcm_resetops"); }
void qcm_addop(defn* def) { log("qcm_addop " + def_name(def)); }
// Expressions are logged only by their count. The number returned is not in this line; it shows up
// when the caller passes it on in a later node list.
int gcf_node(const char* kind, SourcePos start, SourcePos second, SourcePos end, PoolList* nodes,
             GcfCondition condition, PoolList* exprs) {
  log("gcf_node " + text(kind) + " " + pos(start) + " " + pos(second) + " " + pos(end) + " " + node_list(nodes) +
      " " + condition_text(condition) + " exprs " + num(lst_count(exprs)));
  // Incremented before it is returned, so the first node of the process is 1; gcf_for draws on the
  // same counter, so the two never give out the same number.
  return ++flow_nodes;
}
PoolList* gcf_for(SourcePos for_kw, SourcePos first_semi, SourcePos second_semi, SourcePos close_paren,
                  SourcePos body_end, PoolList* body_nodes, PoolList* init, PoolList* cond, PoolList* update) {
  log("gcf_for " + pos(for_kw) + " " + pos(first_semi) + " " + pos(second_semi) + " " + pos(close_paren) + " " +
      pos(body_end) + " " + node_list(body_nodes) + " init " + num(lst_count(init)) + " cond " +
      num(lst_count(cond)) + " update " + num(lst_count(update)));
  // The loop's node: its number answers like a node's.
  return lst_append(nullptr, ++flow_nodes);
}
// Returns the macro it was given, so the caller goes on with the same record.
defn* gen_macrodef(defn* macro, int line) {
  log("gen_macrodef " + def_name(macro) + " " + num(line));
  return macro;
}
void gen_def(defn* def, defn* context, const char* parent_path) {
  log("gen_def " + def_name(def) + " " + def_name(context) + " " + text(parent_path));
}
void gen_classdef(defn* klass, int aggr_kind) { log("gen_classdef " + def_name(klass) + " " + num(aggr_kind)); }
void gen_endaggr(defn* klass, SourcePos end) { log("gen_endaggr " + def_name(klass) + " " + pos(end)); }
void gen_block(defn* def) { log("gen_block " + def_name(def)); }
void gen_endblock() { log("gen_endblock"); }
// The writer's own bookkeeping of which blocks a delayed unit opened: no
// call of its own in the log (gen_append_file before it says where).
void gen_unit_start() {}
void gen_endfunc(defn* function, int end_line, int code_lines) {
  log("gen_endfunc " + def_name(function) + " " + num(end_line) + " " + num(code_lines));
}
void gen_params(defn* function) { log("gen_params " + def_name(function)); }
void gen_localvar(defn* variable, SourcePos p, const char* type_text) {
  log("gen_localvar " + def_name(variable) + " " + pos(p) + " " + text(type_text));
}
void gen_varinit(defn* variable, filedef* file, int line) {
  log("gen_varinit " + def_name(variable) + " " + name(file) + " " + num(line));
}
void gen_field(defn* field, const char* class_path, SourcePos p) {
  log("gen_field " + def_name(field) + " " + text(class_path) + " " + pos(p));
}
void gen_classfile_func(defn* method, const char* parent_path) {
  log("gen_classfile_func " + def_name(method) + " " + text(parent_path));
}
void gen_typeref(defn* def, SourcePos p) { log("gen_typeref " + def_name(def) + " " + pos(p)); }
// The first argument is left out of the line, so a test cannot tell from the log which symbol held
// the reference.
void gen_hasref(symrec*, defn* def, SourcePos p) { log("gen_hasref " + def_name(def) + " " + pos(p)); }
void gen_classref(defn* def, SourcePos p, int mode) {
  log("gen_classref " + def_name(def) + " " + pos(p) + " " + num(mode));
}
void gen_import(defn* def, SourcePos p) { log("gen_import " + def_name(def) + " " + pos(p)); }
// Adds two lines when there is a callee, one at the call's position and one at the callee's own,
// and a single line when callee is null; expected logs must allow for both.
void gen_call(defn* callee, defn* open_def, int form, SourcePos p) {
  log("gen_call " + def_name(callee) + " " + def_name(open_def) + " " + num(form) + " " + pos(p));
  // Which of same-named overloads was called: the callee's declaration.
  if (callee != nullptr) log("callee_of_call " + def_name(callee) + " " + pos(callee->pos));
}
void gen_declref(defn* def, defn* other, SourcePos p) {
  log("gen_declref " + def_name(def) + " " + def_name(other) + " " + pos(p));
}
void gen_exprsetsreads(expdesc*) { log("gen_exprsetsreads"); }
// Only the definition is logged, not the expression.
void gen_readref(expdesc*, defn* open_def) { log("gen_readref " + def_name(open_def)); }
void gen_setref(expdesc*) { log("gen_setref"); }
void gen_macroref(defn* macro, SourcePos p, int with_context) {
  log("gen_macroref " + def_name(macro) + " " + pos(p) + " " + num(with_context));
}
// Takes the bare name instead of a definition record, hence text() where gen_macroref uses
// def_name().
void gen_undefmacroref(const char* n, SourcePos p) { log("gen_undefmacroref " + text(n) + " " + pos(p)); }

}  // namespace jv
