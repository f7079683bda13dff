// The display's interactive side: drawing a new scene, redrawing it, moving
// the view with the pointer or in animations, reacting to a new window size,
// labels, the selection and picking.
//
// Every change re-renders the whole frame and hands it to the frame put, the
// one routine through which a finished frame reaches a window. The window
// layer installs it when it binds the display; without one (and in the tests,
// which install a counting fake) frames are only rendered.
//
// A scene lives only as long as the repository's heaps: its records point to
// entities and to their names. When the heaps are reset the scene is dropped
// (gdsDropScene) and the window keeps its last picture.
#pragma once

#include <tcl.h>

#include <cstdint>

#include "display.h"

using FramePutFn = void (*)();
// Puts gds.frame into the bound window; null while no window is bound.
extern FramePutFn gdsFramePut;

constexpr int kSelectionStep = 200;      // initial capacity of the selection
constexpr int kSelectionGrowth = 100;    // and its growth
constexpr int kLabelNodeLimit = 200;     // labels on for at most this many nodes
constexpr int kHighlightLabelLimit = 200;  // highlighted lists below this size get labels
constexpr int kToggleLabelLimit = 201;   // toggled nodes get labels below this many selected
constexpr int32_t kMaxFrameSide = 1000;  // a resize never makes the frame larger

// What a draw entry answers.
enum class DrawResult { kDrawn, kBuildInProgress, kListReleased };

// Builds, lays out and draws a new scene, empties the selection and puts the
// frame. A build that is already running is refused; a build during which
// the heap epoch moved (script text released lists or data) stops, and the
// scene is dropped.
DrawResult gdsDrawScene(Elist entities, Elist relships, LayoutWord word, int resetRotation, int colourByType,
                        Tcl_Interp* interp);
// When a scene has been drawn and no build runs: clear, render, put.
void gdsRedraw();
// Puts the last frame again without rendering it (a window that lost its picture).
void gdsPutLastFrame();
// Forgets the scene: no records, nothing drawn, an empty selection.
void gdsDropScene();

// Adds to the translation (saturating at the int32 range) and to the
// rotations (kept in -359..0), then redraws.
void gdsChangeView(int64_t dtx, int64_t dty, int64_t dtz, int64_t drx, int64_t dry, int64_t drz);
// The angle in -359..0 that equals a modulo 360.
int32_t gdsNormaliseAngle(int64_t a);
void gdsPanView(int32_t ox, int32_t oy, int32_t x, int32_t y);
void gdsTranslateView(int32_t ox, int32_t oy, int32_t x, int32_t y);
void gdsZoomView(int32_t ox, int32_t oy, int32_t x, int32_t y);
void gdsAnimateZoom(int32_t total, int32_t step);
void gdsAnimateRotate(char axis, int32_t total, int32_t step);
// A window of the given size (mapped): a frame of the next multiples of 20,
// at most 1000 on each side, the view reset and the scene redrawn. True when
// the frame was made anew.
bool gdsResize(int32_t windowWidth, int32_t windowHeight);

void gdsLabelsOn();
void gdsLabelsOff();

void gdsAllocSelection(int32_t* capacity, DisplayRecord*** array);
void gdsGrowSelection(int32_t* capacity, DisplayRecord*** array);
void gdsClearSelection(DisplayRecord** array, int32_t* count);
void gdsHighlightList(Elist list, int withEdges);
void gdsColourIncidentEdges(DisplayRecord* node, int32_t value, int mode, int slot);
// The node's faces in the highlight colour, or in their own colours.
void gdsColourNodeFaces(DisplayRecord* node, bool highlighted);

int gdsPointInNode(int32_t x, int32_t y, DisplayRecord* node);
int gdsFindNodeAt(int32_t x, int32_t y);
EntityRecord* gdsPickNode(int32_t x, int32_t y);
EntityRecord* gdsToggleSelectAt(int32_t x, int32_t y);
