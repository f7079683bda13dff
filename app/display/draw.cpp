// A draw without a window: a new scene built, framed and rendered into the
// frame buffer. The window layer adds the selection and puts the frame on
// the screen.
#include "draw.h"

#include "heaps.h"
#include "render.h"
#include "transform.h"
#include "view.h"

int gdsDrawSceneFrame(Elist entities, Elist relships, LayoutWord word, int resetRotation, int colourByType,
                      Tcl_Interp* interp) {
  const FrameBuffer& f = gds.frame;
  // A new orientation always starts from a fresh view; an unchanged one is
  // re-framed only when the levels or the grid side changed.
  if (resetRotation || gds.view.orientation != gds.lastOrientation)
    gdsResetView(word, f.width, f.height);
  else if ((word & 0xfffff) != (gds.lastLayoutWord & 0xfffff))
    gdsAdjustView(word, f.width, f.height);
  gds.lastOrientation = gds.view.orientation;

  for (int32_t& taken : gds.instancesTaken) taken = 0;
  // The old records are overwritten from here on: until the build ends there
  // is no scene to pick from or label.
  gds.recordCount = 0;
  int count = gdsBuildScene(entities, relships, &gds.records, colourByType, interp);
  if (count < 0) return -1;
  gds.recordCount = count;
  gds.labelPixel = gds.backgroundIndex == 0 ? gds.pixelTable[colourByType ? kYellow : kCyan][0]
                                            : kFirstBackgroundPixel;
  gdsLayoutRecords(gds.recordCount, gds.records);
  gds.sceneDrawn = true;
  gdsRenderFrame();
  return gds.recordCount;
}

void gdsRenderFrame() {
  if (!gds.sceneDrawn) return;
  gdsClearFrame(gds.background);
  gdsRenderScene(gds.recordCount, gds.records, gds.drawOrder);
}

// A binding starts without a scene: the records are made anew, and the
// records of an earlier binding (and the selection pointing into them) go.
void gdsBindDisplay(int32_t width, int32_t height) {
  gdsMakeMathTables();
  gdsInitShapeTables();
  gdsMakeColourRamps(0);
  gds.background = gds.backgroundPixel[gds.backgroundIndex];
  gdsBuildFont();
  gdsAllocSelection(&gds.selectionCapacity, &gds.selection);
  MemFree(gds.records);
  MemFree(gds.drawOrder);
  MemFree(gds.mergeScratch);
  gdsAllocRecords(kRecordStep, &gds.records, &gds.drawOrder, &gds.mergeScratch);
  gdsDropScene();
  gdsMakeFrame(width, height);
}
