// The transform pipeline: tables and matrices, grid to world, world to view,
// depth order, near culling, projection, clipping, the back-face test, and
// the view set-up from a layout word.
#include <cmath>
#include <limits>

#include "display_fixture.h"
#include "transform.h"

namespace {

// Follows points through the display pipeline one stage at a time, from grid to world, view and
// screen. Tests fill a record or a ScenePoint by hand, call a single stage or a short chain, and
// compare integer results that depend on truncation. The stages read gds.view, gds.frame and the
// sine and cosine tables, so the fixture sets these three before each test. Order matters: a shape
// must be placed before it is transformed, and transformed before it is culled, projected or
// tested for hidden faces. This constant is the starting view, with the eye 100 in front of the
// world origin.
const ViewState kInitialView = {{0, 0, -100}, {0, 0, 0}, 0, 0, 1, 512, 128, 0};

class Transform : public DisplayGraph {
 protected:
  // The base set-up runs first and the view and frame are then overwritten. The pixel pointer may
  // be null because these tests compute positions and draw nothing.
  void SetUp() override {
    DisplayGraph::SetUp();
    gds.view = kInitialView;
    gds.frame = {520, 520, 260, 260, nullptr};
    gdsMakeMathTables();
  }

  // A node record at a world point, its cube instance placed there.
  DisplayRecord nodeAt(int32_t x, int32_t y, int32_t z) {
    DisplayRecord r = {};
    r.kind = kNodeRecord;
    r.node.shapeKind = kCube;
    // Each node made here uses cube instance 0, so placing a second one moves the vertices of the
    // first. Finish with one record before making the next.
    r.node.shapeInstance = 0;
    r.node.position.world[0] = x;
    r.node.position.world[1] = y;
    r.node.position.world[2] = z;
    gdsPlaceShape(&r);
    return r;
  }

