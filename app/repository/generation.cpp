// The process-wide generation counter (see generation.h).
#include "generation.h"

uint32_t vdsGeneration = 0;
