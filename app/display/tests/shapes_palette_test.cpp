// The three solids, the colour ramps, the pixel table, the palette and the
// allocation warning.
#include <cstring>

#include "colour_alloc.h"
#include "display_fixture.h"

namespace {

struct Solid {
  void (*make)(ShapeMesh*, FaceIndexTable);
  int vertexCount;
  std::vector<std::vector<int32_t>> vertices;
  std::vector<std::vector<int32_t>> faces;
  std::vector<int32_t> shades;
};

// Rows are indexed by shape kind, the same index that gdsFaceShades and gds.templates use, so
// their order must follow the kind numbers: cube, pyramid, octahedron. The last list gives one
// shade per face, in face order.
const Solid kSolidCases[] = {
    {gdsMakeCubeMesh, 8,
     {{-15, 15, -15}, {15, 15, -15}, {15, 15, 15}, {-15, 15, 15},
      {-15, -15, -15}, {15, -15, -15}, {15, -15, 15}, {-15, -15, 15}},
     {{0, 1, 5, 4}, {5, 6, 7, 4}, {6, 2, 3, 7}, {2, 1, 0, 3}, {2, 6, 5, 1}, {4, 7, 3, 0}},
     {0, 1, 4, 5, 2, 3}},
    {gdsMakePyramidMesh, 5,
     {{0, -20, 0}, {20, 20, 0}, {0, 20, 20}, {-20, 20, 0}, {0, 20, -20}},
     {{0, 1, 2}, {0, 4, 1}, {0, 3, 4}, {0, 2, 3}, {1, 4, 3, 2}},
     {0, 1, 2, 3, 4}},
    {gdsMakeOctahedronMesh, 6,
     {{0, -15, 0}, {0, 0, 25}, {25, 0, 0}, {0, 0, -25}, {-25, 0, 0}, {0, 15, 0}},
     {{0, 2, 1}, {0, 3, 2}, {0, 4, 3}, {0, 1, 4}, {5, 2, 3}, {5, 3, 4}, {5, 4, 1}, {5, 1, 2}},
     {1, 0, 2, 4, 1, 3, 5, 3}},
};

TEST(Shapes, TemplatesHoldTheSolidsVerticesAndFaces) {
  for (int kind = 0; kind < kShapeKinds; ++kind) {
    SCOPED_TRACE(kind);
    const Solid& solid = kSolidCases[kind];
    ShapeMesh mesh = {};
    FaceIndexTable index = {};
    solid.make(&mesh, index);
    ASSERT_EQ(mesh.vertexCount, solid.vertexCount);
    ASSERT_EQ(mesh.faceCount, int(solid.faces.size()));
    for (int v = 0; v < mesh.vertexCount; ++v) {
      const ShapeVertex& x = mesh.vertices[v];
      // The fourth grid coordinate must be 1, because the row-vector matrices add their
      // translation through it.
      EXPECT_EQ((std::vector<int32_t>{x.grid[0], x.grid[1], x.grid[2], x.grid[3]}),
                (std::vector<int32_t>{solid.vertices[size_t(v)][0], solid.vertices[size_t(v)][1],
                                      solid.vertices[size_t(v)][2], 1}))
          << v;
    }
    for (int f = 0; f < mesh.faceCount; ++f) {
      const std::vector<int32_t>& expected = solid.faces[size_t(f)];
      const ShapeFace& face = mesh.faces[f];
      ASSERT_EQ(face.vertexCount, int(expected.size())) << f;
      for (int i = 0; i < face.vertexCount; ++i) {
        EXPECT_EQ(index[f][i], expected[size_t(i)]) << f;
        // A face holds pointers into the vertex array of its own mesh, so transforming the
        // vertices moves the faces with them.
        EXPECT_EQ(face.vertices[i], &mesh.vertices[expected[size_t(i)]]) << f;
      }
      EXPECT_EQ(gdsFaceShades[kind][f], solid.shades[size_t(f)]) << f;
    }
  }
}

TEST(Shapes, InstancesAreCopiesWithVerticesOfTheirOwn) {
  gdsInitShapeTables();
  EXPECT_EQ(gds.instanceCapacity, 2000);
  for (int kind = 0; kind < kShapeKinds; ++kind) {
    EXPECT_EQ(gds.instancesTaken[kind], 0);
    // The first two instances and the last one of the initial 2000 stand for the whole table.
    for (int i : {0, 1, 1999}) {
      const ShapeMesh& m = gds.instances[kind][i];
      const ShapeMesh& t = gds.templates[kind];
      ASSERT_EQ(m.faceCount, t.faceCount);
      ASSERT_NE(m.vertices, t.vertices);
      EXPECT_EQ(std::memcmp(m.vertices, t.vertices, sizeof(ShapeVertex) * size_t(t.vertexCount)), 0);
      for (int f = 0; f < m.faceCount; ++f) {
        EXPECT_EQ(m.faces[f].pixel, 0u);
        // Pointers of two meshes cannot be compared directly, so each is reduced to its offset
        // within its own vertex array. A copy that still pointed into the template would give a
        // wrong offset here.
        for (int k = 0; k < m.faces[f].vertexCount; ++k)
          EXPECT_EQ(m.faces[f].vertices[k] - m.vertices, t.faces[f].vertices[k] - t.vertices);
      }
    }
  }
  // Growth keeps the instances and their colours, and builds the new ones.
  gds.instances[kOctahedron][1999].faces[7].pixel = 77;
  // The vertex address is saved before growth because faces point into that block. If growth moved
  // the vertices without resetting the face pointers, those pointers would dangle.
  ShapeVertex* kept = gds.instances[kOctahedron][1999].vertices;
  gdsGrowShapeTables(2000, &gds.instanceCapacity);
  EXPECT_EQ(gds.instanceCapacity, 4000);
  EXPECT_EQ(gds.instances[kOctahedron][1999].faces[7].pixel, 77u);
  EXPECT_EQ(gds.instances[kOctahedron][1999].vertices, kept);
  // Face 7 of the octahedron is {5, 1, 2}, so its third pointer must be two vertices past the
  // start of the block.
  EXPECT_EQ(gds.instances[kOctahedron][1999].faces[7].vertices[2], kept + 2);
  EXPECT_EQ(gds.instances[kCube][3999].faceCount, 6);
  EXPECT_EQ(gds.instances[kCube][3999].faces[5].vertices[0], gds.instances[kCube][3999].vertices + 4);
  // Taking instances: the counter grows past capacity - 4 and the tables follow.
  gdsInitShapeTables();
  // With capacity 2000 the limit is 1996. Taking index 1995 brings the counter to 1996, which is
  // not past it; taking 1996 brings it to 1997 and the tables double to 4000.
  gds.instancesTaken[kPyramid] = 1995;
  EXPECT_EQ(gdsTakeShapeInstance(kPyramid), 1995);
  EXPECT_EQ(gds.instanceCapacity, 2000);
  EXPECT_EQ(gdsTakeShapeInstance(kPyramid), 1996);
  EXPECT_EQ(gds.instanceCapacity, 4000);
  // The kinds share one capacity, so growth caused by pyramids must also build the new cubes.
  EXPECT_EQ(gds.instances[kCube][3999].faceCount, 6);
}

// ---- colours ----

// Records every colour asked for; refuses all when `refuse` is set.
struct AllocatorSpy {
  // Static members let the static alloc function reach them without an object. They outlive a
  // test, which is why SetUp clears them.
  static inline std::vector<GdsColour> asked;
  static inline bool refuse = false;
  static bool alloc(const GdsColour& wanted, GdsColour* given) {
    asked.push_back(wanted);
    // A refusal returns before writing to given, so the caller has to fall back on the colour it
    // asked for.
    if (refuse) return false;
    *given = wanted;
    return true;
  }
};

class Colours : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 0xee fill marks palette entries that nothing has written; the ramp test looks for it
    // above index 90. The pixel table is zeroed instead, so an unfilled row reads as 0.
    std::memset(&gds.palette, 0xee, sizeof gds.palette);
    std::memset(&gds.pixelTable, 0, sizeof gds.pixelTable);
    AllocatorSpy::asked.clear();
    AllocatorSpy::refuse = false;
    gdsColourAllocator = AllocatorSpy::alloc;
  }
  // The allocator is global, so the exact one is put back for tests outside this fixture.
  void TearDown() override { gdsColourAllocator = gdsAllocExactColour; }
};

