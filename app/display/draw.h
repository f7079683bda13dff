// Drawing a scene into the frame buffer, without a window.
#pragma once

#include <tcl.h>

#include "display.h"

// Everything a window binding sets up, on a frame of W x H: tables, solids,
// colours (no gamma), font, selection, record arrays (without a scene), the
// background pixel and the frame.
void gdsBindDisplay(int32_t width, int32_t height);

// A new scene: the view set up from the layout word (reset, or re-framed for
// the forms that keep it), the instance counters zeroed, the records built,
// the label pixel chosen, the records laid out and the frame rendered. The
// number of records, or -1 when the build stopped (see gdsBuildScene).
int gdsDrawSceneFrame(Elist entities, Elist relships, LayoutWord word, int resetRotation, int colourByType,
                      Tcl_Interp* interp);

// The current scene again: cleared with the background pixel and rendered
// (nothing before the first draw).
void gdsRenderFrame();
