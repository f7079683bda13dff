// Definitions of the display's globals (see display.h, colour_alloc.h).
#include "colour_alloc.h"
#include "display.h"

DisplayState gds = {};
PlaceGridFn gdsPlaceGridRoutine = gdsPlaceGrid;
ColourAllocFn gdsColourAllocator = gdsAllocExactColour;
