// The lookahead value that yylex fills, for the programs that do not link
// the parser (java-tokdump, the tests and fuzz targets of the token layer);
// in velmor-java the generated parser defines it.
#include "yylex.h"

namespace jv {

YYSTYPE_JAVA yylval;

}  // namespace jv
