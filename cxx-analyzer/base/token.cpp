// The current token (see token.h).
#include "token.h"

TokenRecord lx_token;
SourcePos& lx_pos = lx_token.pos;

TokenRecord LookaheadQueue[kLookaheadSize];
int32_t NextTokenCount = -1;
int32_t LookAheadCount = -1;
