// Type records of velmor-java: the text of a type, its type-use records,
// aggregate types written in place and the parameter types of a method.
// Nothing is written yet.
#include "ref_records.h"

namespace jv {

std::string gen_type(symrec* type, const char*, const char*, SourcePos) { return type ? "" : "void"; }
void gen_typeuse(std::string& text, char, const char*, symrec*, SourcePos, const char* suffix) { text += suffix; }
void gen_inline_aggr(const char*, const char*, int, typedecl*, SourcePos, int) {}
void gen_paramtypes(defn*, const char*, const char*, scope*) {}
void gen_fnptrparams(const char*, const char*, symrec*) {}

}  // namespace jv
