// The transform pipeline (see transform.h).
//
// With row vectors a point p becomes p . M, so translations sit in row 3 and
// a matrix applied first stands leftmost: the view matrix rotates about z,
// then y, then x, all about the world origin, and then moves by the negated
// view translation.
#include "transform.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace {

// End offsets of edges, by shape kind: where a line leaves a solid (its
// bottom) and where it arrives (its top); vertices of the solids.
const int32_t kSourceOffset[kShapeKinds][3] = {{-15, 15, -15}, {20, 20, 0}, {0, 15, 0}};
const int32_t kTargetOffset[kShapeKinds][3] = {{-15, -15, -15}, {0, -20, 0}, {0, -15, 0}};

// C++ keeps the sign of the dividend in %, so the sum and the second % bring every angle into
// 0..359, the extent of the tables: -90 gives 270 and 360 gives 0.
int tableIndex(int64_t degrees) { return int(((degrees % 360) + 360) % 360); }

// The shape part of an icon as a kind; the cube for anything unusable.
int iconKind(int32_t icon) {
  // The shape number sits above the low byte and counts from 1: icon 0x0200 holds 2 and gives kind
  // 1. Zero and negative shapes fall back to the cube, so the result can index the offset tables.
  int32_t shape = icon >> 8;
  return shape >= 1 && shape <= kShapeKinds ? shape - 1 : kCube;
}

int32_t levelAxis(int32_t level) {
  return gdsClampToInt32((int64_t(level) - gds.view.levelOrigin) * gds.view.levelSpacing);
}
int32_t gridAxis(int32_t g) {
  return gdsClampToInt32((int64_t(g) - gds.view.gridCentre) * gds.view.columnScale);
}

// World x and y of a grid point before any offset.
void baseXY(const ScenePoint& p, int32_t* x, int32_t* y) {
  // With orientation set, levels run along y and grid[0] along x; otherwise the two axes change
  // places.
  if (gds.view.orientation) {
    *x = gridAxis(p.grid[0]);
    *y = levelAxis(p.grid[1]);
  } else {
    *x = levelAxis(p.grid[1]);
    *y = gridAxis(p.grid[0]);
  }
}

void setWorld(ScenePoint* p, int64_t x, int64_t y, int64_t z) {
  p->world[0] = gdsClampToInt32(x);
  p->world[1] = gdsClampToInt32(y);
  p->world[2] = gdsClampToInt32(z);
  p->world[3] = 1;
}

// The order matters: gdsPlaceShape adds the world position to each vertex, so that position must
// be set first. The label anchor shares the node's x and depth and differs only in y.
void layoutNode(DisplayRecord* rec) {
  NodeBody& n = rec->node;
  int32_t x, y;
  baseXY(n.position, &x, &y);
  setWorld(&n.position, x, y, gridAxis(n.position.grid[2]));
  gdsPlaceShape(rec);
  setWorld(&n.labelAnchor, x, int64_t(y) + kLabelDrop, n.position.world[2]);
}

// The lateral shift touches x alone, and layoutEdge passes the same amount for both ends, so it
// moves the whole line sideways without turning it.
void layoutEdgeEnd(ScenePoint* p, const int32_t* offset, int32_t lateral) {
  int32_t x, y;
  baseXY(*p, &x, &y);
  setWorld(p, int64_t(x) + offset[0] + lateral, int64_t(y) + offset[1], int64_t(gridAxis(p->grid[2])) + offset[2]);
}

void layoutEdge(DisplayRecord* rec) {
  EdgeBody& e = rec->edge;
  layoutEdgeEnd(&e.source, kSourceOffset[iconKind(e.sourceIcon)], e.lateralOffset);
  layoutEdgeEnd(&e.target, kTargetOffset[iconKind(e.targetIcon)], e.lateralOffset);
}

// Perspective division in integers, truncated toward zero before the centre is added: v = 100 at z
// = 150 gives 33000 / 330 = 100 pixels from the centre, and at z = 110 it gives 33000 / 290 = 113.
int32_t project(int32_t v, int32_t z, int32_t centre) {
  int64_t d = int64_t(z) + kEyeOffset;
  if (d <= 0) d = 1;  // never for culled points; keeps a stray call defined
  return gdsClampToInt32(int64_t(v) * kPerspective / d + centre);
}

