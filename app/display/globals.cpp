// Definitions of the display's globals (see display.h, colour_alloc.h).
#include "colour_alloc.h"
#include "display.h"

namespace {

// The view before any set-up: the camera 100 units in front of the origin.
DisplayState initialState() {
  DisplayState s = {};
  s.view.translate[2] = -100;
  s.view.columnScale = 1;
  s.view.gridCentre = 512;
  s.view.depthQuantum = 128;
  s.fontBase = 1;
  s.lineWidth = 1;
  s.background = kFirstBackgroundPixel;
  return s;
}

}  // namespace

DisplayState gds = initialState();
PlaceGridFn gdsPlaceGridRoutine = gdsPlaceGrid;
ColourAllocFn gdsColourAllocator = gdsAllocExactColour;
