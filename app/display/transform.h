// The transform pipeline: grid to world, world to view through the one
// current matrix, depth order, near culling, projection and clipping; and
// the view set-up from a layout word.
//
// Points are integers between stages; only the matrix products and the
// interpolations use floats, in single precision and in the order given
// here, and every float becomes an integer by truncation toward zero. The
// library is built without floating-point contraction, so a frame is the
// same on every build. Conversions saturate at the int32 range and the
// projection works in 64 bits: the scripts can move the view without limit,
// and an out-of-range conversion must not be undefined.
#pragma once

#include <cstdint>

#include "display.h"

constexpr int32_t kNearDepth = 110;
constexpr int32_t kPerspective = 330;
constexpr int32_t kEyeOffset = 180;
constexpr int32_t kClipMargin = 45;
constexpr int32_t kLabelDrop = 15;
constexpr float kBackFaceEyeZ = -510.0f;

// The rectangle a visible point must lie in.
struct MarginRect {
  int32_t xmin, xmax, ymin, ymax;
};
// (45, W - 45, 45, H - 45) of the current frame.
MarginRect gdsMarginRect();

// Truncation toward zero, saturated at the int32 range (NaN gives 0).
int32_t gdsTruncate(float f);
int32_t gdsClampToInt32(int64_t v);

void gdsMakeMathTables();
void gdsMatIdentity();
void gdsMatMultiply(float* dst, const float* a, const float* b);
void gdsMatCopy(float* dst, const float* src);
void gdsMatTranslate(int32_t x, int32_t y, int32_t z);
void gdsMatScale(float s);
void gdsMatRotate(int ax, int ay, int az);

void gdsLayoutRecords(int count, DisplayRecord* records);
void gdsPlaceShape(DisplayRecord* node);

void gdsTransformScene(int count, DisplayRecord* records);
void gdsTransformNode(DisplayRecord* node);
void gdsTransformEdge(DisplayRecord* edge);
void gdsTransformShape(ShapeMesh* instance);
void gdsTransformPoint(ScenePoint* p);

// Sorts the pointers, farthest (largest depth key) first, equal keys in
// their order, through gds.mergeScratch.
void gdsSortRecords(int count, DisplayRecord** order);
void gdsCullRecord(DisplayRecord* record);

void gdsProjectPoint(ScenePoint* p);
void gdsProjectLabel(ScenePoint* anchor);
void gdsProjectEdge(DisplayRecord* edge);
void gdsClipNode(DisplayRecord* node, const MarginRect& r);
void gdsClipEdge(DisplayRecord* edge, const MarginRect& r);
int gdsFaceHidden(const ShapeFace* face);

// ---- view set-up from a layout word (view_setup.cpp) ----

void gdsResetView(LayoutWord word, int32_t width, int32_t height);
void gdsAdjustView(LayoutWord word, int32_t width, int32_t height);
