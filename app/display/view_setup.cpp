// The view set-up from a layout word: a depth at which the 1024-unit grid
// fills the frame (168960 is 512 * 330), a level spacing at which all levels
// do, and a centring of the levels. Integer arithmetic throughout, divisions
// truncating toward zero.
#include <cstdlib>

#include "transform.h"

namespace {

constexpr int32_t kHalfGridTimesPerspective = 168960;

// Half the frame's extent, never 0: a frame of one pixel must not divide by it.
int32_t half(int32_t extent) {
  int32_t h = extent - extent / 2;
  return h > 0 ? h : 1;
}

int32_t depthFor(int32_t halfExtent) {
  return -350 - std::abs(kHalfGridTimesPerspective / halfExtent + 332);
}

void setUp(LayoutWord word, int32_t width, int32_t height, bool reset) {
  ViewState& v = gds.view;
  // A word without levels (not made by the layout) is taken as one level.
  int32_t levels = int32_t(gdsGridLevel(word));
  if (levels == 0) levels = 1;
  gds.lastLayoutWord = word;
  v.gridCentre = 512;
  v.columnScale = 1;
  v.translate[0] = v.translate[1] = 0;
  v.levelOrigin = levels / 2 + 1;
  v.depthQuantum = 128;
  if (reset) {
    v.rotate[0] = v.rotate[1] = v.rotate[2] = 0;
    v.translate[2] = depthFor(v.orientation ? half(width) : half(height));
  } else {
    v.translate[2] = depthFor(half(height));
  }
  int64_t across = v.orientation ? half(height) : half(width);
  v.levelSpacing = int32_t((int64_t(std::abs(v.translate[2])) + 692) * across / (int64_t(levels) * 330));
  if (v.orientation) {
    if (levels % 2 == 0)
      v.translate[1] = -(v.levelSpacing / 2);
    else
      v.rotate[0] = -4;
  } else if (levels % 2 == 1 && levels > 2) {
    v.translate[0] = v.levelSpacing / 3;
  }
}

}  // namespace

void gdsResetView(LayoutWord word, int32_t width, int32_t height) { setUp(word, width, height, true); }
void gdsAdjustView(LayoutWord word, int32_t width, int32_t height) { setUp(word, width, height, false); }
