// Node labels: a bitmap font in five cell sizes, chosen by the label's
// depth, drawn as ink on a box of the background.
#include <cstring>

#include "glyphs.h"
#include "render.h"
#include "transform.h"

const FontSize gdsFontSizes[kFontSizes] = {{10, 15}, {9, 13}, {7, 12}, {6, 10}, {5, 9}};

namespace {

// Depth bands of the size steps: near, middle, far, farthest.
int depthStep(int32_t z) {
  if (z < 300) return 0;
  if (z < 700) return 1;
  if (z < 1200) return 2;
  return 3;
}

}  // namespace

int gdsLabelSize(int32_t fontBase, int32_t depth) {
  int64_t size = int64_t(fontBase) + depthStep(depth);
  return size < 0 ? 0 : size > kFontSizes - 1 ? kFontSizes - 1 : int(size);
}

void gdsDrawNodeLabel(DisplayRecord* rec) {
  ScenePoint* anchor = &rec->node.labelAnchor;
  gdsTransformPoint(anchor);
  int32_t z = anchor->view[2];
  if (z >= kFarLabelDepth) return;
  gdsProjectLabel(anchor);
  const char* label = rec->node.label ? rec->node.label : "";
  gdsRenderText(&gds.text, label, gdsLabelSize(gds.fontBase, z));
  if (int64_t(anchor->screen[0]) + gds.text.width < int64_t(gds.frame.width) - 5)
    gdsBlitText(anchor->screen[0], anchor->screen[1], &gds.text);
}

void gdsRenderText(TextBitmap* bitmap, const char* text, int size) {
  if (size < 0 || size >= kFontSizes) size = 0;
  const FontSize& cell = gdsFontSizes[size];
  size_t count = std::strlen(text);
  if (count > kMaxLabelChars) count = kMaxLabelChars;
  bitmap->width = cell.width * int32_t(count);
  bitmap->height = cell.height;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* glyph = gds.glyphs[size][static_cast<unsigned char>(text[i])];
    for (int r = 0; r < cell.height; ++r)
      std::memcpy(&bitmap->bits[size_t(r) * size_t(bitmap->width) + i * size_t(cell.width)],
                  &glyph[r * cell.width], size_t(cell.width));
  }
}

void gdsBlitText(int32_t x, int32_t y, const TextBitmap* bitmap) {
  uint8_t ink = uint8_t(gds.labelPixel), paper = uint8_t(gds.background);
  for (int r = 0; r < bitmap->height; ++r)
    for (int c = 0; c < bitmap->width; ++c)
      gdsPlot(int64_t(x) + c, int64_t(y) + r, bitmap->bits[r * bitmap->width + c] ? ink : paper);
}

// Bit b of a row is pixel column b: of the first byte for b < 8, of the
// second byte (bit b - 8) otherwise.
void gdsBuildFont() {
  std::memset(gds.glyphs, 0, sizeof gds.glyphs);
  for (int size = 0; size < kFontSizes; ++size) {
    const FontSize& cell = gdsFontSizes[size];
    for (int code = kFirstGlyph; code <= kLastGlyph; ++code) {
      uint8_t* glyph = gds.glyphs[size][code];
      for (int r = 0; r < cell.height; ++r) {
        uint16_t row = gdsGlyphRow(size, code, r);
        for (int b = 0; b < cell.width; ++b) glyph[r * cell.width + b] = (row >> b) & 1;
      }
    }
  }
}
