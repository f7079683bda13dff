// Entry points of the interface that the front end already calls but whose
// records belong to the writer's later parts. Each writes nothing for now.
#include "symtab.h"
#include "writer.h"

// The parser-driven records come later: the Halstead operand list with the metrics file.
void qcm_resetops() {}

// The parser-driven records come later: macro uses with the reference records.
void gen_macrouse(defn*, SourcePos, int) {}

// The directives' records that come with the reference records: references
// to undefined macros and the completion of pending function references
// before an include.
void gen_undefmacroref(const char*, SourcePos) {}
void gen_complete_frefs(defn*, int, PoolList*) {}

// The omitted ranges of skipped conditional blocks come with the metrics file.
void qcm_info1(const char*, SourcePos, SourcePos, defn*) {}

// Calls come with the reference and call records (the scanner reports the
// call of a user-defined literal's operator).
void gen_call(defn*, defn*, int, SourcePos) {}

// The queue of type uses that the token layer meets, reads of names, the
// sets and reads of a full expression and the Halstead operands come with
// the reference records; the parser's token layer and grammar actions call
// them already.
void gen_addtypeuse(defn*, SourcePos) {}
void gen_flush_typeuses() {}
void gen_readref2(defn*, defn*, SourcePos) {}
void gen_exprsetsreads(expdesc*) {}
void qcm_addop(defn*) {}

// The declaration rules' calls of the later record writers: call results,
// forward references, file-level initializers, the type references of an
// expression and the metrics of initializers.
void gen_call_retval(expdesc*) {}
void gen_addinitexpr(expdesc*) {}
void gen_fref(defn*, defn*, SourcePos, const char*) {}
PoolList* gen_drop_frefs() { return nullptr; }
void gen_expr_typerefs(expdesc*) {}
void qcm_info3(const char*, SourcePos, SourcePos, int) {}
void qcm_halstead_init() {}

// The statement rules' control-flow nodes come with the flow file; the link
// of a returned function name with the reference records.
int gcf_node(const char*, SourcePos, SourcePos, SourcePos, PoolList*, GcfCondition, PoolList*, const PoolNode*) {
  return 0;
}
PoolList* gcf_for(SourcePos, SourcePos, SourcePos, SourcePos, SourcePos, PoolList*, PoolList*, PoolList*,
                  PoolList*, const PoolNode*) {
  return nullptr;
}
void gen_fptr_return(defn*, defn*, SourcePos) {}
