// The three solids and their per-node instances.
//
// Each solid is a template mesh over constant vertex and face tables. A node
// takes an instance: a copy of the template with its own vertex array and its
// own faces, whose vertex pointers point into that instance's vertices. The
// instance tables hold the meshes by value and may move when they grow, but
// the vertex and face arrays are separate allocations that never move, so no
// face ever points into a moved array. Instances are built ahead of need, all
// of them at set-up and at each growth, so a scene allocates nothing.
#include <cstring>

#include "display.h"
#include "heaps.h"

namespace {

struct SolidTable {
  int32_t vertexCount;
  int32_t faceCount;
  int32_t vertices[kMaxShapeVertices][3];
  int32_t faceSizes[kMaxShapeFaces];
  int32_t faces[kMaxShapeFaces][4];
};

// Model coordinates; y grows downwards on screen, so negative y is the top.
// The order of each face's vertices decides which side faces the viewer.
const SolidTable kSolids[kShapeKinds] = {
    // cube
    {8, 6,
     {{-15, 15, -15}, {15, 15, -15}, {15, 15, 15}, {-15, 15, 15},
      {-15, -15, -15}, {15, -15, -15}, {15, -15, 15}, {-15, -15, 15}},
     {4, 4, 4, 4, 4, 4},
     {{0, 1, 5, 4}, {5, 6, 7, 4}, {6, 2, 3, 7}, {2, 1, 0, 3}, {2, 6, 5, 1}, {4, 7, 3, 0}}},
    // pyramid: the apex, then the four corners of the base
    {5, 5,
     {{0, -20, 0}, {20, 20, 0}, {0, 20, 20}, {-20, 20, 0}, {0, 20, -20}},
     {3, 3, 3, 3, 4},
     {{0, 1, 2}, {0, 4, 1}, {0, 3, 4}, {0, 2, 3}, {1, 4, 3, 2}}},
    // octahedron: top, the four around, bottom
    {6, 8,
     {{0, -15, 0}, {0, 0, 25}, {25, 0, 0}, {0, 0, -25}, {-25, 0, 0}, {0, 15, 0}},
     {3, 3, 3, 3, 3, 3, 3, 3},
     {{0, 2, 1}, {0, 3, 2}, {0, 4, 3}, {0, 1, 4}, {5, 2, 3}, {5, 3, 4}, {5, 4, 1}, {5, 1, 2}}},
};

ShapeVertex templateVertices[kShapeKinds][kMaxShapeVertices];
ShapeFace templateFaces[kShapeKinds][kMaxShapeFaces];

void makeTemplate(int kind, ShapeMesh* mesh, FaceIndexTable faceIndex) {
  const SolidTable& solid = kSolids[kind];
  ShapeVertex* vertices = templateVertices[kind];
  ShapeFace* faces = templateFaces[kind];
  std::memset(vertices, 0, sizeof templateVertices[kind]);
  std::memset(faces, 0, sizeof templateFaces[kind]);
  for (int v = 0; v < solid.vertexCount; ++v) {
    for (int i = 0; i < 3; ++i) vertices[v].grid[i] = solid.vertices[v][i];
    vertices[v].grid[3] = 1;
  }
  for (int f = 0; f < solid.faceCount; ++f) {
    faces[f].vertexCount = solid.faceSizes[f];
    for (int i = 0; i < 4; ++i) {
      faceIndex[f][i] = i < solid.faceSizes[f] ? solid.faces[f][i] : 0;
      if (i < solid.faceSizes[f]) faces[f].vertices[i] = &vertices[solid.faces[f][i]];
    }
  }
  mesh->vertexCount = solid.vertexCount;
  mesh->faceCount = solid.faceCount;
  mesh->faces = faces;
  mesh->vertices = vertices;
}

// A copy of the kind's template with vertices and faces of its own.
void buildInstance(int kind, ShapeMesh* instance) {
  const ShapeMesh& tmpl = gds.templates[kind];
  *instance = tmpl;
  instance->vertices = static_cast<ShapeVertex*>(MkAlloc(sizeof(ShapeVertex) * size_t(tmpl.vertexCount)));
  std::memcpy(instance->vertices, tmpl.vertices, sizeof(ShapeVertex) * size_t(tmpl.vertexCount));
  instance->faces = static_cast<ShapeFace*>(MkAlloc(sizeof(ShapeFace) * size_t(tmpl.faceCount)));
  for (int f = 0; f < tmpl.faceCount; ++f) {
    ShapeFace& face = instance->faces[f];
    face.vertexCount = tmpl.faces[f].vertexCount;
    for (int i = 0; i < face.vertexCount; ++i) face.vertices[i] = &instance->vertices[gds.faceIndex[kind][f][i]];
  }
}

void buildInstances(int from, int to) {
  for (int kind = 0; kind < kShapeKinds; ++kind)
    for (int i = from; i < to; ++i) buildInstance(kind, &gds.instances[kind][i]);
}

void freeInstances() {
  for (int kind = 0; kind < kShapeKinds; ++kind) {
    ShapeMesh* table = gds.instances[kind];
    if (!table) continue;
    for (int i = 0; i < gds.instanceCapacity; ++i) {
      MemFree(table[i].vertices);
      MemFree(table[i].faces);
    }
    MemFree(table);
    gds.instances[kind] = nullptr;
  }
}

}  // namespace

const int32_t gdsFaceShades[kShapeKinds][kMaxShapeFaces] = {
    {0, 1, 4, 5, 2, 3},
    {0, 1, 2, 3, 4},
    {1, 0, 2, 4, 1, 3, 5, 3},
};

void gdsMakeCubeMesh(ShapeMesh* mesh, FaceIndexTable faceIndex) { makeTemplate(kCube, mesh, faceIndex); }
void gdsMakePyramidMesh(ShapeMesh* mesh, FaceIndexTable faceIndex) { makeTemplate(kPyramid, mesh, faceIndex); }
void gdsMakeOctahedronMesh(ShapeMesh* mesh, FaceIndexTable faceIndex) {
  makeTemplate(kOctahedron, mesh, faceIndex);
}

// Binding the display again starts from new tables. Records refer to their
// instances by kind and index only, so the old tables can go.
void gdsInitShapeTables() {
  freeInstances();
  gdsMakeCubeMesh(&gds.templates[kCube], gds.faceIndex[kCube]);
  gdsMakePyramidMesh(&gds.templates[kPyramid], gds.faceIndex[kPyramid]);
  gdsMakeOctahedronMesh(&gds.templates[kOctahedron], gds.faceIndex[kOctahedron]);
  for (int kind = 0; kind < kShapeKinds; ++kind) {
    gds.instances[kind] = static_cast<ShapeMesh*>(MkAlloc(sizeof(ShapeMesh) * kShapeStep));
    gds.instancesTaken[kind] = 0;
  }
  gds.instanceCapacity = kShapeStep;
  buildInstances(0, kShapeStep);
}

void gdsGrowShapeTables(int n, int32_t* capacity) {
  int old = *capacity;
  for (int kind = 0; kind < kShapeKinds; ++kind)
    gds.instances[kind] =
        static_cast<ShapeMesh*>(MkRealloc(gds.instances[kind], sizeof(ShapeMesh) * size_t(old + n)));
  *capacity = old + n;
  buildInstances(old, old + n);
}

int32_t gdsTakeShapeInstance(int32_t kind) {
  int32_t index = gds.instancesTaken[kind]++;
  if (gds.instancesTaken[kind] > gds.instanceCapacity - kShapeMargin)
    gdsGrowShapeTables(kShapeStep, &gds.instanceCapacity);
  return index;
}
