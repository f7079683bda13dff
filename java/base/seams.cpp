// The seam table and its stand-ins for the stages not yet joined.
//
// TEMPORARY: every stand-in below stands for a stage that is not built yet;
// each stage replaces its own entries (and the variables of its own) when it
// joins, and this file shrinks to the table. Until then the class search
// finds nothing. The parser fills its own entries (yyparse, SymbolInStack)
// when it joins a program; a program without it (java-tokdump, the tests of
// this folder) puts in its own parse step.
#include "seams.h"

#include "file_track.h"
#include "input.h"
#include "macro_expand.h"
#include "scanner.h"
#include "yylex.h"

namespace jv {

filedef* glbInsertionFile = nullptr;    // TEMPORARY: the class search's
defn* glbJavaLangPackage = nullptr;     // TEMPORARY: the class search's

namespace {

void stand_in_nothing() {}
void stand_in_add_classpath(const char*) {}
int stand_in_find_class_list(defn*, nameSeq*, SourcePos, PoolList** out) {
  if (out != nullptr) *out = nullptr;
  return 0;
}
PoolList* stand_in_no_imports() { return nullptr; }
defn* stand_in_class_file(const char*, int) { return nullptr; }
void stand_in_jar_file(const char*) {}
// TEMPORARY semantics: no type is visible.
int stand_in_type_in_scope(defn*) { return 0; }

}  // namespace

JavaSeams java_seams = {
    lx_open_source,           CloseInput,               lx_switch_to_delayed,     lx_clear_token_counts,
    lx_reset_input_layers,    nullptr,                  stand_in_nothing,         stand_in_nothing,
    stand_in_add_classpath,   stand_in_find_class_list, stand_in_no_imports,      stand_in_nothing,
    stand_in_nothing,         stand_in_class_file,      stand_in_jar_file,        nullptr,
    stand_in_type_in_scope,   replace,                  EnableMacros,             mark_expansion_done,
};

}  // namespace jv
