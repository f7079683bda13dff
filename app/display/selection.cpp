// Labels, the selection and picking (see view.h).
//
// Selected nodes are kept in an array of record pointers. A node that a
// toggle unselects stays in the array, so the next clear goes over it again
// (clearing an unselected node changes nothing). Picking works on what the
// last render left in the records: the draw order, farthest first, and the
// screen positions of the drawn solids' vertices. Records that the render
// culled or clipped carry older positions, so they are never picked.
#include <unordered_map>

#include "heaps.h"
#include "transform.h"
#include "view.h"

namespace {

// The vertex of each solid that edges leave from (render: the edge offsets).
const int kEdgeSourceVertex[kShapeKinds] = {0, 1, 5};

ShapeMesh& instanceOf(DisplayRecord* node) { return gds.instances[node->node.shapeKind][node->node.shapeInstance]; }

void appendSelected(DisplayRecord* node) {
  if (gds.selectionCount >= gds.selectionCapacity) gdsGrowSelection(&gds.selectionCapacity, &gds.selection);
  gds.selection[gds.selectionCount++] = node;
}

}  // namespace

void gdsLabelsOn() {
  gds.labelsOn = 1;
  int nodes = 0;
  for (int i = 0; i < gds.recordCount; ++i) nodes += gds.records[i].kind == kNodeRecord;
  if (nodes > kLabelNodeLimit) return;
  for (int i = 0; i < gds.recordCount; ++i)
    if (gds.records[i].kind == kNodeRecord) gds.records[i].node.labelShown = 1;
}

void gdsLabelsOff() {
  gds.labelsOn = 0;
  for (int i = 0; i < gds.recordCount; ++i)
    if (gds.records[i].kind == kNodeRecord) gds.records[i].node.labelShown = gds.records[i].node.selected;
}

void gdsAllocSelection(int32_t* capacity, DisplayRecord*** array) {
  MemFree(*array);
  *array = static_cast<DisplayRecord**>(MkAlloc(sizeof(DisplayRecord*) * kSelectionStep));
  *capacity = kSelectionStep;
}

void gdsGrowSelection(int32_t* capacity, DisplayRecord*** array) {
  size_t n = size_t(*capacity) + kSelectionGrowth;
  *array = static_cast<DisplayRecord**>(MkRealloc(*array, sizeof(DisplayRecord*) * n));
  *capacity = int32_t(n);
}

void gdsColourNodeFaces(DisplayRecord* node, bool highlighted) {
  int32_t colour = highlighted ? gds.highlightColour : node->node.colour;
  if (colour < 0 || colour >= kPixelRows) colour = 0;
  ShapeMesh& m = instanceOf(node);
  for (int f = 0; f < m.faceCount; ++f) m.faces[f].pixel = gds.pixelTable[colour][gdsFaceShades[node->node.shapeKind][f]];
}

void gdsClearSelection(DisplayRecord** array, int32_t* count) {
  for (int32_t i = 0; i < *count; ++i) {
    DisplayRecord* node = array[i];
    if (!gds.labelsOn) node->node.labelShown = 0;
    node->node.selected = 0;
    gdsColourIncidentEdges(node, 0, 0, -1);
    gdsColourNodeFaces(node, false);
  }
  *count = 0;
}

void gdsColourIncidentEdges(DisplayRecord* node, int32_t value, int mode, int slot) {
  if (mode < 0 || mode > 2) return;
  const int32_t* p = instanceOf(node).vertices[kEdgeSourceVertex[node->node.shapeKind]].world;
  for (int i = 0; i < gds.recordCount; ++i) {
    DisplayRecord& r = gds.records[i];
    if (r.kind != kEdgeRecord) continue;
    EdgeBody& e = r.edge;
    if (e.source.world[0] != gdsClampToInt32(int64_t(p[0]) + e.lateralOffset) || e.source.world[1] != p[1] ||
        e.source.world[2] != p[2])
      continue;
    if (mode == 0 || (slot >= 0 && e.targetEntity && entHasMark(e.targetEntity, slot))) e.highlight = value;
  }
}

void gdsHighlightList(Elist list, int withEdges) {
  int slot = vdsMarkList(list);
  gdsClearSelection(gds.selection, &gds.selectionCount);
  int32_t labels = vdsListLength(list) < kHighlightLabelLimit ? 1 : 0;
  // The first node record of each entity, in draw order.
  std::unordered_map<EntityRecord*, DisplayRecord*> firstNode;
  for (int i = 0; i < gds.recordCount; ++i)
    if (gds.records[i].kind == kNodeRecord) firstNode.emplace(gds.records[i].node.entity, &gds.records[i]);
  for (ElistNode* c = vdsFirstCell(list); c; c = c->next) {
    auto found = firstNode.find(c->entity);
    if (found == firstNode.end()) continue;
    DisplayRecord* node = found->second;
    node->node.selected = 1;
    node->node.labelShown = labels;
    if (withEdges) gdsColourIncidentEdges(node, 1, 2, slot);
    appendSelected(node);
    gdsColourNodeFaces(node, true);
  }
  gdsRedraw();
}

int gdsPointInNode(int32_t x, int32_t y, DisplayRecord* node) {
  const FrameBuffer& f = gds.frame;
  int32_t minX = f.width, maxX = 0, minY = f.height, maxY = 0;
  ShapeMesh& m = instanceOf(node);
  for (int i = 0; i < m.faceCount; ++i) {
    const ShapeFace& face = m.faces[i];
    if (gdsFaceHidden(&face)) continue;
    for (int k = 0; k < face.vertexCount; ++k) {
      const int32_t* s = face.vertices[k]->screen;
      if (s[0] < minX) minX = s[0];
      if (s[0] > maxX) maxX = s[0];
      if (s[1] < minY) minY = s[1];
      if (s[1] > maxY) maxY = s[1];
    }
  }
  return minX < x && x < maxX && minY < y && y < maxY;
}

int gdsFindNodeAt(int32_t x, int32_t y) {
  const FrameBuffer& f = gds.frame;
  if (!gds.sceneDrawn || gds.building || x < 0 || x >= f.width || y < 0 || y >= f.height) return -1;
  for (int i = gds.recordCount - 1; i >= 0; --i) {
    DisplayRecord* r = gds.drawOrder[i];
    if (r->kind == kNodeRecord && r->visible && gdsPointInNode(x, y, r)) return i;
  }
  return -1;
}

EntityRecord* gdsPickNode(int32_t x, int32_t y) {
  int i = gdsFindNodeAt(x, y);
  return i < 0 ? nullptr : gds.drawOrder[i]->node.entity;
}

EntityRecord* gdsToggleSelectAt(int32_t x, int32_t y) {
  int i = gdsFindNodeAt(x, y);
  if (i < 0) return nullptr;
  DisplayRecord* node = gds.drawOrder[i];
  NodeBody& n = node->node;
  n.selected = !n.selected;
  if (n.selected) {
    n.labelShown = gds.selectionCount < kToggleLabelLimit ? 1 : 0;
    appendSelected(node);
  } else if (!gds.labelsOn) {
    n.labelShown = 0;
  }
  gdsColourIncidentEdges(node, n.selected, 0, -1);
  gdsColourNodeFaces(node, n.selected);
  gdsRedraw();
  return n.entity;
}
