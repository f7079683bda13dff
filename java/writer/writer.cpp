// The Java database writer as it stands: the entry points exist so that the
// base and the parser can call them, and they write nothing yet. gen_endfile
// already counts a completely read file's lines into the run's total, which
// the run statistics print.
#include "writer.h"

#include "file_track.h"
#include "run_state.h"

namespace jv {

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

void gen_flowdir(const char*) {}
void gen_qcfdir(const char*) {}
void gen_addref(uint8_t, defn*, filedef*, int, int) {}
void gen_addinitexpr(expdesc*) {}
void qcm_info1(const char*, SourcePos, SourcePos, defn*) {}
void qcm_info3(const char*, SourcePos, SourcePos, int) {}
void qcm_resetops() {}
void qcm_addop(defn*) {}
int gcf_node(const char*, SourcePos, SourcePos, SourcePos, PoolList*, GcfCondition, PoolList*) { return 0; }

void gen_def(defn*, defn*, const char*) {}
void gen_classdef(defn*, int) {}
void gen_endaggr(defn*, SourcePos) {}
void gen_block(defn*) {}
void gen_endblock() {}
void gen_endfunc(defn*, int, int) {}
void gen_params(defn*) {}
void gen_localvar(defn*, SourcePos, const char*) {}
void gen_varinit(defn*, filedef*, int) {}
void gen_field(defn*, const char*, SourcePos) {}
void gen_classfile_func(defn*, const char*) {}
defn* gen_macrodef(defn* macro, int) { return macro; }

void gen_typeref(defn*, SourcePos) {}
void gen_hasref(symrec*, defn*, SourcePos) {}
void gen_classref(defn*, SourcePos, int) {}
void gen_import(defn*, SourcePos) {}
void gen_call(defn*, defn*, int, SourcePos) {}
void gen_macroref(defn*, SourcePos, int) {}
void gen_undefmacroref(const char*, SourcePos) {}
void gen_declref(defn*, defn*, SourcePos) {}
void gen_exprsetsreads(expdesc*) {}
void gen_readref(expdesc*, defn*) {}
void gen_setref(expdesc*) {}

}  // namespace jv