TEST_F(Colours, ShadesStepATenthOfTheBaseDown) {
  struct Case {
    int base, shade, value;
  };
  // The step is the base divided by ten in integers: 255 gives 25, and 255 - 7 * 25 = 80. A base
  // of 9 gives a step of 0, so its shades are all 9.
  const Case cases[] = {{255, 7, 80}, {51, 7, 16}, {0, 7, 0}, {204, 0, 204}, {204, 1, 184}, {9, 7, 9}};
  for (const Case& c : cases) EXPECT_EQ(gdsShade(c.base, c.shade), c.value) << c.base << " " << c.shade;
}

TEST_F(Colours, RampsFillThePixelTableAndThePalette) {
  gdsMakeColourRamps(0);
  // Base 204 without gamma: 204, 184, ..., 64, times 257.
  std::vector<int> red;
  // Red sits in the low byte of a palette entry, green in the next and blue in the third.
  for (int s = 0; s < 8; ++s) red.push_back(gds.palette[kRed * 8 + s] & 0xff);
  EXPECT_EQ(red, (std::vector<int>{204, 184, 164, 144, 124, 104, 84, 64}));
  // Multiplying by 257 spreads an 8-bit value over 16 bits, so that 255 becomes 65535.
  EXPECT_EQ(AllocatorSpy::asked[1].red, 184 * 257);
  EXPECT_EQ(gds.palette[kYellow * 8], 255u | 255u << 8 | 153u << 16);
  // The bases are 51, 204 and 204: 51 - 7 * 5 = 16 and 204 - 7 * 20 = 64.
  EXPECT_EQ(gds.palette[kAquamarine * 8 + 7], 16u | 64u << 8 | 64u << 16);
  for (int c = 0; c < 11; ++c)
    for (int s = 0; s < 8; ++s) EXPECT_EQ(gds.pixelTable[c][s], uint32_t(c * 8 + s));
  for (int s = 0; s < 8; ++s) EXPECT_EQ(gds.pixelTable[11][s], 0u);  // row 11 is never filled
  EXPECT_EQ(gds.palette[88], 0u);
  EXPECT_EQ(gds.palette[89], 0xffffffu);
  EXPECT_EQ(gds.palette[90], 229u | 229u << 8 | 229u << 16);
  EXPECT_EQ(std::vector<uint32_t>(gds.backgroundPixel, gds.backgroundPixel + 3), (std::vector<uint32_t>{88, 89, 90}));
  for (int i = 91; i < 100; ++i) EXPECT_EQ(gds.palette[i], 0xeeeeeeeeu) << i;  // never set

  // The order of allocation: ramps 0 to 7, 9, 8, 10, then the three greys.
  ASSERT_EQ(AllocatorSpy::asked.size(), 11u * 8 + 3);
  const int order[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8, 10};
  // Indexed by colour number, not by order of allocation. Position 8 therefore looks up colour 9
  // and expects 102, and position 9 looks up colour 8 and expects 204.
  const int baseRed[] = {204, 255, 102, 255, 204, 153, 153, 255, 204, 102, 51};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(AllocatorSpy::asked[size_t(k * 8)].red, baseRed[order[k]] * 257) << k;
  EXPECT_EQ(AllocatorSpy::asked[88].green, 0);
  EXPECT_EQ(AllocatorSpy::asked[90].blue, 58853);
}

