// The current token (see token.h).
#include "token.h"

TokenRecord lx_token;
SourcePos& lx_pos = lx_token.pos;
