// Overload resolution, operators and conversions.
#include "overload.h"

int32_t sem_template_match = 0;

int match_types(typedecl*, typedecl*, int) { return MATCH_NONE; }
int sem_param_counts(defn*) { return 0; }
defn* sem_nth_param(defn*, int) { return nullptr; }
PoolList* sem_param_type_list(typedecl*, int* ellipsis) {
  if (ellipsis) *ellipsis = 0;
  return nullptr;
}
int sem_match_nth_arg(defn*, int, typedecl*) { return 0; }
void sem_collect_candidates(typedecl*, const char*, int, OverloadCandidate*, int*) {}
defn* sem_resolve(const char*, defn* fn, PoolList*, SourcePos, SourcePos, int) { return fn; }
defn* semResolveFunctionToFptr(typedecl*, defn* fn, SourcePos) { return fn; }
defn* get_conversion_func(scope*, typedecl*, int) { return nullptr; }
int sem_conversion_call(typedecl*, typedecl*, SourcePos) { return 0; }
int sem_has_converting_ctor(typedecl*, typedecl*) { return 0; }
int sem_is_base_of(scope*, scope*) { return 0; }
typedecl* sem_binaryop(const char*, ExprValue* left, ExprValue*, SourcePos) { return left ? left->type : nullptr; }
typedecl* sem_unaryop(const char*, typedecl* type, SourcePos) { return type; }
typedecl* sem_arith_result_type(const char*, typedecl* left, typedecl*, SourcePos, int) { return left; }
void ExpConvert(typedecl*, typedecl*, SourcePos, SourcePos, int) {}
int sem_operator_class(const char*) { return -1; }
int sem_kind_rank(int) { return 0; }
bool sem_is_signed_kind(int) { return false; }
bool sem_is_unsigned_kind(int) { return false; }
