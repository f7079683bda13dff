// The seam table and its stand-ins for the stages not yet joined.
//
// TEMPORARY: every stand-in below stands for a stage that is not built yet;
// each stage replaces its own entries (and the variables of its own) when it
// joins, and this file shrinks to the table. Until then the parse runs the
// directives of a source and skips everything else (macros expand in #if
// lines only), and the class search finds nothing.
#include "seams.h"

#include "char_class.h"
#include "file_track.h"
#include "input.h"
#include "macro_expand.h"
#include "pp_lex.h"
#include "token.h"
#include "writer.h"

namespace jv {

filedef* glbInsertionFile = nullptr;    // TEMPORARY: the class search's
defn* glbJavaLangPackage = nullptr;     // TEMPORARY: the class search's

namespace {

// TEMPORARY parse step, until the scanner puts yylex here: reads the main
// source line by line; at every line start the current token takes the
// input position's file and line (taken at
// its first character, when a file left may have restored the includer's); a '#' after blanks at a line start runs
// the directive, anything else is skipped with the line. At the end of the
// input the main file ends as yylex will end it.
int stand_in_parse() {
  for (;;) {
    int c = skip_blanks(lx_getc());
    lx_token.pos.line = lx_pos.line;
    lx_token.pos.column = lx_pos.column > 0 ? lx_pos.column - 1 : 0;
    if (c == kEndOfInput) break;
    if (c == '#') {
      lx_line_has_directive = 1;
      do_directive();
    } else if (char_class(c) == CC_NEWLINE) {
      if (c == '\n') lx_newline();
    } else {
      lx_line_has_token = 1;
      skipline();
    }
  }
  lx_token.code = 0;
  gen_endfile(nullptr, lx_token.pos.line > 0 ? lx_token.pos.line - 1 : 0, 1, lx_pos.codelines, lx_pos.commentlines);
  return 0;
}

void stand_in_nothing() {}
int stand_in_no_delayed() { return 0; }
void stand_in_add_classpath(const char*) {}
int stand_in_find_class_list(defn*, nameSeq*, SourcePos, PoolList** out) {
  if (out != nullptr) *out = nullptr;
  return 0;
}
PoolList* stand_in_no_imports() { return nullptr; }
defn* stand_in_class_file(const char*, int) { return nullptr; }
void stand_in_jar_file(const char*) {}

}  // namespace

JavaSeams java_seams = {
    lx_open_source,        CloseInput,               stand_in_no_delayed,   stand_in_nothing,
    lx_reset_input_layers, stand_in_parse,           stand_in_nothing,      stand_in_nothing,
    stand_in_add_classpath, stand_in_find_class_list, stand_in_no_imports,  stand_in_nothing,
    stand_in_nothing,      stand_in_class_file,      stand_in_jar_file,     replace,
    EnableMacros,          mark_expansion_done,
};

}  // namespace jv
