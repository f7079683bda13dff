// Type, reference, call and import records of velmor-java; nothing is
// written yet.
#include "ref_records.h"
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

const char* gen_context(const filedef*) { return "."; }
int gen_IsTwoLevelType(defn*) { return 0; }
int gen_IsGlobalVar(const defn*) { return 0; }
int gen_IsTrackedVar(const defn*) { return 0; }
int gen_IsSysDef(const defn*) { return 0; }
void gen_fref(defn*, filedef*, int, int, const char*) {}
void gen_clear_frefs() {}
int gen_fref_count() { return 0; }
void exprVarSetsReads(expdesc*, int) {}

}  // namespace jv
