// Type, reference, call and import records of velmor-java; nothing is
// written yet.
#include "writer.h"

namespace jv {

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
