// Drawing, redrawing and moving the view (see view.h).
//
// Pointer motions and the scripts' numbers arrive as 32-bit integers but are
// combined in 64 bits: a difference of two of them, or a sum with the current
// translation, can leave the 32-bit range. Translations then saturate at that
// range; angles are reduced modulo 360 before they are added, so they never
// overflow.
#include "view.h"

#include <cstdlib>

#include "draw.h"
#include "render.h"
#include "transform.h"

FramePutFn gdsFramePut = nullptr;

namespace {

void putFrame() {
  if (gdsFramePut) gdsFramePut();
}

int32_t addSaturating(int32_t v, int64_t d) {
  // |d| may be up to 2^33 (ten times a difference of two int32); v + d fits.
  return gdsClampToInt32(int64_t(v) + d);
}

// The next multiple of 20 above a window extent (500 gives 520).
int64_t frameSide(int32_t extent) { return (int64_t(extent) / 20 + 1) * 20; }

}  // namespace

DrawResult gdsDrawScene(Elist entities, Elist relships, LayoutWord word, int resetRotation, int colourByType,
                        Tcl_Interp* interp) {
  if (gds.building) return DrawResult::kBuildInProgress;
  gds.selectionCount = 0;
  gds.building = true;
  int records = gdsDrawSceneFrame(entities, relships, word, resetRotation, colourByType, interp);
  gds.building = false;
  if (records < 0) {
    gdsDropScene();
    return DrawResult::kListReleased;
  }
  putFrame();
  return DrawResult::kDrawn;
}

void gdsRedraw() {
  if (!gds.sceneDrawn || gds.building) return;
  gdsRenderFrame();
  putFrame();
}

void gdsPutLastFrame() {
  if (gds.frame.pixels) putFrame();
}

void gdsDropScene() {
  gds.sceneDrawn = false;
  gds.recordCount = 0;
  gds.selectionCount = 0;
}

int32_t gdsNormaliseAngle(int64_t a) {
  int64_t m = a % 360;
  if (m > 0) m -= 360;
  return int32_t(m);
}

void gdsChangeView(int64_t dtx, int64_t dty, int64_t dtz, int64_t drx, int64_t dry, int64_t drz) {
  ViewState& v = gds.view;
  const int64_t dt[3] = {dtx, dty, dtz}, dr[3] = {drx, dry, drz};
  for (int i = 0; i < 3; ++i) {
    v.translate[i] = addSaturating(v.translate[i], dt[i]);
    v.rotate[i] = gdsNormaliseAngle(int64_t(v.rotate[i]) + dr[i] % 360);
  }
  gdsRedraw();
}

// Up the screen is negative y: an upward drag turns the scene about x the
// other way round from a downward one.
void gdsPanView(int32_t ox, int32_t oy, int32_t x, int32_t y) {
  int64_t dx = int64_t(x) - ox, dy = int64_t(y) - oy;
  gdsChangeView(0, 0, 0, -(dy / 2), dx / 2, 0);
}

void gdsTranslateView(int32_t ox, int32_t oy, int32_t x, int32_t y) {
  gdsChangeView(int64_t(ox) - x, int64_t(oy) - y, 0, 0, 0, 0);
}

// A mostly sideways drag zooms ten times faster than a vertical one.
void gdsZoomView(int32_t ox, int32_t oy, int32_t x, int32_t y) {
  int64_t dx = int64_t(x) - ox, dy = int64_t(y) - oy;
  int64_t dz = std::llabs(dy) < std::llabs(dx) ? 10 * dx : dy;
  gdsChangeView(0, 0, dz, 0, 0, 0);
}

// A step of 0 would never reach the total: the animation is not run.
void gdsAnimateZoom(int32_t total, int32_t step) {
  if (total <= 0 || step == 0) return;
  int64_t magnitude = std::llabs(int64_t(step));
  int64_t times = (int64_t(total) + magnitude - 1) / magnitude;
  for (int64_t i = 0; i < times; ++i) {
    gds.view.translate[2] = addSaturating(gds.view.translate[2], step);
    gdsRedraw();
  }
}

void gdsAnimateRotate(char axis, int32_t total, int32_t step) {
  if (total <= 0 || step == 0) return;
  int64_t magnitude = std::llabs(int64_t(step));
  int64_t times = (int64_t(total) + magnitude - 1) / magnitude;
  int64_t dx = axis == 'x' ? step : 0, dy = axis == 'y' ? step : 0, dz = axis == 'z' ? step : 0;
  for (int64_t i = 0; i < times; ++i) gdsChangeView(0, 0, 0, dx, dy, dz);
}

bool gdsResize(int32_t windowWidth, int32_t windowHeight) {
  if (!gds.sceneDrawn || gds.building) return false;
  FrameBuffer& f = gds.frame;
  int64_t w = frameSide(windowWidth), h = frameSide(windowHeight);
  bool made = false;
  if (w != f.width || h != f.height) {
    gdsMakeFrame(int32_t(w < kMaxFrameSide ? w : kMaxFrameSide), int32_t(h < kMaxFrameSide ? h : kMaxFrameSide));
    made = true;
  }
  gdsResetView(gds.lastLayoutWord, f.width, f.height);
  gdsLayoutRecords(gds.recordCount, gds.records);
  gdsRedraw();
  return made;
}
