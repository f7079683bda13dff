// The rasterizer: the frame, the render loop over the depth-sorted records,
// depth-cued edge lines with arrowheads, filled faces of the solids, and
// labels in a bitmap font of five sizes.
//
// Every pixel write is clipped to the frame. The margin that culling keeps
// around visible points holds the drawing inside the frame on ordinary
// frames, but perspective, wide lines and labels can reach past the edges of
// large ones; inside the frame the clipped drawing is the same.
#pragma once

#include <cstdint>

#include "display.h"

constexpr int32_t kMaxLineWidth = 46;   // the margin is 45 pixels
constexpr int kArrowRecordLimit = 200;  // no arrowheads from this many records on
constexpr int32_t kFarLabelDepth = 2000;

// A frame of W x H pixels (its old pixels dropped); W and H at least 1.
void gdsMakeFrame(int32_t width, int32_t height);
void gdsClearFrame(uint32_t pixel);
void gdsRenderScene(int count, DisplayRecord* records, DisplayRecord** order);
void gdsRecordBounds(DisplayRecord* records, DisplayRecord** order, int count);
// `records` is the scene's record count (arrowheads only below 200).
void gdsDrawEdgeLine(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, int32_t colour,
                     int records);
// Tip and tail as frame positions (column, row).
void gdsDrawArrowHead(int32_t tipX, int32_t tipY, int32_t tailX, int32_t tailY, uint8_t pixel);
void gdsDrawArrowWing(int32_t x, int32_t y, int32_t dx, int32_t dy, uint8_t pixel);
void gdsDrawShape(ShapeMesh* instance);
void gdsFillPolygon(const ShapeFace* face);

void gdsDrawNodeLabel(DisplayRecord* node);
void gdsRenderText(TextBitmap* bitmap, const char* text, int size);
void gdsBlitText(int32_t x, int32_t y, const TextBitmap* bitmap);
void gdsBuildFont();
// The size index a font base gives at a view depth, kept to 0..4.
int gdsLabelSize(int32_t fontBase, int32_t depth);

// One pixel, when it lies in the frame.
inline void gdsPlot(int64_t x, int64_t y, uint8_t pixel) {
  const FrameBuffer& f = gds.frame;
  if (x >= 0 && y >= 0 && x < f.width && y < f.height) f.pixels[y * f.width + x] = pixel;
}
