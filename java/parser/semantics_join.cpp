// The semantic routines and the class search join the program: the
// driver's start of every invocation (the well-known types, the built-in
// classes), the class path of -cp, the on-demand listing of java.lang, the
// invocation's own sources, the second phase's imports, class files and
// jars of the command line, the end of the import phase, and the token
// layer's question whether a type is visible. Only the programs that parse
// take this file in; java-tokdump answers these itself.
#include "class_search.h"
#include "classes.h"
#include "seams.h"
#include "types.h"

namespace {

using namespace jv;

struct JoinSemantics {
  JoinSemantics() {
    java_seams.sem_parse_init = sem_parse_init;
    java_seams.javInitBuiltins = javInitBuiltins;
    java_seams.javAddClasspath = javAddClasspath;
    java_seams.javCheckClasspath = javCheckClasspath;
    java_seams.jav_note_invocation_sources = jav_note_invocation_sources;
    java_seams.javClearIgnoreImports = javClearIgnoreImports;
    java_seams.javFindClassList = javFindClassList;
    java_seams.javDetermineJavaImports = javDetermineJavaImports;
    java_seams.javDetermineStaticImports = javDetermineStaticImports;
    java_seams.javAnalyzeClassFile = javAnalyzeClassFile;
    java_seams.javAnalyzeJarFile = javAnalyzeJarFile;
    java_seams.semTypeInScope = semTypeInScope;
    java_seams.semEnterDelayedPackage = semEnterDelayedPackage;
  }
} join_semantics;

}  // namespace
