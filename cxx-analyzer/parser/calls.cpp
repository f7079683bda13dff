// Constructor and destructor calls, and the construction step of initializers.
#include "calls.h"

expdesc* sem_build_call_expr(defn*, PoolList*, expdesc*, expdesc*, SourcePos, int, int) { return nullptr; }
expdesc* sem_build_ctor_expr(defn*, defn*, expdesc*, PoolList*, SourcePos, SourcePos, int) { return nullptr; }
expdesc* sem_build_member_call(typedecl*, PoolList*, SourcePos, expdesc* placement, expdesc* init) {
  return placement ? placement : init;
}
expdesc* sem_bind_ref_args(expdesc* args, defn*) { return args; }
expdesc* sem_assign_target(expdesc* e) { return e; }
void sem_call_destructor(defn*) {}
void sem_delete_expr(typedecl*) {}
int sem_initializer_construction(int, DeclValue*, defn*, int, int, typedecl*) { return 0; }
