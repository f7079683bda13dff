// Colour ramps, the pixel table and the palette.
//
// The frame holds one byte per pixel: shade s of ramp c is c * 8 + s, the
// backgrounds are 88 to 90, and entries 91 to 99 stay black. Every shade
// steps a tenth of the base colour down, so shade 0 is the brightest. The
// colours are asked of the window system through gdsColourAllocator; the
// palette holds the high bytes of the colour actually given, so a refused or
// approximated colour is drawn as the window system will show it.
#include <cmath>
#include <cstdio>

#include "colour_alloc.h"
#include "display.h"

namespace {

struct RampRow {
  const char* name;
  int red, green, blue;
};

// Index 11 names the background greys in the warning.
const RampRow kRamps[kColourRamps + 1] = {
    {"Red", 204, 0, 102},       {"Orange", 255, 153, 51},   {"Green", 102, 204, 102},
    {"Yellow", 255, 255, 153},  {"Cyan", 204, 204, 255},    {"Purple", 153, 102, 255},
    {"Blue", 153, 153, 204},    {"RedOrange", 255, 102, 102}, {"Orchid", 204, 102, 204},
    {"SkyBlue", 102, 153, 255}, {"Aquamarine", 51, 204, 204}, {"Background", 0, 0, 0},
};

// The order in which the ramps are built.
const int kRampOrder[kColourRamps] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8, 10};

const uint16_t kBackgroundGreys[kBackgroundColours] = {0, 65535, 58853};

uint16_t channel(int base, int shade, bool gamma) {
  int v = gdsShade(base, shade);
  if (!gamma) return uint16_t(v * 65535 / 255);
  return uint16_t(65535.0 * std::pow(double(v) / 255.0, 2.22));
}

uint32_t highBytes(const GdsColour& c) {
  return uint32_t(c.red >> 8) | uint32_t(c.green >> 8) << 8 | uint32_t(c.blue >> 8) << 16;
}

}  // namespace

bool gdsAllocExactColour(const GdsColour& wanted, GdsColour* given) {
  *given = wanted;
  given->pixel = highBytes(wanted);
  return true;
}

int gdsShade(int base, int shade) { return base - shade * (base / 10); }

void gdsColourAllocWarning(int colour) {
  if (colour < 0 || colour > kColourRamps) return;
  std::fprintf(stderr, "velmor: Unable to allocate the %s colors.\nUsing closest color in database. \n",
               kRamps[colour].name);
}

void gdsSetPaletteEntry(int colour, int shade, const GdsColour& given) {
  gds.palette[colour * kShades + shade] = highBytes(given);
  gds.devicePixel[colour * kShades + shade] = given.pixel;
}

void gdsMakeColourRamp(int colour, int red, int green, int blue, int gamma) {
  if (colour < 0 || colour >= kColourRamps) return;
  bool warned = false;
  for (int s = 0; s < kShades; ++s) {
    GdsColour wanted = {channel(red, s, gamma), channel(green, s, gamma), channel(blue, s, gamma)};
    GdsColour given = wanted;
    if (!gdsColourAllocator(wanted, &given) && !warned) {
      gdsColourAllocWarning(colour);
      warned = true;
    }
    gds.pixelTable[colour][s] = uint32_t(colour * kShades + s);
    gdsSetPaletteEntry(colour, s, given);
  }
}

void gdsMakeColourRamps(int gamma) {
  for (int c : kRampOrder) gdsMakeColourRamp(c, kRamps[c].red, kRamps[c].green, kRamps[c].blue, gamma);
  for (int i = 0; i < kBackgroundColours; ++i) {
    uint16_t grey = kBackgroundGreys[i];
    GdsColour wanted = {grey, grey, grey};
    GdsColour given = wanted;
    if (!gdsColourAllocator(wanted, &given)) gdsColourAllocWarning(kBackgroundRamp);
    gds.backgroundPixel[i] = kFirstBackgroundPixel + uint32_t(i);
    gdsSetPaletteEntry(kBackgroundRamp, i, given);
  }
}
