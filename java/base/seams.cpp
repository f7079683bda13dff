// The seam table.
//
// The stages above the base fill their own entries in the programs that
// take them in: the parser (yyparse, SymbolInStack; java/parser/parser_join.cpp)
// and the semantic routines with the class search (the start of an
// invocation, the built-in classes, the class path, the on-demand listing,
// the second phase's imports, class files and jars, semTypeInScope, the
// invocation's own sources;
// java/parser/semantics_join.cpp) are null here. A program without them
// (java-tokdump, the tests of this folder) puts in its own answers.
#include "seams.h"

#include "file_track.h"
#include "input.h"
#include "macro_expand.h"
#include "scanner.h"
#include "yylex.h"

namespace jv {

// The class search sets them; the driver reads them. They live here so that
// the driver links without the class search.
filedef* glbInsertionFile = nullptr;
defn* glbJavaLangPackage = nullptr;

JavaSeams java_seams = {
    lx_open_source,        CloseInput, lx_switch_to_delayed, lx_clear_token_counts,
    lx_reset_input_layers, nullptr,    nullptr,              nullptr,
    nullptr,               nullptr,    nullptr,              nullptr,
    nullptr,               nullptr,    nullptr,              nullptr,
    nullptr,               replace,    EnableMacros,         mark_expansion_done,
    nullptr,               nullptr,    nullptr,
};

}  // namespace jv
