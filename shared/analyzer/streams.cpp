// Process-wide stream and message switches (see streams.h).
#include "streams.h"

FILE* glbOutFile = stdout;
FILE* glbMsgFile = stdout;
FILE* glbTraceFile = stdout;

int glbMsgLevel = 1;
bool glbMsgMarker = false;

uint32_t MaintMask = 0;
