// The calls from velmor-java's driver into the stages that later work
// builds on top of the base: the token layer, the parser, the semantics and
// the class search.
//
// They are reached through this one table, so that the driver builds
// without those stages: the token layer's and the macro expander's entries
// are filled in seams.cpp, the parser's, the semantic routines' and the class
// search's by the programs that take them in (java/parser/parser_join.cpp,
// java/parser/semantics_join.cpp); a program without them (java-tokdump)
// puts in its own answers, and tests put in probes of their own.
#pragma once

#include <cstdint>

#include "pool.h"
#include "symtab.h"

namespace jv {

struct FileArg;

struct JavaSeams {
  // ---- token layer ----
  // lx_open_source: starts a Java source (mode: the invocation-start state,
  // 3 for a forced include; kind 'J') and answers its file record, or null
  // when it cannot be opened ("no source file %s\n") or was parsed to its
  // end before (state byte 2 or more) unless the mode is 3.
  filedef* (*lx_open_source)(const char* name, int mode, char kind);
  // CloseInput: ends the current file early.
  void (*CloseInput)();
  // lx_switch_to_delayed: 1 when captured bodies wait; their token lists
  // then feed the next parse.
  int (*lx_switch_to_delayed)();
  // Clears the 401 per-token-code counters.
  void (*lx_clear_token_counts)();
  // The lexer's start of an invocation in the other layers: the expansion
  // stack, the count of open skipped blocks and comments, the #if depth
  // and the depth saved for include level 0 (-1), the include depth (0).
  void (*lx_reset_layers)();
  // ---- parser ----
  // yyparse: 0 when the input was parsed, -1 when the class search asked
  // for another source first (glbInsertionFile).
  int (*yyparse)();
  // ---- semantics ----
  void (*sem_parse_init)();
  // ---- class search ----
  void (*javInitBuiltins)();
  void (*javAddClasspath)(const char* path);
  // An on-demand import of `package`.`names`.*: 1 when a source must be
  // analysed first, else 0; `out` receives the classes found.
  int (*javFindClassList)(defn* package, nameSeq* names, SourcePos pos, PoolList** out);
  // The file records of the sources that the pending imports need.
  PoolList* (*javDetermineJavaImports)();
  void (*javDetermineStaticImports)();
  void (*javClearIgnoreImports)();
  defn* (*javAnalyzeClassFile)(const char* path, int from_command_line);
  void (*javAnalyzeJarFile)(const char* path);
  // SymbolInStack: the look-back into the parser's state stack. With a
  // name: the address of the value of the first symbol of that name from
  // `back` down to `back2` entries below the top, or null; without: the name
  // of the symbol `back` entries below the top, or null.
  void* (*SymbolInStack)(const char* name, int back, int back2);
  // ---- semantics ----
  // semTypeInScope: 1 when the type definition is visible from the current scope.
  int (*semTypeInScope)(defn* type);
  // ---- macro expansion ----
  // replace: starts the expansion of `macro` (mode 2 or 3 from a directive
  // line); 1 when it started, 0 when it declines.
  int (*replace)(defn* macro, int mode);
  // EnableMacros: re-enables the macros whose expansion has ended.
  void (*EnableMacros)();
  // mark_expansion_done: the input layer's word that an expansion text ended.
  void (*mark_expansion_done)();
  // ---- semantics ----
  // semEnterDelayedPackage: a replayed initializer, class block or
  // annotation value takes back the package paths of the file whose scope
  // `unit_scope` is (null in a program without the semantics).
  void (*semEnterDelayedPackage)(scope* unit_scope);
  // ---- class search ----
  // javCheckClasspath: after the invocation's options, a warning for each
  // class-path entry that is no directory and no readable jar (null in a
  // program without the class search).
  void (*javCheckClasspath)();
  // jav_note_invocation_sources: the invocation's work list, before its
  // first source is parsed, so that an on-demand import finds the classes
  // of the sources parsed after the importing one too (null in a program
  // without the class search).
  void (*jav_note_invocation_sources)(const FileArg* files, int count);
};

extern JavaSeams java_seams;

// The class search's: the source an on-demand import found, to be analysed
// before the current one; and the built-in package definition of java.lang.
extern filedef* glbInsertionFile;
extern defn* glbJavaLangPackage;

}  // namespace jv