// Both bounds are inclusive. The merge writes scratch at the same indices it reads from a, so
// scratch must be at least as long as the array being sorted.
void mergeSort(DisplayRecord** a, DisplayRecord** scratch, int lo, int hi) {
  if (lo >= hi) return;
  int mid = (lo + hi) / 2;
  mergeSort(a, scratch, lo, mid);
  mergeSort(a, scratch, mid + 1, hi);
  int i = lo, j = mid + 1, k = lo;
  while (i <= mid && j <= hi) {
    // The right element goes first only when it is strictly farther.
    if (a[i]->depthKey < a[j]->depthKey)
      scratch[k++] = a[j++];
    else
      scratch[k++] = a[i++];
  }
  while (i <= mid) scratch[k++] = a[i++];
  while (j <= hi) scratch[k++] = a[j++];
  // The merged run goes back into a because the caller's own merge reads its two halves from
  // there.
  std::memcpy(a + lo, scratch + lo, sizeof(DisplayRecord*) * size_t(hi - lo + 1));
}

}  // namespace

int32_t gdsClampToInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

int32_t gdsTruncate(float f) {
  // NaN fails both comparisons below and would reach the cast, so it is caught first. The limits
  // are written as 2^31 because a float cannot hold 2147483647 exactly.
  if (std::isnan(f)) return 0;
  if (f >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (f <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return int32_t(f);
}

MarginRect gdsMarginRect() {
  // A frame 500 wide gives x from 45 to 455. Below 90 the minimum exceeds the maximum, and
  // gdsClipNode then rejects every node.
  return {kClipMargin, gds.frame.width - kClipMargin, kClipMargin, gds.frame.height - kClipMargin};
}

// The angle is (float) i / 360 * 2 in single precision, times 3.141 in
// double precision: entry 90 of the cosine table is about 0.0003, not 0.
void gdsMakeMathTables() {
  // gdsMatRotate reads these tables, so they must be filled before the first gdsTransformScene.
  for (int i = 0; i < 360; ++i) {
    float turns = float(i) / 360.0f * 2.0f;
    gds.cosTable[i] = float(std::cos(double(turns) * 3.141));
    gds.sinTable[i] = float(std::sin(double(turns) * 3.141));
  }
}

void gdsMatIdentity() {
  std::memset(gds.matrix, 0, sizeof gds.matrix);
  for (int i = 0; i < 4; ++i) gds.matrix[i * 5] = 1.0f;
}

void gdsMatMultiply(float* dst, const float* a, const float* b) {
  // The product is built aside because callers pass gds.matrix as both an operand and dst; writing
  // in place would corrupt entries still to be read.
  float product[16];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a[r * 4 + k] * b[k * 4 + c];
      product[r * 4 + c] = sum;
    }
  gdsMatCopy(dst, product);
}

void gdsMatCopy(float* dst, const float* src) { std::memcpy(dst, src, sizeof(float) * 16); }

// Multiplies on the right, so the move acts after whatever the matrix already does. gdsMatScale
// and gdsMatRotate multiply on the left and act before it.
void gdsMatTranslate(int32_t x, int32_t y, int32_t z) {
  float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(x), float(y), float(z), 1};
  gdsMatMultiply(gds.matrix, gds.matrix, t);
}

void gdsMatScale(float s) {
  float m[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1};
  gdsMatMultiply(gds.matrix, m, gds.matrix);
}

