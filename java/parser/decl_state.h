// The parser's declaration state: one set per process, kept by the
// declaration actions and read by the semantic routines, the token layer and
// the writer. glbOpenClass, glbPackageScope, glbModifiers and the
// open-generics counter are the token layer's declarations (yylex.h); the
// rest are here. sem_parse_init sets them back at every invocation.
#pragma once

#include <cstdint>

#include "symtab.h"
#include "yylex.h"

namespace jv {

extern defn* glbOpenDef;            // the open method, constructor or initializer
extern const char* glbClassPath;    // the open class's written name ("" at file level)
extern const char* glbPackagePath;  // the package's written name
extern symrec* glbDeclType;         // the type of the declaration being parsed
extern int32_t glbNameContext;      // PACKAGE, IMPORT or 0
extern int32_t glbExpOpCnt;         // expression metric counters
extern int32_t glbExpCallCnt;

}  // namespace jv
