// The parser's declaration state (see decl_state.h).
#include "decl_state.h"

namespace jv {

defn* glbOpenDef = nullptr;
const char* glbClassPath = "";
const char* glbPackagePath = "";
symrec* glbDeclType = nullptr;
int32_t glbNameContext = 0;
int32_t glbExpOpCnt = 0;
int32_t glbExpCallCnt = 0;

}  // namespace jv
