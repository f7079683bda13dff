// Definition of the generation counter (see generation.h).
#include "generation.h"

uint32_t vdsGeneration = 0;
