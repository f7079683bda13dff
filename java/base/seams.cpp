// The seam table and its stand-ins for the stages not yet joined.
//
// TEMPORARY: every stand-in below stands for a stage that is not built yet;
// each stage replaces its own entries (and the variables of its own) when it
// joins, and this file shrinks to the table. Until then the class search
// finds nothing. The parser and the semantic routines fill their own entries
// (yyparse, SymbolInStack; the start of an invocation, the built-in classes,
// the class path, the end of the import phase, semTypeInScope) in the
// programs that take them in (java/parser/parser_join.cpp,
// java/parser/semantics_join.cpp) and are null here; a program without the
// parser (java-tokdump, the tests of this folder) puts in its own parse step.
#include "seams.h"

#include "file_track.h"
#include "input.h"
#include "macro_expand.h"
#include "scanner.h"
#include "yylex.h"

namespace jv {

filedef* glbInsertionFile = nullptr;    // TEMPORARY: the class search's
defn* glbJavaLangPackage = nullptr;     // set by javInitBuiltins

namespace {

void stand_in_nothing() {}
int stand_in_find_class_list(defn*, nameSeq*, SourcePos, PoolList** out) {
  if (out != nullptr) *out = nullptr;
  return 0;
}
PoolList* stand_in_no_imports() { return nullptr; }
defn* stand_in_class_file(const char*, int) { return nullptr; }
void stand_in_jar_file(const char*) {}

}  // namespace

JavaSeams java_seams = {
    lx_open_source,           CloseInput,               lx_switch_to_delayed,     lx_clear_token_counts,
    lx_reset_input_layers,    nullptr,                  nullptr,                  nullptr,
    nullptr,                  stand_in_find_class_list, stand_in_no_imports,      stand_in_nothing,
    nullptr,                  stand_in_class_file,      stand_in_jar_file,        nullptr,
    nullptr,                  replace,                  EnableMacros,             mark_expansion_done,
};

}  // namespace jv