// current := Rz . Ry . Rx . current, each rotation applied to the product so far.
void gdsMatRotate(int ax, int ay, int az) {
  float c = gds.cosTable[tableIndex(ax)], s = gds.sinTable[tableIndex(ax)];
  float rx[16] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
  gdsMatMultiply(gds.matrix, rx, gds.matrix);
  c = gds.cosTable[tableIndex(ay)], s = gds.sinTable[tableIndex(ay)];
  float ry[16] = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
  gdsMatMultiply(gds.matrix, ry, gds.matrix);
  c = gds.cosTable[tableIndex(az)], s = gds.sinTable[tableIndex(az)];
  float rz[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  gdsMatMultiply(gds.matrix, rz, gds.matrix);
}

void gdsLayoutRecords(int count, DisplayRecord* records) {
  for (int i = 0; i < count; ++i) {
    if (records[i].kind == kNodeRecord)
      layoutNode(&records[i]);
    else if (records[i].kind == kEdgeRecord)
      layoutEdge(&records[i]);
  }
}

// Each vertex is computed afresh from its grid offset, so placing the same shape repeatedly does
// not accumulate movement.
void gdsPlaceShape(DisplayRecord* rec) {
  NodeBody& n = rec->node;
  ShapeMesh& m = gds.instances[n.shapeKind][n.shapeInstance];
  for (int v = 0; v < m.vertexCount; ++v) {
    ShapeVertex& x = m.vertices[v];
    setWorld(&x, int64_t(x.grid[0]) + n.position.world[0], int64_t(x.grid[1]) + n.position.world[1],
             int64_t(x.grid[2]) + n.position.world[2]);
  }
}

// Row 3 (m[12] to m[14]) is added as if the fourth coordinate were 1; world[3] itself is not read.
// Each sum is truncated once, at the end.
void gdsTransformPoint(ScenePoint* p) {
  const float* m = gds.matrix;
  float x = float(p->world[0]), y = float(p->world[1]), z = float(p->world[2]);
  p->view[0] = gdsTruncate(x * m[0] + y * m[4] + z * m[8] + m[12]);
  p->view[1] = gdsTruncate(x * m[1] + y * m[5] + z * m[9] + m[13]);
  p->view[2] = gdsTruncate(x * m[2] + y * m[6] + z * m[10] + m[14]);
  p->view[3] = 1;
}

void gdsTransformShape(ShapeMesh* instance) {
  for (int v = 0; v < instance->vertexCount; ++v) gdsTransformPoint(&instance->vertices[v]);
}

void gdsTransformNode(DisplayRecord* rec) {
  NodeBody& n = rec->node;
  gdsTransformPoint(&n.position);
  // The whole node is sorted and culled by the depth of its centre. The label anchor is not
  // transformed here: gdsDrawNodeLabel does that later and needs gds.matrix unchanged.
  rec->depthKey = n.position.view[2];
  gdsTransformShape(&gds.instances[n.shapeKind][n.shapeInstance]);
}

void gdsTransformEdge(DisplayRecord* rec) {
  gdsTransformPoint(&rec->edge.source);
  gdsTransformPoint(&rec->edge.target);
  // The key is the target's depth before gdsCullRecord may pull that end to the near depth;
  // culling leaves the key alone.
  rec->depthKey = rec->edge.target.view[2];
}

void gdsTransformScene(int count, DisplayRecord* records) {
  const ViewState& v = gds.view;
  // The matrix is rebuilt on each call, so nothing carries over from the previous frame. Negation
  // happens in 64 bits because the negated int32 minimum does not fit in 32.
  gdsMatIdentity();
  gdsMatScale(1.0f);
  gdsMatTranslate(gdsClampToInt32(-int64_t(v.translate[0])), gdsClampToInt32(-int64_t(v.translate[1])),
                  gdsClampToInt32(-int64_t(v.translate[2])));
  gdsMatRotate(tableIndex(-int64_t(v.rotate[0])), tableIndex(-int64_t(v.rotate[1])),
               tableIndex(-int64_t(v.rotate[2])));
  for (int i = 0; i < count; ++i) {
    if (records[i].kind == kNodeRecord)
      gdsTransformNode(&records[i]);
    else if (records[i].kind == kEdgeRecord)
      gdsTransformEdge(&records[i]);
  }
}

void gdsSortRecords(int count, DisplayRecord** order) {
  if (count > 1) mergeSort(order, gds.mergeScratch, 0, count - 1);
}

void gdsCullRecord(DisplayRecord* rec) {
  if (rec->kind == kNodeRecord) {
    rec->visible = rec->depthKey >= kNearDepth;
    return;
  }
  ScenePoint& s = rec->edge.source;
  ScenePoint& t = rec->edge.target;
  int32_t z0 = s.view[2], z1 = t.view[2];
  if (z0 < kNearDepth) {  // a target in front does not save the edge
    rec->visible = 0;
    return;
  }
  rec->visible = 1;
  // From here the source is at or beyond the near depth and the target is nearer, so the divisor
  // z1 - z0 is never zero. With z0 = 210 and z1 = 10, f is -100 / -200 = 0.5 and the target moves
  // to the middle of the edge.
  if (z1 >= kNearDepth) return;
  // The target moves along the edge to the near depth.
  float f = float(kNearDepth - int64_t(z0)) / float(int64_t(z1) - z0);
  t.view[0] = gdsTruncate(float(int64_t(t.view[0]) - s.view[0]) * f + float(s.view[0]));
  t.view[1] = gdsTruncate(float(int64_t(t.view[1]) - s.view[1]) * f + float(s.view[1]));
  t.view[2] = kNearDepth;
}

void gdsProjectPoint(ScenePoint* p) {
  p->screen[0] = project(p->view[0], p->view[2], gds.frame.centreX);
  p->screen[1] = project(p->view[1], p->view[2], gds.frame.centreY);
}

void gdsProjectLabel(ScenePoint* anchor) { gdsProjectPoint(anchor); }

// Belongs after gdsCullRecord, which may have moved the target's view coordinates.
void gdsProjectEdge(DisplayRecord* rec) {
  gdsProjectPoint(&rec->edge.source);
  gdsProjectPoint(&rec->edge.target);
}

// Only the centre is tested, and points on the border pass. The flag is only ever cleared, so a
// node already culled stays hidden.
void gdsClipNode(DisplayRecord* rec, const MarginRect& r) {
  const int32_t* p = rec->node.position.screen;
  if (p[0] < r.xmin || p[0] > r.xmax || p[1] < r.ymin || p[1] > r.ymax) rec->visible = 0;
}

// Only the target end is shortened; a source on or outside the border hides the edge. The flag is
// set to 1 first, overriding an earlier cull, so this is for edges that survived gdsCullRecord.
// The screen points stay as they are, and clipped is written only for a visible edge.
void gdsClipEdge(DisplayRecord* rec, const MarginRect& r) {
  EdgeBody& e = rec->edge;
  int32_t x0 = e.source.screen[0], y0 = e.source.screen[1];
  int32_t x1 = e.target.screen[0], y1 = e.target.screen[1];
  rec->visible = 1;
  if (!(r.xmin < x0 && x0 < r.xmax && r.ymin < y0 && y0 < r.ymax)) {
    rec->visible = 0;
    return;
  }
  // Captures by reference and so uses the current x1 and y1. Each step below must therefore
  // compute the new coordinate before overwriting the other one.
  auto slope = [&] { return float(int64_t(y1) - y0) / float(int64_t(x1) - x0); };
  if (x1 <= r.xmin) {
    // The source lies strictly inside, so x1 differs from x0 here. With xmin = 45, source (245,
    // 100) and target (-155, 300), the slope is -0.5 and the target becomes (45, 200).
    y1 = gdsTruncate(float(r.xmin - x0) * slope() + float(y0));
    x1 = r.xmin;
  }
  if (x1 >= r.xmax) {
    y1 = gdsTruncate(float(r.xmax - x0) * slope() + float(y0));
    x1 = r.xmax;
  }
  for (int32_t side : {r.ymin, r.ymax}) {
    bool beyond = side == r.ymin ? y1 <= side : y1 >= side;
    if (!beyond) continue;
    // A vertical edge keeps its x, since its slope would divide by zero. Otherwise, with side =
    // 45, source (245, 100) and target (345, 0), the slope is -1 and x1 becomes 300.
    if (x1 != x0) x1 = gdsTruncate(float(side - y0) / slope() + float(x0));
    y1 = side;
  }
  e.clipped[0] = x0;
  e.clipped[1] = y0;
  e.clipped[2] = x1;
  e.clipped[3] = y1;
}

// Uses the first three vertices in view coordinates, so gdsTransformShape must have run. Their
// winding decides the sign: p0 = (0, 1, 0), p1 = (0, 0, 0), p2 = (1, 0, 0) gives the normal (0, 0,
// 1) and the product -510, hidden; swapping p0 and p2 shows the face.
int gdsFaceHidden(const ShapeFace* face) {
  const ShapeVertex* p0 = face->vertices[0];
  const ShapeVertex* p1 = face->vertices[1];
  const ShapeVertex* p2 = face->vertices[2];
  float a[3], b[3], e[3];
  const float eye[3] = {0.0f, 0.0f, kBackFaceEyeZ};
  for (int i = 0; i < 3; ++i) {
    a[i] = float(p2->view[i]) - float(p1->view[i]);
    b[i] = float(p0->view[i]) - float(p1->view[i]);
    e[i] = eye[i] - float(p1->view[i]);
  }
  float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  // A zero product, from a face seen edge-on or three vertices in a line, counts as not hidden.
  return n[0] * e[0] + n[1] * e[1] + n[2] * e[2] < 0.0f;
}
