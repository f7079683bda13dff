// The frame, the render loop and the edge lines (see render.h).
//
// Lines are stepped in integers, one pixel per step along the major axis.
// Depth cueing starts from the source's depth relative to the rotation
// centre (so zooming keeps the shades) and moves one shade per depth quantum
// of the line's depth change, darker with distance. The arrowhead sits at a
// distance from the line's end that depends on the colour, so arrowheads of
// differently coloured edges into one node do not cover each other.
#include "render.h"

#include <cstdlib>
#include <cstring>

#include "heaps.h"
#include "transform.h"

namespace {

int32_t sign(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

int32_t clampShade(int64_t s) { return s < 0 ? 0 : s > kShades - 1 ? kShades - 1 : int32_t(s); }

// A colour outside the pixel table's rows becomes row 0 instead of the nearest row.
int32_t usableColour(int32_t c) { return c < 0 || c >= kPixelRows ? 0 : c; }

int32_t usableLineWidth(int32_t w) { return w < 1 ? 1 : w > kMaxLineWidth ? kMaxLineWidth : w; }

// Projects, then clips, and tests visibility again because the cull ran before either. Depths come
// from the view positions rather than the clipped ends.
void drawEdge(DisplayRecord* rec, int count, const MarginRect& rect) {
  gdsProjectEdge(rec);
  gdsClipEdge(rec, rect);
  if (!rec->visible) return;
  const EdgeBody& e = rec->edge;
  int32_t colour = e.highlight == 1 ? gds.highlightColour : e.colour;
  int32_t z0 = e.source.view[2], z1 = e.target.view[2];
  const int32_t* c = e.clipped;
  int32_t width = usableLineWidth(gds.lineWidth);
  if (width < 2) {
    gdsDrawEdgeLine(c[0], c[1], z0, c[2], c[3], z1, colour, count);
    return;
  }
  // A wide line is several thin ones shifted in x: width 3 gives shifts -1, 0 and 1, and each copy
  // gets its own arrowhead.
  for (int32_t d = -1; d <= width - 2; ++d) gdsDrawEdgeLine(c[0] + d, c[1], z0, c[2] + d, c[3], z1, colour, count);
}

// The label is drawn after the solid so that its text lies on top.
void drawNode(DisplayRecord* rec, const MarginRect& rect) {
  gdsProjectPoint(&rec->node.position);
  gdsClipNode(rec, rect);
  if (!rec->visible) return;
  gdsDrawShape(&gds.instances[rec->node.shapeKind][rec->node.shapeInstance]);
  if (rec->node.labelShown == 1) gdsDrawNodeLabel(rec);
}

}  // namespace

// Sizes below 1 become 1, so the pixel array is never empty. The new frame's pixels are not
// cleared here.
void gdsMakeFrame(int32_t width, int32_t height) {
  FrameBuffer& f = gds.frame;
  f.width = width > 0 ? width : 1;
  f.height = height > 0 ? height : 1;
  f.centreX = f.width / 2;
  f.centreY = f.height / 2;
  f.pixels = static_cast<uint8_t*>(MkRealloc(f.pixels, size_t(f.width) * size_t(f.height)));
}

void gdsClearFrame(uint32_t pixel) {
  const FrameBuffer& f = gds.frame;
  std::memset(f.pixels, int(pixel & 0xff), size_t(f.width) * size_t(f.height));
}

// Refills the order with pointers in record order, replacing any left from before gdsGrowRecords
// moved the array.
void gdsRecordBounds(DisplayRecord* records, DisplayRecord** order, int count) {
  for (int i = 0; i < count; ++i) order[i] = &records[i];
}

// gdsPlot has no depth test, so whatever is drawn later covers what came before and the sort must
// precede drawing. Picking later reads the order and the visible flags left here.
void gdsRenderScene(int count, DisplayRecord* records, DisplayRecord** order) {
  gdsTransformScene(count, records);
  gdsRecordBounds(records, order, count);
  gdsSortRecords(count, order);
  MarginRect rect = gdsMarginRect();
  for (int i = 0; i < count; ++i) {
    DisplayRecord* rec = order[i];
    gdsCullRecord(rec);
    if (!rec->visible) continue;
    if (rec->kind == kEdgeRecord)
      drawEdge(rec, count, rect);
    else if (rec->kind == kNodeRecord)
      drawNode(rec, rect);
  }
}

void gdsDrawEdgeLine(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, int32_t colour,
                     int records) {
  colour = usableColour(colour);
  int64_t tz = gds.view.translate[2];
  // The fallback keeps the divisions below from dividing by zero.
  int64_t q = gds.view.depthQuantum > 0 ? gds.view.depthQuantum : 128;
  int32_t shade = clampShade((z0 + tz) / q + 3);
  int64_t steps = std::llabs(((z1 + tz) - (z0 + tz)) / q);
  int32_t direction = sign(int64_t(z1) - z0);

  int64_t adx = std::llabs(int64_t(x1) - x0), ady = std::llabs(int64_t(y1) - y0);
  int32_t sx = sign(int64_t(x1) - x0), sy = sign(int64_t(y1) - y0);
  bool xMajor = adx > ady;
  int64_t count = xMajor ? adx : ady + 1;
  // With 100 pixels and 4 shade steps the shade changes every 25 pixels, at v = 0, 25, 50 and 75.
  // More steps than pixels gives a change at each pixel.
  int64_t period = steps == 0 ? count + 1 : (count / steps > 1 ? count / steps : 1);

  // The two tests agree, since count is ady + 1 on y-major lines: the longer side must be at least
  // colour + 17. This keeps tail above 0.
  bool arrow = xMajor ? count >= colour + 17 : count > colour + 17;
  // For colour 3 and count 100 the tip is at step 87 and the tail at 81, so the tail position is
  // known before the head is drawn. Without an arrow, -1 matches no step.
  int64_t tip = arrow ? count - colour - 10 : -1;
  int64_t tail = arrow ? count - colour - 16 : -1;

  int64_t x = x0, y = y0, error = 0;
  int64_t tailX = x, tailY = y;
  for (int64_t v = 0; v < count; ++v) {
    uint8_t pixel = uint8_t(gds.pixelTable[colour][shade]);
    gdsPlot(x, y, pixel);
    if (v == tail) {
      tailX = x;
      tailY = y;
    }
    if (v == tip && records < kArrowRecordLimit) gdsDrawArrowHead(int32_t(x), int32_t(y), int32_t(tailX), int32_t(tailY), pixel);
    if (v % period == 0) {
      shade += direction;
      if (shade > kShades - 1 || shade < 0) {
        shade = clampShade(shade);
        // Once the shade hits either end of its range it stays there for the rest of the line.
        direction = 0;
      }
    }
    if (xMajor) {
      x += sx;
      error += ady;
      if (error > adx) {
        error -= adx;
        y += sy;
      }
    } else {
      y += sy;
      error += adx;
      // Testing against 0 moves x right after the first pixel of a slanted line. After ady steps
      // the error is back at 0, so the last pixel falls on x1, y1.
      if (error > 0) {
        error -= ady;
        x += sx;
      }
    }
  }
}

// The wings are the line's back direction turned by +30 and -30 degrees.
void gdsDrawArrowHead(int32_t tipX, int32_t tipY, int32_t tailX, int32_t tailY, uint8_t pixel) {
  // The wings are as long as the tip-to-tail distance, cut to whole pixels toward zero.
  float dx = float(tailX - tipX), dy = float(tailY - tipY);
  float c = gds.cosTable[30], s = gds.sinTable[30];
  gdsDrawArrowWing(tipX, tipY, int32_t(dx * c - dy * s), int32_t(dx * s + dy * c), pixel);
  gdsDrawArrowWing(tipX, tipY, int32_t(dx * c + dy * s), int32_t(dy * c - dx * s), pixel);
}

// dx and dy are an offset from the start, not an end point. A zero offset still plots one pixel.
void gdsDrawArrowWing(int32_t x0, int32_t y0, int32_t dx, int32_t dy, uint8_t pixel) {
  int64_t adx = std::llabs(int64_t(dx)), ady = std::llabs(int64_t(dy));
  int32_t sx = sign(dx), sy = sign(dy);
  int64_t x = x0, y = y0, error = 0;
  if (adx <= ady) {
    for (int64_t v = 0; v <= ady; ++v) {
      gdsPlot(x, y, pixel);
      y += sy;
      error += adx;
      if (error > 0) {
        error -= ady;
        x += sx;
      }
    }
  } else {
    for (int64_t v = 0; v < adx; ++v) {
      gdsPlot(x, y, pixel);
      x += sx;
      error += ady;
      if (error > adx) {
        error -= adx;
        y += sy;
      }
    }
  }
}
