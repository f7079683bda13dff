// The graph display: scene records, layered layout, shapes and palette.
//
// The display draws a set of entities as small solids (nodes) and their
// relationships as lines (edges). Before any geometry, the layout arranges
// the entities in levels and places each level on a square grid of 1024
// units, writing the result into each entity's GridCoord word; the scene build
// then turns the entity list into an array of DisplayRecords, node records
// first, then edge records. Each node takes a per-scene copy (an instance) of
// one of three solids, whose faces carry pixel values of the shaded colour
// ramps; the palette turns pixel values into colours.
//
// The display reaches the repository only through its list, attribute and
// relationship functions, and Tcl only to evaluate "vtpEname2Class %s". It
// never talks to a window system: colours are allocated through one small
// interface (colour_alloc.h) that the window layer may replace.
//
// Everything here is process-wide state in one place (globals.cpp); records
// and shape instances are allocated ahead of need and reused by every scene,
// so building a scene allocates nothing but query results.
#pragma once

#include <tcl.h>

#include <cstdint>

#include "elist.h"
#include "entity.h"

// ---- grid words ----

// GridCoord (the high half of an entity's stamp-and-grid word, read raw):
// bits 0-9 the level (1 for the first; 0 = not placed), bits 10-19 the column,
// bits 20-29 the row, both positions in a square of 1024 units.
constexpr uint32_t kGridFieldMask = 0x3ff;
constexpr uint32_t kGridSize = 1024;
inline uint32_t gdsGridLevel(uint32_t g) { return g & kGridFieldMask; }
inline uint32_t gdsGridColumn(uint32_t g) { return (g >> 10) & kGridFieldMask; }
inline uint32_t gdsGridRow(uint32_t g) { return (g >> 20) & kGridFieldMask; }
inline uint32_t gdsGridWord(uint32_t row, uint32_t column, uint32_t level) {
  return (row << 20) | (column << 10) | level;
}

// LayoutWord: bits 0-9 the number of levels, bits 10-19 and 20-29 both the
// side of the largest level's square. A layout that placed nothing gives 1025.
using LayoutWord = uint32_t;
constexpr LayoutWord kEmptyLayout = 1025;

// The walk places at most this many levels; whatever of the entity list is
// still unplaced then forms one last level, kLastLevel, so that no level
// number ever runs into the column bits.
constexpr uint32_t kMaxWalkLevels = 1022;
constexpr uint32_t kLastLevel = 1023;

// ---- scene records ----

// One point of a record. The grid position is (column, level, row, 1); the
// later stages fill the world, view and screen coordinates.
struct ScenePoint {
  int32_t grid[4];
  int32_t world[4];
  int32_t view[4];
  int32_t screen[2];
};

enum RecordKind : int32_t { kNodeRecord = 1, kEdgeRecord = 2 };

struct NodeBody {
  int32_t shapeKind;  // 0 cube, 1 pyramid, 2 octahedron
  int32_t colour;     // colour-ramp index
  ScenePoint position;
  int32_t selected;
  const char* label;  // not owned: an entity, alias or FullName text
  int32_t labelShown;
  ScenePoint labelAnchor;
  int32_t shapeInstance;  // index in the instance table of shapeKind
  EntityRecord* entity;
};

struct EdgeBody {
  ScenePoint source;
  ScenePoint target;
  int32_t clipped[4];  // x0, y0, x1, y1 of the visible screen segment
  int32_t highlight;
  int32_t colour;
  int32_t sourceIcon;  // IconIndex of the ends' types, made usable (gdsUsableIcon)
  int32_t targetIcon;
  int32_t lateralOffset;
  EntityRecord* targetEntity;
};

// A node or an edge; `kind` says which body is in use.
struct DisplayRecord {
  int32_t kind;
  int32_t depthKey;
  int32_t visible;
  union {
    NodeBody node;
    EdgeBody edge;
  };
};

constexpr int kRecordStep = 2000;     // initial capacity and growth of the record arrays
constexpr int kRecordMargin = 8;      // grow when the count reaches capacity - 8
constexpr int kShapeStep = 2000;      // initial capacity and growth of the instance tables
constexpr int kShapeMargin = 4;       // grow when a counter exceeds capacity - 4

// ---- shapes ----

