// Entry points of the interface that the front end already calls but whose
// records belong to the writer's later parts. Each writes nothing for now.
#include "symtab.h"
#include "writer.h"

// The parser-driven records come later: the Halstead operand list with the metrics file.
void qcm_resetops() {}

// The omitted ranges of skipped conditional blocks come with the metrics file.
void qcm_info1(const char*, SourcePos, SourcePos, defn*) {}

// The Halstead operands come with the metrics file; the token layer calls
// them already.
void qcm_addop(defn*) {}

// The declaration rules' calls of the later record writers: file-level
// initializers (the flow file) and the metrics of initializers.
void gen_addinitexpr(expdesc*) {}
void qcm_info3(const char*, SourcePos, SourcePos, int) {}
void qcm_halstead_init() {}
