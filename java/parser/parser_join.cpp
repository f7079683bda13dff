// The parser joins the program: the driver's parse step and the token
// layer's look-back into the parser's stack go to the parser's own routines.
#include "parser.h"
#include "seams.h"

namespace {

struct JoinParser {
  JoinParser() {
    jv::java_seams.yyparse = jv::yyparse;
    jv::java_seams.SymbolInStack = jv::SymbolInStack;
  }
} join_parser;

}  // namespace