  // Writes view coordinates directly, so culling can be tested without a transform. The depth key,
  // normally there after the transform, is filled from the target's depth.
  static DisplayRecord edgeRecord(std::vector<int32_t> sourceView, std::vector<int32_t> targetView) {
    DisplayRecord r = {};
    r.kind = kEdgeRecord;
    for (int i = 0; i < 3; ++i) {
      r.edge.source.view[i] = sourceView[size_t(i)];
      r.edge.target.view[i] = targetView[size_t(i)];
    }
    r.depthKey = targetView[2];
    return r;
  }
};

TEST_F(Transform, TablesUseTheConstant3141) {
  EXPECT_EQ(gds.cosTable[0], 1.0f);
  EXPECT_EQ(gds.sinTable[0], 0.0f);
  float turns = 90.0f / 360.0f * 2.0f;
  // Exact equality holds only if the angle is computed in the same mix of types: the fraction of a
  // turn as float, the product with 3.141 as double, and the result rounded to float. Here 0.5 *
  // 3.141 = 1.5705, just short of a right angle, which is why the cosine is not zero.
  EXPECT_EQ(gds.cosTable[90], float(std::cos(double(turns) * 3.141)));
  EXPECT_NEAR(gds.cosTable[90], 0.0003f, 0.00001f);
  EXPECT_NE(gds.cosTable[90], 0.0f);
  EXPECT_NEAR(gds.sinTable[30], 0.5f, 0.001f);
  EXPECT_NEAR(gds.cosTable[180], -1.0f, 0.00001f);
}

TEST_F(Transform, MatricesRotateZThenYThenX) {
  gdsMatIdentity();
  gdsMatRotate(30, 0, 0);
  float c = gds.cosTable[30], s = gds.sinTable[30];
  // With row vectors the sine is positive in the y row and negative in the z row. The transposed
  // matrix would turn the other way.
  const float rx[16] = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(gds.matrix[i], rx[i]) << i;

  // Rz . Ry . Rx . current, built by hand from the tables.
  float current[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, -7, 9, 1};
  auto rotation = [](int axis, int a) {
    float c = gds.cosTable[a], s = gds.sinTable[a];
    std::vector<float> m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (axis == 0) m = {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1};
    if (axis == 1) m = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
    if (axis == 2) m = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return m;
  };
  float expected[16];
  gdsMatCopy(expected, current);
  for (auto [axis, angle] : {std::pair{0, 40}, {1, 50}, {2, 60}}) {
    std::vector<float> r = rotation(axis, angle);
    // Each rotation is multiplied in from the left, and the output is also the right operand, so
    // gdsMatMultiply must cope with overlapping arguments. With row vectors the leftmost factor
    // acts first, which makes z the first rotation applied.
    gdsMatMultiply(expected, r.data(), expected);
  }
  gdsMatCopy(gds.matrix, current);
  gdsMatRotate(40, 50, 60);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(gds.matrix[i], expected[i]) << i;

  // A point on x turned by 90 degrees about z lands on y (row vectors).
  gdsMatIdentity();
  gdsMatRotate(0, 0, 90);
  ScenePoint p = {};
  p.world[0] = 1000;
  gdsTransformPoint(&p);
  EXPECT_EQ(p.view[0], 0);  // 1000 * 0.0003, truncated
  // The sine of 90 degrees from the table is just under 1, so the product is just under 1000 and
  // truncates to 999.
  EXPECT_EQ(p.view[1], 999);
  // Translation goes after, scale before the current matrix.
  gdsMatIdentity();
  gdsMatTranslate(1, 2, 3);
  gdsMatScale(2.0f);
  EXPECT_EQ(gds.matrix[0], 2.0f);
  // The translation stays 1 and 3, not 2 and 6, because the scale acts on the point before the
  // translation is added.
  EXPECT_EQ(gds.matrix[12], 1.0f);
  EXPECT_EQ(gds.matrix[14], 3.0f);
}

TEST_F(Transform, NearCullingAtDepth110) {
  struct Case {
    int32_t worldZ;
    int32_t viewZ;
    int visible;
  };
  // The view translation is subtracted, so -100 adds 100 to the world depth. Depth 109 is culled
  // and 110 is kept.
  const Case cases[] = {{0, 100, 0}, {9, 109, 0}, {10, 110, 1}, {500, 600, 1}};
  for (const Case& c : cases) {
    DisplayRecord r = nodeAt(0, 0, c.worldZ);
    gdsTransformScene(1, &r);
    gdsCullRecord(&r);
    EXPECT_EQ(r.depthKey, c.viewZ) << c.worldZ;
    EXPECT_EQ(r.visible, c.visible) << c.worldZ;
    // The cube's vertices moved along.
    EXPECT_EQ(gds.instances[kCube][0].vertices[0].view[2], c.viewZ - 15);
  }

  struct EdgeCase {
    std::vector<int32_t> source, target, cutTarget;
    int visible;
  };
  // The cut runs from source to target: t = (200 - 110) / (200 - 50) = 0.6, giving x = 60 and y =
  // -30 at depth 110. An edge that gets hidden must keep its target unchanged.
  const EdgeCase edges[] = {
      {{0, 0, 200}, {100, -50, 50}, {60, -30, 110}, 1},  // t = 0.6
      {{0, 0, 200}, {100, -50, 300}, {100, -50, 300}, 1},
      {{0, 0, 100}, {100, -50, 300}, {100, -50, 300}, 0},  // a source in front hides the edge
      {{0, 0, 100}, {100, -50, 50}, {100, -50, 50}, 0},
  };
  for (const EdgeCase& c : edges) {
    DisplayRecord r = edgeRecord(c.source, c.target);
    gdsCullRecord(&r);
    EXPECT_EQ(r.visible, c.visible);
    EXPECT_EQ((std::vector<int32_t>{r.edge.target.view[0], r.edge.target.view[1], r.edge.target.view[2]}),
              c.cutTarget);
  }
}

TEST_F(Transform, ProjectionAndClipping) {
  ScenePoint p = {};
  p.view[0] = 100;
  p.view[1] = 50;
  p.view[2] = 150;
  gdsProjectPoint(&p);
  // At depth 150 view offsets reach the screen unscaled, so 100 and 50 are simply added to the
  // centre 260.
  EXPECT_EQ(p.screen[0], 360);
  EXPECT_EQ(p.screen[1], 310);
  // Far beyond the 32-bit range of the product: saturated, not wrapped.
  p.view[0] = std::numeric_limits<int32_t>::max();
  p.view[1] = std::numeric_limits<int32_t>::min();
  p.view[2] = 110;
  gdsProjectPoint(&p);
  EXPECT_EQ(p.screen[0], std::numeric_limits<int32_t>::max());
  EXPECT_EQ(p.screen[1], std::numeric_limits<int32_t>::min());

  const MarginRect rect = gdsMarginRect();
  EXPECT_EQ(rect.xmax, 475);
  struct NodeCase {
    int32_t x, y;
    int visible;
  };
  // The margin is 45 pixels on each side, 520 - 45 = 475, and its border counts as inside for
  // nodes.
  const NodeCase nodes[] = {{45, 45, 1}, {475, 475, 1}, {44, 260, 0}, {260, 476, 0}};
  for (const NodeCase& c : nodes) {
    DisplayRecord r = {};
    r.kind = kNodeRecord;
    // Node clipping is given a visible record and may hide it. Edge records below start at zero,
    // so gdsClipEdge has to set their flag itself.
    r.visible = 1;
    r.node.position.screen[0] = c.x;
    r.node.position.screen[1] = c.y;
    gdsClipNode(&r, rect);
    EXPECT_EQ(r.visible, c.visible) << c.x << "," << c.y;
  }

  struct EdgeCase {
    std::vector<int32_t> from, to;
    int visible;
    std::vector<int32_t> segment;
  };
  // The segment is cut where it meets the margin. From (100, 100) to (0, 200), x reaches 45 after
  // 55 of 100 steps, so y is 155. From (260, 260) to (300, 600), y reaches 475 at 215/340 of the
  // way, so x is 285.
  const EdgeCase edges[] = {
      {{45, 260}, {260, 260}, 0, {}},  // the source must be strictly inside
      {{500, 260}, {260, 260}, 0, {}},
      {{260, 260}, {300, 300}, 1, {260, 260, 300, 300}},
      {{260, 260}, {600, 260}, 1, {260, 260, 475, 260}},
      {{100, 100}, {0, 200}, 1, {100, 100, 45, 155}},
      {{260, 260}, {300, 600}, 1, {260, 260, 285, 475}},
      {{260, 260}, {260, 10}, 1, {260, 260, 260, 45}},
      {{100, 100}, {0, 0}, 1, {100, 100, 45, 45}},
  };
  for (const EdgeCase& c : edges) {
    DisplayRecord r = {};
    r.kind = kEdgeRecord;
    r.edge.source.screen[0] = c.from[0];
    r.edge.source.screen[1] = c.from[1];
    r.edge.target.screen[0] = c.to[0];
    r.edge.target.screen[1] = c.to[1];
    gdsClipEdge(&r, rect);
    SCOPED_TRACE(std::to_string(c.to[0]) + "," + std::to_string(c.to[1]));
    EXPECT_EQ(r.visible, c.visible);
    if (c.visible) {
      // The clipped segment is read only for visible edges; for hidden ones nothing is expected of
      // it.
      EXPECT_EQ(std::vector<int32_t>(r.edge.clipped, r.edge.clipped + 4), c.segment);
    }
  }
}

TEST_F(Transform, SortPutsTheFarthestFirstAndKeepsTies) {
  const int32_t keys[] = {300, 500, 300, 100, 500, 300, 700};
  DisplayRecord records[7] = {};
  DisplayRecord* order[7];
  for (int i = 0; i < 7; ++i) {
    records[i].depthKey = keys[i];
    order[i] = &records[i];
  }
  // Only the pointers are reordered; the records stay put, which lets the subtraction below
  // recover their indexes. Ties must keep array order, since with equal depth the later record is
  // drawn on top.
  gdsSortRecords(7, order);
  std::vector<long> indexes;
  for (DisplayRecord* r : order) indexes.push_back(r - records);
  EXPECT_EQ(indexes, (std::vector<long>{6, 1, 4, 0, 2, 5, 3}));
}

TEST_F(Transform, LayoutToWorldFollowsTheOrientation) {
  EntityRecord *a = func("a"), *b = vdsMkEntity(File, "b");
  EntityRecord* odd = vdsMkEntity(vdsMkEntity(vdsSchema.EntityType, "NoIcon"), "odd");
  // The value is -254: its low byte is still 2 for the colour, and what lies above is -1. The
  // offset shows up below as 4 less in x at both edge ends.
  vdsSetAttr(Uses, vdsSchema.LineType, avInt(-(1 << 8) + kGreen));  // lateral offset -4
  relate(Uses, a, {b});
  relate(Uses, b, {odd});
  // The words hold depth, column and level. For a, 412 - 512 = -100 is the world depth, 612 - 512
  // = 100 the column, and level 2 is one below the origin.
  entSetGrid(a, gdsGridWord(412, 612, 2));
  entSetGrid(b, gdsGridWord(512, 512, 3));
  entSetGrid(odd, gdsGridWord(512, 512, 4));
  // Three nodes come first and the two edges after them, so records 3 and 4 are edges. The
  // assertion guards those indexes.
  ASSERT_EQ(gdsBuildScene(listOf({a, b, odd}), uses(), &gds.records, 1, nullptr), 5);
  gds.view.levelOrigin = 3;
  gds.view.levelSpacing = 200;
  for (int orientation : {0, 1}) {
    SCOPED_TRACE(orientation);
    gds.view.orientation = orientation;
    gdsLayoutRecords(5, gds.records);
    const NodeBody& n = gds.records[0].node;
    // Level 2 is one spacing before the origin; column 612 is 100 right of centre.
    int32_t level = -200, column = 100;
    int32_t x = orientation ? column : level, y = orientation ? level : column;
    EXPECT_EQ((std::vector<int32_t>(n.position.world, n.position.world + 4)), (std::vector<int32_t>{x, y, -100, 1}));
    EXPECT_EQ((std::vector<int32_t>(n.labelAnchor.world, n.labelAnchor.world + 3)),
              (std::vector<int32_t>{x, y + 15, -100}));
    // The pyramid's apex sits 20 above its centre.
    const ShapeVertex& apex = gds.instances[kPyramid][n.shapeInstance].vertices[0];
    EXPECT_EQ((std::vector<int32_t>(apex.world, apex.world + 3)), (std::vector<int32_t>{x, y - 20, -100}));
    // Edge a -> b: leaves the pyramid at (20, 20, 0), reaches the cube at (-15, -15, -15).
    const EdgeBody& e = gds.records[3].edge;
    EXPECT_EQ((std::vector<int32_t>(e.source.world, e.source.world + 3)),
              (std::vector<int32_t>{x + 20 - 4, y + 20, -100}));
    EXPECT_EQ((std::vector<int32_t>(e.target.world, e.target.world + 3)), (std::vector<int32_t>{-15 - 4, -15, -15}));
    // Edge b -> odd: a type without an icon ends like a cube.
    const EdgeBody& f = gds.records[4].edge;
    int32_t oddX = orientation ? 0 : 200, oddY = orientation ? 200 : 0;
    EXPECT_EQ((std::vector<int32_t>(f.target.world, f.target.world + 3)),
              (std::vector<int32_t>{oddX - 15 - 4, oddY - 15, -15}));
  }
}

TEST_F(Transform, BackFacesOfACubeSeenFromTheFront) {
  DisplayRecord r = nodeAt(0, 0, 0);
  // The face test needs view coordinates, so it would read stale vertices without this transform.
  gdsTransformScene(1, &r);
  const ShapeMesh& cube = gds.instances[kCube][0];
  // Face 0 lies at z = -15, facing the eye; every other face lies in a
  // plane the eye is behind (the eye is inside the slab |x|, |y| < 15).
  const int hidden[6] = {0, 1, 1, 1, 1, 1};
  for (int f = 0; f < 6; ++f) EXPECT_EQ(gdsFaceHidden(&cube.faces[f]), hidden[f]) << f;
}

TEST_F(Transform, ViewSetUpFromTheLayoutWord) {
  struct Case {
    int32_t orientation;
    uint32_t levels;
    ViewState expected;
  };
  // The spacing is 1593 divided by the level count: 531 for three and 796 for two. With two levels
  // the origin is level 2, so the picture is centred by moving half a spacing, 398.
  const Case cases[] = {
      {1, 3, {{0, 0, -1331}, {-4, 0, 0}, 531, 2, 1, 512, 128, 1}},
      {1, 2, {{0, -398, -1331}, {0, 0, 0}, 796, 2, 1, 512, 128, 1}},
      {1, 0, {{0, 0, -1331}, {-4, 0, 0}, 1593, 1, 1, 512, 128, 1}},  // no levels: one
      {0, 3, {{177, 0, -1331}, {0, 0, 0}, 531, 2, 1, 512, 128, 0}},
      {0, 1, {{0, 0, -1331}, {0, 0, 0}, 1593, 1, 1, 512, 128, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.orientation) + " " + std::to_string(c.levels));
    gds.view = kInitialView;
    gds.view.orientation = c.orientation;
    // A leftover rotation is planted so that the reset has something to clear.
    gds.view.rotate[1] = -30;
    LayoutWord word = layoutWord(2, c.levels);
    gdsResetView(word, 520, 520);
    const ViewState& v = gds.view;
    const ViewState& x = c.expected;
    EXPECT_EQ(std::vector<int32_t>(v.translate, v.translate + 3), std::vector<int32_t>(x.translate, x.translate + 3));
    EXPECT_EQ(std::vector<int32_t>(v.rotate, v.rotate + 3), std::vector<int32_t>(x.rotate, x.rotate + 3));
    EXPECT_EQ(v.levelSpacing, x.levelSpacing);
    EXPECT_EQ(v.levelOrigin, x.levelOrigin);
    EXPECT_EQ(v.columnScale, 1);
    EXPECT_EQ(v.gridCentre, 512);
    EXPECT_EQ(v.depthQuantum, 128);
    EXPECT_EQ(gds.lastLayoutWord, word);
  }
  // Adjusting keeps the rotations, except the -4 of an odd count along y.
  gds.view.orientation = 1;
  gds.view.rotate[0] = -20;
  gds.view.rotate[2] = -7;
  // Two levels are even, so the x rotation of -20 survives. The next call has three levels, which
  // forces x to -4 and leaves z at -7.
  gdsAdjustView(layoutWord(2, 2), 520, 520);
  EXPECT_EQ(std::vector<int32_t>(gds.view.rotate, gds.view.rotate + 3), (std::vector<int32_t>{-20, 0, -7}));
  gdsAdjustView(layoutWord(2, 3), 520, 520);
  EXPECT_EQ(std::vector<int32_t>(gds.view.rotate, gds.view.rotate + 3), (std::vector<int32_t>{-4, 0, -7}));
  // The depth comes from the width with the flag set when resetting, from
  // the height when adjusting.
  gdsResetView(layoutWord(1, 1), 1000, 520);
  // The divisor is half the chosen side: 168960 / 500 = 337, giving -1019. For a side of 520 it is
  // 168960 / 260 = 649, giving -1331.
  EXPECT_EQ(gds.view.translate[2], -350 - (168960 / 500 + 332));
  gdsAdjustView(layoutWord(1, 1), 1000, 520);
  EXPECT_EQ(gds.view.translate[2], -1331);
  // Degenerate frames divide by nothing.
  gdsResetView(layoutWord(1, 1), 0, 0);
  // Half of 1 is also 0 in integer division, so this size needs the same guard as an empty frame.
  gdsAdjustView(layoutWord(1, 1), 1, 1);
}

TEST_F(Transform, ExtremeViewsStayDefined) {
  DisplayRecord r = nodeAt(std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 5);
  for (int32_t t : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0}) {
    gds.view.translate[0] = gds.view.translate[1] = gds.view.translate[2] = t;
    // The smallest 32-bit integer has no positive counterpart, so it cannot simply be negated to
    // find a table index. The loop checks no values; the calls only have to complete without
    // undefined arithmetic.
    gds.view.rotate[0] = std::numeric_limits<int32_t>::min();
    gds.view.rotate[1] = -359;
    gdsTransformScene(1, &r);
    gdsCullRecord(&r);
    gdsProjectPoint(&r.node.position);
  }
  // A plain cast of an out-of-range float or of NaN to an integer is undefined in C++, so limits
  // and zero are defined here. Within range, truncation goes toward zero.
  EXPECT_EQ(gdsTruncate(3e9f), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(gdsTruncate(-3e9f), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(gdsTruncate(-2.9f), -2);
  EXPECT_EQ(gdsTruncate(std::nanf("")), 0);
}

}  // namespace
