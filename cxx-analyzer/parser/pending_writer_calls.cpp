// Writer entries that the expression rules call before the writer's
// reference, call and flow records join the build: weak, so that the
// writer's own definitions take their place as soon as they link.
#include "writer.h"

#define VELMOR_WEAK __attribute__((weak))

VELMOR_WEAK void gen_expr_calls(expdesc*, defn*) {}
VELMOR_WEAK void gen_fptrcall(defn*, PoolList*, SourcePos) {}
VELMOR_WEAK void gen_fptr_set(defn*, defn*, SourcePos, int) {}
VELMOR_WEAK int gcf_node(const char*, SourcePos, SourcePos, SourcePos, PoolList*, GcfCondition, PoolList*,
                         const PoolNode*) {
  return 0;
}