TEST_F(Colours, GammaChangesThePaletteNotThePixelTable) {
  gdsMakeColourRamps(0);
  uint32_t pixels[kPixelRows][kShades];
  std::memcpy(pixels, gds.pixelTable, sizeof pixels);
  uint32_t plain = gds.palette[kRed * 8];
  gdsMakeColourRamps(1);
  EXPECT_EQ(std::memcmp(pixels, gds.pixelTable, sizeof pixels), 0);
  EXPECT_NE(gds.palette[kRed * 8], plain);
  std::vector<int> red;
  for (int s = 0; s < 8; ++s) red.push_back(gds.palette[kRed * 8 + s] & 0xff);
  // Correction darkens the lower shades more strongly: 204 drops to 155, but 64 drops to 11.
  EXPECT_EQ(red, (std::vector<int>{155, 124, 96, 71, 51, 34, 21, 11}));
  // The greys are never corrected.
  EXPECT_EQ(gds.palette[90], 229u | 229u << 8 | 229u << 16);
}

TEST_F(Colours, ThePaletteHoldsTheColourActuallyGiven) {
  gdsColourAllocator = [](const GdsColour&, GdsColour* given) {
    *given = {0x1234, 0x5678, 0x9abc};
    return true;
  };
  // The ramp asks for orange shades but is given one fixed colour, and the palette must show the
  // high byte of each 16-bit channel of that colour.
  gdsMakeColourRamp(kOrange, 255, 153, 51, 0);
  EXPECT_EQ(gds.palette[kOrange * 8 + 3], 0x12u | 0x56u << 8 | 0x9au << 16);
  // Blue 0x00ff has a zero high byte, so it adds nothing to the entry.
  gdsSetPaletteEntry(kGreen, 2, GdsColour{0xff00, 0x0100, 0x00ff});
  EXPECT_EQ(gds.palette[kGreen * 8 + 2], 0xffu | 0x01u << 8);
}