// A vertex of a solid: a ScenePoint whose grid fields hold the model
// coordinates (x, y, z, 1).
using ShapeVertex = ScenePoint;

struct ShapeFace {
  int32_t vertexCount;  // 3 or 4
  uint32_t pixel;       // colour and shade of the face
  ShapeVertex* vertices[4];  // into the owning mesh's own vertex array
  int32_t depth;
};

struct ShapeMesh {
  int32_t vertexCount;
  int32_t faceCount;
  ShapeFace* faces;
  ShapeVertex* vertices;
};

enum ShapeKind : int32_t { kCube = 0, kPyramid = 1, kOctahedron = 2 };
constexpr int kShapeKinds = 3;
constexpr int kMaxShapeVertices = 8;
constexpr int kMaxShapeFaces = 8;
using FaceIndexTable = int32_t[kMaxShapeFaces][4];

// The shade (0..7) of each face of each solid.
extern const int32_t gdsFaceShades[kShapeKinds][kMaxShapeFaces];

// ---- colours ----

constexpr int kColourRamps = 11;  // ramps 0..10; row 11 of the pixel table stays empty
constexpr int kPixelRows = 12;
constexpr int kShades = 8;
constexpr int kPaletteSize = 100;
constexpr int kBackgroundColours = 3;
constexpr uint32_t kFirstBackgroundPixel = 88;
constexpr int kBackgroundRamp = 11;  // the warning's name for the greys

enum ColourRamp : int32_t {
  kRed = 0, kOrange, kGreen, kYellow, kCyan, kPurple, kBlue, kRedOrange, kOrchid, kSkyBlue, kAquamarine
};

// ---- view and frame ----

// The camera: translation and whole-degree rotations (kept in -359..0), and
// the layout parameters that map grid points to world points.
struct ViewState {
  int32_t translate[3];  // x, y, z
  int32_t rotate[3];     // about x, y, z
  int32_t levelSpacing;
  int32_t levelOrigin;
  int32_t columnScale;
  int32_t gridCentre;
  int32_t depthQuantum;
  int32_t orientation;  // 0: levels along x; otherwise along y
};

// The frame: W x H palette indexes, row by row, and its centre.
struct FrameBuffer {
  int32_t width;
  int32_t height;
  int32_t centreX;
  int32_t centreY;
  uint8_t* pixels;
};

// ---- labels ----

constexpr int kFontSizes = 5;
constexpr int kGlyphCellBytes = 150;  // the largest cell, 10 x 15
constexpr int kMaxLabelChars = 200;
constexpr int kFirstGlyph = 33;
constexpr int kLastGlyph = 126;

// The glyph cells of every size and code, 1 for ink; a cell holds its
// rows with the cell width as row length. Codes 33 to 126 are filled.
using GlyphStore = uint8_t[kFontSizes][256][kGlyphCellBytes];

struct FontSize {
  int32_t width, height;
};
extern const FontSize gdsFontSizes[kFontSizes];

// A rendered label: width x height bytes, 1 for ink.
struct TextBitmap {
  int32_t width;
  int32_t height;
  uint8_t bits[kMaxLabelChars * kGlyphCellBytes];
};

// ---- process-wide state (globals.cpp) ----

struct DisplayState {
  // Settings the gds commands change.
  bool specifyNames;     // labels from FullName, asking the scripts when unset
  int32_t highlightColour;  // 3 when colouring by type, 4 in profile mode

  // Record arrays: records, draw order and the merge sort's scratch space,
  // all of one capacity.
  DisplayRecord* records;
  DisplayRecord** drawOrder;
  DisplayRecord** mergeScratch;
  int32_t recordCapacity;
  int32_t recordCount;  // set by the draw entry

  // Solids: the templates, their face-index tables, and one instance table
  // per kind, all three of one capacity, with the instances taken per scene.
  ShapeMesh templates[kShapeKinds];
  FaceIndexTable faceIndex[kShapeKinds];
  ShapeMesh* instances[kShapeKinds];
  int32_t instanceCapacity;
  int32_t instancesTaken[kShapeKinds];

  // Colours.
  uint32_t pixelTable[kPixelRows][kShades];
  uint32_t palette[kPaletteSize];
  uint32_t devicePixel[kPaletteSize];  // the window system's pixel of each palette entry
  uint32_t backgroundPixel[kBackgroundColours];

