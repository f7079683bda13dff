// Node solids: faces in painter's order, back faces left out, each face
// filled by two boundary walkers that start at its top vertex and go down
// its left and right sides row by row.
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "render.h"
#include "transform.h"

namespace {

// Faces this far outside the frame come only from views no drawing can
// show; they are left out instead of being walked pixel by pixel.
constexpr int64_t kFarOutside = 1 << 15;

struct Point {
  int64_t x, y;
};

struct Walker {
  int step;    // -1 walks to the vertex before, +1 to the one after
  int target;  // index of the vertex it heads for
  int64_t x;
  int64_t dx;  // magnitude of the edge's x extent
  int32_t sx;  // and its direction
  int64_t dy;
  int64_t error;
  int64_t steps;
  bool yMajor;
};

void startEdge(Walker* w, const Point* p, int64_t y) {
  const Point& t = p[w->target];
  int64_t d = t.x - w->x;
  w->dx = std::llabs(d);
  w->sx = d > 0 ? 1 : d < 0 ? -1 : 0;
  w->dy = std::llabs(t.y - y);
  w->error = 0;
  w->yMajor = w->dx <= w->dy;
  w->steps = w->yMajor ? w->dy : w->dx;
}

// One row of a walker's edge; an x-major walker inks the pixels it passes.
void walkRow(Walker* w, int64_t y, uint8_t pixel) {
  if (w->yMajor) {
    w->error += w->dx;
    if (w->error >= w->dy) {
      w->error -= w->dy;
      w->x += w->sx;
    }
    --w->steps;
    return;
  }
  while (w->error < w->dx && w->steps > 0) {
    w->error += w->dy;
    --w->steps;
    w->x += w->sx;
    if (w->error < w->dx) gdsPlot(w->x, y, pixel);
  }
  w->error -= w->dx;
}

bool farOutside(const Point& p) {
  const FrameBuffer& f = gds.frame;
  return p.x < -kFarOutside || p.y < -kFarOutside || p.x > f.width + kFarOutside || p.y > f.height + kFarOutside;
}

}  // namespace

void gdsDrawShape(ShapeMesh* m) {
  int order[kMaxShapeFaces];
  for (int f = 0; f < m->faceCount; ++f) {
    ShapeFace& face = m->faces[f];
    int64_t sum = 0;
    for (int k = 0; k < face.vertexCount; ++k) sum += face.vertices[k]->view[2];
    face.depth = gdsClampToInt32(sum / face.vertexCount);
    order[f] = f;
  }
  // Farthest face first; equal depths keep their index order.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int f = 0; f + 1 < m->faceCount; ++f)
      if (m->faces[order[f]].depth < m->faces[order[f + 1]].depth) {
        std::swap(order[f], order[f + 1]);
        swapped = true;
      }
  }
  for (int v = 0; v < m->vertexCount; ++v) gdsProjectPoint(&m->vertices[v]);
  for (int f = 0; f < m->faceCount; ++f)
    if (!gdsFaceHidden(&m->faces[order[f]])) gdsFillPolygon(&m->faces[order[f]]);
}

void gdsFillPolygon(const ShapeFace* face) {
  int n = face->vertexCount;
  if (n < 3 || n > 4) return;
  Point p[4];
  int top = 0;
  for (int i = 0; i < n; ++i) {
    p[i] = {face->vertices[i]->screen[0], face->vertices[i]->screen[1]};
    if (farOutside(p[i])) return;
    if (p[i].y < p[top].y) top = i;
  }
  uint8_t pixel = uint8_t(face->pixel);
  Walker a = {-1, (top + n - 1) % n, p[top].x, 0, 0, 0, 0, 0, false};
  Walker b = {+1, (top + 1) % n, p[top].x, 0, 0, 0, 0, 0, false};
  int64_t y = p[top].y;
  for (int edgesLeft = n - 1; edgesLeft >= 1;) {
    startEdge(&a, p, y);
    startEdge(&b, p, y);
    while (a.steps > 0 && b.steps > 0) {
      walkRow(&a, y, pixel);
      walkRow(&b, y, pixel);
      int64_t from = a.x < b.x ? a.x : b.x, to = a.x < b.x ? b.x : a.x;
      for (int64_t x = from; x <= to; ++x) gdsPlot(x, y, pixel);
      ++y;
    }
    for (Walker* w : {&a, &b})
      if (w->steps == 0) {
        --edgesLeft;
        w->target = (w->target + w->step + n) % n;
      }
  }
}
