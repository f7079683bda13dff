// Messages of velmor-java beyond the shared ones: utlInformation, and the
// syntax-error reporter of the Java parser, which reports each error one
// step late together with the extent of input that error recovery skipped.
#pragma once

#include "token.h"

namespace jv {

// A message of level 1 (information), 2 (warning) or 3 (error) with a
// caller-made format that carries its own line end; shown at every message
// setting, counted per level (another level is not counted).
void utlInformation(int level, const char* format, const char* a1, const char* a2);

// The pending syntax-error report (one per process).
struct PendingSyntaxError {
  const char* file;   // null when nothing is pending
  SourcePos start;
  SourcePos end;
  TokenRecord token;  // the current token when the error was reported
  bool by_parser;     // made by the parser, not left by the driver's flush
};
extern PendingSyntaxError glbPendingSyntax;

// The Java parser's error report: the report pending before it is printed
// (as a minor problem when nothing was skipped since) and this one becomes
// pending. A message other than "syntax error" or "parse error" is printed
// at once and leaves the pending report alone.
void yyerror(const char* message);
// The driver's flush after each parse: as yyerror("syntax error"), but what
// it leaves pending is no error of the parser and is dropped without a word.
void yyerror_flush();
// Clears the pending report (the parser's start of every invocation).
void yy_clear_pending();
// Called by the grammar's error rules once per reduction: the pending
// report's extent grows to the current token; a "Skipped" metrics record.
void yy_skipped_token();

}  // namespace jv