  // Drawing settings the gds commands change.
  int32_t fontBase;         // size index of near labels; 1 at start
  int32_t lineWidth;        // 1 at start
  int32_t backgroundIndex;  // 0, 1 or 2
  uint32_t background;      // what the frame is cleared with and label boxes show
  uint32_t labelPixel;      // label ink

  // View and frame.
  ViewState view;
  LayoutWord lastLayoutWord;
  int32_t lastOrientation;
  bool sceneDrawn;
  float matrix[16];  // the current matrix, row-major, used with row vectors
  float cosTable[360];
  float sinTable[360];
  FrameBuffer frame;

  // Labels: the glyph cells of the five sizes, and the bitmap of one label.
  GlyphStore glyphs;
  TextBitmap text;

  // Interaction (view.cpp, selection.cpp).
  int32_t labelsOn;
  int32_t pointerX, pointerY;  // the remembered pointer position
  DisplayRecord** selection;   // selected node records, in the order selected
  int32_t selectionCapacity;
  int32_t selectionCount;
  // A scene build evaluates script text between records; while it runs the
  // records are half made and nothing may render, pick or start another build.
  bool building;
};
extern DisplayState gds;

// ---- layout (layout.cpp) ----

using PlaceGridFn = void (*)(Elist list, int n, uint32_t size, uint32_t level, uint32_t x0, uint32_t y0);
// The placement the layout uses; initialised to gdsPlaceGrid.
extern PlaceGridFn gdsPlaceGridRoutine;

LayoutWord gdsComputeLayout(Elist start, Elist entities, Elist relships, int forward);
void gdsPlaceGrid(Elist list, int n, uint32_t size, uint32_t level, uint32_t x0, uint32_t y0);
// The start set of the next level: the members nothing else in L points to,
// plus start points for the parts of L those cannot reach.
Elist gdsLevelRoots(Elist L, Elist R);

// ---- scene (scene.cpp) ----

void gdsAllocRecords(int n, DisplayRecord** records, DisplayRecord*** drawOrder, DisplayRecord*** scratch);
void gdsGrowRecords(DisplayRecord** records, DisplayRecord*** drawOrder, DisplayRecord*** scratch);
// Fills *records from index 0 (growing the arrays as needed); returns the
// number of records, or -1 when script text that a node's label asked for
// released lists or data (the build stopped there).
int gdsBuildScene(Elist entities, Elist relships, DisplayRecord** records, int colourByType, Tcl_Interp* interp);
// False when the build must stop (see gdsBuildScene).
bool gdsMakeNodeRecord(NodeBody* node, EntityRecord* e, int colourByType, Tcl_Interp* interp);
void gdsMakeEdgeRecord(EdgeBody* edge, EntityRecord* s, EntityRecord* t, EntityRecord* r, int colourByType);
void gdsSetNodeShape(NodeBody* node, EntityRecord* e, int colourByType);

// The decoded IconIndex of e's type with an unusable shape part (not 1..3)
// replaced by the cube's and an unusable colour part (above 11) by colour 0.
int32_t gdsUsableIcon(EntityRecord* e);
// The text shown under a node: e's name (its first alias for a "#" name)
// without an "enum-", "union-" or "struct-" prefix.
const char* gdsPlainLabel(EntityRecord* e);

// ---- shapes (shapes.cpp) ----

void gdsMakeCubeMesh(ShapeMesh* mesh, FaceIndexTable faceIndex);
void gdsMakePyramidMesh(ShapeMesh* mesh, FaceIndexTable faceIndex);
void gdsMakeOctahedronMesh(ShapeMesh* mesh, FaceIndexTable faceIndex);
void gdsInitShapeTables();
void gdsGrowShapeTables(int n, int32_t* capacity);
// Takes the next instance of a shape kind for the current scene; its index.
int32_t gdsTakeShapeInstance(int32_t kind);

// ---- colours (palette.cpp) ----

void gdsMakeColourRamps(int gamma);
void gdsMakeColourRamp(int colour, int red, int green, int blue, int gamma);
struct GdsColour;
void gdsSetPaletteEntry(int colour, int shade, const GdsColour& given);
void gdsColourAllocWarning(int colour);
// The shaded channel value of a 0..255 base for shade 0..7.
int gdsShade(int base, int shade);
