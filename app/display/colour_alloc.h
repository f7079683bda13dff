// Colour allocation, the display's one contact with a window system.
//
// The palette alone defines the colours on screen, but a window system may
// refuse a colour or give a near one. Every colour of the ramps and
// backgrounds is therefore asked for through one routine: given 16-bit red,
// green and blue, it answers whether it succeeded and fills in the colour
// actually given. A failure only prints the allocation warning. Without a
// window system the colour is always given as asked (gdsAllocExactColour);
// the window layer installs its own routine in gdsColourAllocator.
#pragma once

#include <cstdint>

struct GdsColour {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
  // The window system's pixel value for the colour given (the allocator
  // fills it in); the frame put turns palette indexes into these.
  uint32_t pixel = 0;
};

using ColourAllocFn = bool (*)(const GdsColour& wanted, GdsColour* given);

// Always succeeds with the colour asked for.
bool gdsAllocExactColour(const GdsColour& wanted, GdsColour* given);

// The routine the palette uses; gdsAllocExactColour until replaced.
extern ColourAllocFn gdsColourAllocator;
