// Entry points of the interface that the front end already calls but whose
// records belong to the writer's later parts. Each writes nothing for now.
#include "writer.h"

// The parser-driven records come later: the Halstead operand list with the metrics file.
void qcm_resetops() {}

// The parser-driven records come later: macro uses with the reference records.
void gen_macrouse(defn*, SourcePos, int) {}
