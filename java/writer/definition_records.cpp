// Definition and class records of velmor-java; nothing is written yet.
#include "writer.h"

namespace jv {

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

}  // namespace jv
