// The flow and metrics files of velmor-java; nothing is written yet.
#include "writer.h"

namespace jv {

void gen_flowdir(const char*) {}
void gen_qcfdir(const char*) {}
void gcf_file(filedef*, int) {}
void gcf_endfile(int) {}
void qcm_file(filedef*, int) {}
void qcm_close() {}
void qcm_halstead(const char*) {}
void qcm_endofrun() {}
void gen_addref(uint8_t, defn*, filedef*, int, int) {}
void gen_addinitexpr(expdesc*) {}
void qcm_info1(const char*, SourcePos, SourcePos, defn*) {}
void qcm_info3(const char*, SourcePos, SourcePos, int) {}
void qcm_resetops() {}
void qcm_addop(defn*) {}
int gcf_node(const char*, SourcePos, SourcePos, SourcePos, PoolList*, GcfCondition, PoolList*) { return 0; }
PoolList* gcf_for(SourcePos, SourcePos, SourcePos, SourcePos, SourcePos, PoolList*, PoolList*, PoolList*, PoolList*) {
  return nullptr;
}

}  // namespace jv
