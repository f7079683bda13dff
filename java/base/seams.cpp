// The seam table and its stand-ins for the stages not yet joined.
//
// TEMPORARY: every stand-in below stands for a stage that is not built yet;
// each stage replaces its own entries (and the variables of its own) when it
// joins, and this file shrinks to the table. Until then the parse reads the
// token stream to its end (macros expand), and the class search finds
// nothing. The semantic routines have joined: their entries (the start of an
// invocation, the built-in classes, the class path, the end of the import
// phase, semTypeInScope) are filled by the programs that take them in
// (java/parser/semantics_join.cpp) and are null here.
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

// TEMPORARY parse step, until the grammar joins: the token stream is read
// to its end (yylex ends the main file at the end of the input).
int stand_in_parse() {
  while (yylex() > 0) {
  }
  return 0;
}

void stand_in_nothing() {}
int stand_in_find_class_list(defn*, nameSeq*, SourcePos, PoolList** out) {
  if (out != nullptr) *out = nullptr;
  return 0;
}
PoolList* stand_in_no_imports() { return nullptr; }
defn* stand_in_class_file(const char*, int) { return nullptr; }
void stand_in_jar_file(const char*) {}
// TEMPORARY parser stack: empty, so no '<' opens type arguments.
void* stand_in_symbol_in_stack(const char*, int, int) { return nullptr; }

}  // namespace

JavaSeams java_seams = {
    lx_open_source,           CloseInput,               lx_switch_to_delayed,     lx_clear_token_counts,
    lx_reset_input_layers,    stand_in_parse,           nullptr,                  nullptr,
    nullptr,                  stand_in_find_class_list, stand_in_no_imports,      stand_in_nothing,
    nullptr,                  stand_in_class_file,      stand_in_jar_file,        stand_in_symbol_in_stack,
    nullptr,                  replace,                  EnableMacros,             mark_expansion_done,
};

}  // namespace jv