// The window system's pixel of each entry comes from its own allocation:
// the frame put turns palette indexes into these.
TEST_F(Colours, EachEntryKeepsThePixelItsAllocationGave) {
  // A lambda without captures can still use a static local. The start value is assigned separately
  // so that a repeated run of the test begins at 1000 again.
  static uint32_t next;
  next = 1000;
  gdsColourAllocator = [](const GdsColour& wanted, GdsColour* given) {
    *given = wanted;
    given->pixel = next++;
    return true;
  };
  gdsMakeColourRamps(0);
  // The ramps in their order of building (SkyBlue before Orchid), then the greys.
  const int order[] = {kRed, kOrange, kGreen, kYellow, kCyan, kPurple, kBlue, kRedOrange, kSkyBlue, kOrchid,
                       kAquamarine};
  uint32_t expected = 1000;
  // Pixels are numbered by order of allocation but stored by colour number: SkyBlue, built ninth,
  // gets 1064 to 1071, and the greys get 1088 to 1090.
  for (int c : order)
    for (int s = 0; s < kShades; ++s) EXPECT_EQ(gds.devicePixel[c * kShades + s], expected++) << c << " " << s;
  for (int i = 0; i < kBackgroundColours; ++i) EXPECT_EQ(gds.devicePixel[88 + i], expected++);
  // Without a window system the pixel is the colour itself.
  GdsColour given;
  EXPECT_TRUE(gdsAllocExactColour(GdsColour{0x1234, 0x5678, 0x9abc}, &given));
  EXPECT_EQ(given.pixel, 0x12u | 0x56u << 8 | 0x9au << 16);
}

TEST_F(Colours, FailedAllocationsWarnOncePerRampAndForEachGrey) {
  AllocatorSpy::refuse = true;
  ::testing::internal::CaptureStderr();
  gdsMakeColourRamps(0);
  std::string err = ::testing::internal::GetCapturedStderr();
  std::string expected;
  for (const char* name : {"Red", "Orange", "Green", "Yellow", "Cyan", "Purple", "Blue", "RedOrange", "SkyBlue",
                           "Orchid", "Aquamarine", "Background", "Background", "Background"})
    expected += std::string("velmor: Unable to allocate the ") + name + " colors.\nUsing closest color in database. \n";
  EXPECT_EQ(err, expected);
  // The shades are used all the same.
  EXPECT_EQ(gds.palette[kYellow * 8], 255u | 255u << 8 | 153u << 16);
  EXPECT_EQ(gds.pixelTable[kYellow][0], 24u);

  ::testing::internal::CaptureStderr();
  // Three calls, one message: 12 and -1 lie outside the names and print nothing, while 11 is the
  // background.
  gdsColourAllocWarning(12);
  gdsColourAllocWarning(-1);
  gdsColourAllocWarning(11);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "velmor: Unable to allocate the Background colors.\nUsing closest color in database. \n");
}

}  // namespace
