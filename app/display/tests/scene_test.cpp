// Scene records: their order, labels, shapes and colours, the profile
// colours, edges, and the growth of the record arrays and instance tables.
#include <cstring>

#include "aliases.h"
#include "display_fixture.h"

namespace {

// Builds scenes from small in-memory entity graphs and checks the records that come out. A test
// creates entities and relationships, sets attributes on them or on their types, and calls build,
// which fills the global gds.records from index 0 and returns the count. Nodes lead to their
// meshes in gds.instances through a shape kind and an instance number, and the face checks follow
// that path. The instance counters also live in gds and are not reset by build, so a test that
// depends on them after an earlier build must zero them first.
class Scene : public DisplayGraph {
 protected:
  int build(Elist E, Elist R, int colourByType = 1) { return gdsBuildScene(E, R, &gds.records, colourByType, nullptr); }
  // The reference points into gds.records, which may move when it grows, so do not hold it across
  // another build. The caller must know from the kind that the record is a node.
  static const NodeBody& node(int i) { return gds.records[i].node; }
  static const EdgeBody& edge(int i) { return gds.records[i].edge; }

  // The pixel values of a node's instance faces.
  static std::vector<uint32_t> facePixels(const NodeBody& n) {
    std::vector<uint32_t> pixels;
    const ShapeMesh& m = gds.instances[n.shapeKind][n.shapeInstance];
    for (int f = 0; f < m.faceCount; ++f) pixels.push_back(m.faces[f].pixel);
    return pixels;
  }
  static std::vector<uint32_t> expectedPixels(int kind, int colour) {
    std::vector<uint32_t> pixels;
    // Each colour owns eight consecutive pixel values and the face's shade picks one of them, so
    // green faces fall in 16 to 23.
    for (int f = 0; f < gds.templates[kind].faceCount; ++f)
      pixels.push_back(uint32_t(colour * 8 + gdsFaceShades[kind][f]));
    return pixels;
  }
};

TEST_F(Scene, NodesComeFirstThenEdgesPerMemberAndType) {
  EntityRecord *a = func("a"), *b = func("b"), *c = vdsMkEntity(File, "c");
  relate(Uses, a, {c, b});  // the query answers b, c: the reverse of a's list
  relate(Calls, a, {b});
  relate(Uses, b, {c});
  relate(Calls, c, {a});
  vdsMkRelship(Uses, a, func("outside"));  // not in the list: no edge
  // The layout must run before the build, because the records copy the grid places it stores on
  // the entities.
  gdsComputeLayout(nullptr, listOf({a, b, c}), listOf({Uses, Calls}), 1);
  // Three nodes and five edges: a has three, b one and c one.
  ASSERT_EQ(build(listOf({a, b, c}), listOf({Uses, Calls})), 8);

  struct Expected {
    int kind;
    EntityRecord *source, *target;
    int colour;
  };
  // Edges are grouped by member first and by type within a member, so both of a's Uses edges
  // precede its Calls edge, and b's follow.
  const Expected expected[] = {
      {kNodeRecord, a, nullptr, kRed},        {kNodeRecord, b, nullptr, kRed},
      {kNodeRecord, c, nullptr, kGreen},      {kEdgeRecord, a, b, kOrchid},
      {kEdgeRecord, a, c, kOrchid},           {kEdgeRecord, a, b, kBlue},
      {kEdgeRecord, b, c, kOrchid},           {kEdgeRecord, c, a, kBlue},
  };
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const DisplayRecord& r = gds.records[i];
    const Expected& x = expected[i];
    EXPECT_EQ(r.kind, x.kind);
    if (x.kind == kNodeRecord) {
      EXPECT_EQ(r.node.entity, x.source);
      EXPECT_EQ(r.node.colour, x.colour);
      EXPECT_EQ(r.node.selected, 0);
      EXPECT_EQ(r.node.labelShown, 0);
      uint32_t g = entGrid(x.source);
      // The order is column, level, row, with a fixed 1 in the fourth place. The level is in the
      // middle, not last.
      const int32_t grid[4] = {int32_t(gdsGridColumn(g)), int32_t(gdsGridLevel(g)), int32_t(gdsGridRow(g)), 1};
      EXPECT_EQ(std::memcmp(r.node.position.grid, grid, sizeof grid), 0);
      EXPECT_EQ(std::memcmp(r.node.labelAnchor.grid, grid, sizeof grid), 0);
    } else {
      EXPECT_EQ(r.edge.targetEntity, x.target);
      EXPECT_EQ(r.edge.colour, x.colour);
      EXPECT_EQ(r.edge.highlight, 0);
      EXPECT_EQ(r.edge.lateralOffset, 0);
      uint32_t s = entGrid(x.source), t = entGrid(x.target);
      EXPECT_EQ(r.edge.source.grid[0], int32_t(gdsGridColumn(s)));
      EXPECT_EQ(r.edge.source.grid[1], int32_t(gdsGridLevel(s)));
      EXPECT_EQ(r.edge.source.grid[2], int32_t(gdsGridRow(s)));
      EXPECT_EQ(r.edge.target.grid[0], int32_t(gdsGridColumn(t)));
      EXPECT_EQ(r.edge.target.grid[1], int32_t(gdsGridLevel(t)));
      EXPECT_EQ(r.edge.target.grid[2], int32_t(gdsGridRow(t)));
      // An icon word holds the shape number above the low eight bits and the colour in them. Shape
      // 1 is the cube and 2 the pyramid, so these numbers are one higher than shapeKind.
      EXPECT_EQ(r.edge.sourceIcon, x.source->type == File ? (1 << 8 | kGreen) : (2 << 8 | kRed));
      EXPECT_EQ(r.edge.targetIcon, x.target->type == File ? (1 << 8 | kGreen) : (2 << 8 | kRed));
    }
  }
  // Shapes: two pyramids and a cube, each kind counting its instances.
  EXPECT_EQ(node(0).shapeKind, kPyramid);
  EXPECT_EQ(node(0).shapeInstance, 0);
  // Instance numbers run separately for each kind: a and b take pyramids 0 and 1, while c starts
  // again at cube 0.
  EXPECT_EQ(node(1).shapeInstance, 1);
  EXPECT_EQ(node(2).shapeKind, kCube);
  EXPECT_EQ(node(2).shapeInstance, 0);
  EXPECT_EQ(facePixels(node(1)), expectedPixels(kPyramid, kRed));
  EXPECT_EQ(facePixels(node(2)), expectedPixels(kCube, kGreen));
  // Colouring by type highlights in yellow; the profile test below expects cyan.
  EXPECT_EQ(gds.highlightColour, kYellow);
  // No relationship types: nodes only.
  EXPECT_EQ(build(listOf({a, b, c}), vdsNewList()), 3);
}

TEST_F(Scene, ACollapsedMemberHasNoNodeButStaysATarget) {
  EntityRecord *a = func("a"), *b = func("b"), *c = func("c");
  relate(Uses, a, {b});
  relate(Uses, b, {c});
  vdsSetAttr(b, vdsSchema.IsCollapsed, avInt(1));
  // Checks first that setting the attribute reached the entity's flag bits; otherwise the build
  // would see an ordinary member.
  ASSERT_NE(entFlags(b) & kFlagCodeMask, 0u);
  // Nodes a and c plus the edge from a to b. No gap is left where b's node would have been, so c
  // is node 1.
  ASSERT_EQ(build(listOf({a, b, c}), uses()), 3);
  EXPECT_EQ(node(0).entity, a);
  EXPECT_EQ(node(1).entity, c);
  EXPECT_EQ(gds.records[2].kind, kEdgeRecord);
  EXPECT_EQ(edge(2).targetEntity, b);  // b's own edge to c is not built
}

TEST_F(Scene, ProfileColoursComeFromIntensity) {
  std::vector<EntityRecord*> v = funcs(5);
  const int64_t intensities[] = {1, 2, 3, 7, 0};  // 0: never set
  for (int i = 0; i < 4; ++i) vdsSetAttr(v[size_t(i)], vdsSchema.Intensity, avInt(intensities[i]));
  for (int i = 1; i < 5; ++i) vdsMkRelship(Uses, v[0], v[size_t(i)]);
  // The index is shifted by one: the edge to v1 gets 1, to v2 gets 2 and to v3 gets 3. The edge to
  // v4 is left without an intensity.
  for (int i = 1; i < 4; ++i) vdsPutRelAttr(Uses, v[0], v[size_t(i)], vdsSchema.Intensity, avInt(intensities[i - 1]));
  ASSERT_EQ(build(listOf(v), uses(), 0), 9);
  // Intensity 7 and a missing intensity both give blue. An edge without one gives sky blue
  // instead, as the last entry below shows.
  const int nodeColours[] = {kRed, kYellow, kGreen, kBlue, kBlue};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(node(i).colour, nodeColours[i]) << i;
    // The faces must follow the profile colour too, not the red of the function type's icon.
    EXPECT_EQ(facePixels(node(i)), expectedPixels(kPyramid, nodeColours[i])) << i;
  }
  // Edges v0 -> v1..v4 in the query's order.
  const struct {
    EntityRecord* target;
    int colour;
  } edges[] = {{v[1], kRed}, {v[2], kYellow}, {v[3], kGreen}, {v[4], kSkyBlue}};
  // The five nodes take records 0 to 4, so the edges start at 5.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(edge(5 + i).targetEntity, edges[i].target) << i;
    EXPECT_EQ(edge(5 + i).colour, edges[i].colour) << i;
    EXPECT_EQ(edge(5 + i).lateralOffset, 0) << i;
  }
  EXPECT_EQ(gds.highlightColour, kCyan);
}

TEST_F(Scene, LineTypeGivesColourAndLateralOffset) {
  struct Case {
    int64_t lineType;
    int colour, offset;
  };
  // The low eight bits are the colour, and the rest, shifted down with its sign, is multiplied by
  // 4 to give the offset. So 2 << 8 gives 2 x 4 = 8, and -1 gives -1 x 4 = -4 with colour 255,
  // which has no pixel row and falls back to 0.
  const Case cases[] = {
      {kOrchid, kOrchid, 0},
      {2 << 8 | kGreen, kGreen, 8},
      {-(2 << 8) + kAquamarine, kAquamarine, -8},  // V >> 8 is -2
      {-1, 0, -4},                                 // colour part 255
      {200, 0, 0},                                 // no pixel row: colour 0
      {11, 11, 0},
  };
  EntityRecord *a = func("a"), *b = func("b");
  relate(Uses, a, {b});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineType);
    // The attribute sits on the relationship type, not on the edge, and each build reads it again.
    vdsSetAttr(Uses, vdsSchema.LineType, avInt(c.lineType));
    ASSERT_EQ(build(listOf({a, b}), uses()), 3);
    EXPECT_EQ(edge(2).colour, c.colour);
    EXPECT_EQ(edge(2).lateralOffset, c.offset);
  }
}

TEST_F(Scene, UnusableIconsDrawCubesInColourZero) {
  struct Case {
    const char* type;
    bool setIcon;
    int64_t icon;
    int shape, colour;
  };
  // Shape and colour fall back independently. Only shapes 1 to 3 are usable, and others become a
  // cube; an unusable colour becomes 0. So 4 << 8 keeps its purple, and 3 << 8 | 200 keeps its
  // octahedron.
  const Case cases[] = {
      {"NoIcon", false, 0, kCube, 0},
      {"ShapeZero", true, kOrange, kCube, kOrange},
      {"ShapeFour", true, 4 << 8 | kPurple, kCube, kPurple},
      {"Negative", true, -1, kCube, 0},
      {"Colour200", true, 3 << 8 | 200, kOctahedron, 0},
      {"Both", true, 9 << 8 | 200, kCube, 0},
      {"Octahedron", true, 3 << 8 | kAquamarine, kOctahedron, kAquamarine},
  };
  EntityRecord* target = func("target");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EntityRecord* type = c.setIcon ? typeWithIcon(c.type, c.icon) : vdsMkEntity(vdsSchema.EntityType, c.type);
    EntityRecord* e = vdsMkEntity(type, (std::string("e-") + c.type).c_str());
    vdsMkRelship(Uses, e, target);
    ASSERT_EQ(build(listOf({e, target}), uses()), 3);
    EXPECT_EQ(node(0).shapeKind, c.shape);
    EXPECT_EQ(node(0).colour, c.colour);
    EXPECT_EQ(facePixels(node(0)), expectedPixels(c.shape, c.colour));
    // The edge carries the icon after the fallbacks, not the stored attribute: 9 << 8 | 200 is
    // 2504 in the type but arrives as 1 << 8, a cube in colour 0.
    EXPECT_EQ(edge(2).sourceIcon, (c.shape + 1) << 8 | c.colour);
    EXPECT_EQ(edge(2).targetIcon, 2 << 8 | kRed);
  }
  // A user group (a built-in type without an icon) and a type record in the list.
  EntityRecord* group = vdsMkEntity(vdsSchema.UserGroup, "group");
  // Func is itself an entity, so a type can be a member of the list like any other.
  ASSERT_EQ(build(listOf({group, Func}), vdsNewList()), 2);
  EXPECT_EQ(node(0).shapeKind, kCube);
  EXPECT_EQ(node(1).shapeKind, kCube);
  EXPECT_EQ(node(1).colour, 0);
}

TEST_F(Scene, LabelsDropTypePrefixesAndNameAnonymousEntitiesByAlias) {
  struct Case {
    const char* name;
    const char* alias;
    const char* label;
  };
  // Only struct-, union- and enum- are dropped, once, and only if something follows: "enum-a-b"
  // keeps "a-b" and "struct-" stays whole. An alias standing in for a "#" name loses its prefix in
  // the same way, and without an alias the "#" name is shown.
  const Case cases[] = {
      {"struct-point", nullptr, "point"}, {"union-u", nullptr, "u"},       {"enum-colour", nullptr, "colour"},
      {"struct-", nullptr, "struct-"},    {"enum-a-b", nullptr, "a-b"},    {"plain-name", nullptr, "plain-name"},
      {"class-x", nullptr, "class-x"},    {"structure", nullptr, "structure"},
      {"#1", "struct-anon", "anon"},      {"#2", nullptr, "#2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntityRecord* e = func(c.name);
    if (c.alias) vdsAddAlias(e, c.alias);
    ASSERT_EQ(build(listOf({e}), vdsNewList()), 1);
    EXPECT_STREQ(node(0).label, c.label);
  }
  // The specify-names flag takes FullName when it is set; without an
  // interpreter nothing else is asked.
  EntityRecord* e = func("struct-s");
  // With the flag on but no FullName set, the label still falls back to the shortened name.
  gds.specifyNames = true;
  ASSERT_EQ(build(listOf({e}), vdsNewList()), 1);
  EXPECT_STREQ(node(0).label, "s");
  vdsSetAttr(e, vdsSchema.FullName, avFromPtr(MkStringCopy("ns::s")));
  ASSERT_EQ(build(listOf({e}), vdsNewList()), 1);
  EXPECT_STREQ(node(0).label, "ns::s");
  // The FullName stays set here, so the last build shows that it is used only while the flag is
  // on.
  gds.specifyNames = false;
  ASSERT_EQ(build(listOf({e}), vdsNewList()), 1);
  EXPECT_STREQ(node(0).label, "s");
}

// Records and instances reused past their first capacity keep everything
// made before each growth.
TEST_F(Scene, GrowthKeepsEarlierRecordsAndFaceColours) {
  // Shares the pyramid shape with Func but not its colour, so all nodes draw on one instance table
  // and a mesh mixed up during growth shows as a wrong colour.
  EntityRecord* Other = typeWithIcon("Other", 2 << 8 | kPurple);
  std::vector<EntityRecord*> v;
  for (int i = 0; i < 2300; ++i) v.push_back(vdsMkEntity(i % 3 ? Func : Other, ("g" + std::to_string(i)).c_str()));
  for (int i = 0; i + 1 < 2300; i += 2) vdsMkRelship(Uses, v[size_t(i)], v[size_t(i + 1)]);
  // Every even entity has an edge to its successor, 1150 in all. The total of 3450 passes the
  // first growth point at 1992 but not the next at 3992, so the capacity ends at 4000.
  ASSERT_EQ(build(listOf(v), uses()), 2300 + 1150);
  EXPECT_EQ(gds.recordCapacity, 4000);
  EXPECT_EQ(gds.instanceCapacity, 4000);
  for (int i = 0; i < 2300; ++i) {
    const NodeBody& n = node(i);
    ASSERT_EQ(gds.records[i].kind, kNodeRecord) << i;
    ASSERT_EQ(n.entity, v[size_t(i)]) << i;
    EXPECT_EQ(n.shapeInstance, i) << i;  // every node is a pyramid
    EXPECT_EQ(facePixels(n), expectedPixels(kPyramid, i % 3 ? kRed : kPurple)) << i;
    // Faces point into their own instance's vertices.
    const ShapeMesh& m = gds.instances[kPyramid][i];
    for (int f = 0; f < m.faceCount; ++f)
      for (int k = 0; k < m.faces[f].vertexCount; ++k) {
        // The faces hold pointers, so growing the table has to re-aim them. One left on the old
        // block or on another instance falls outside this range.
        ASSERT_GE(m.faces[f].vertices[k], m.vertices);
        ASSERT_LT(m.faces[f].vertices[k], m.vertices + m.vertexCount);
      }
  }
  for (int i = 0; i < 1150; ++i) {
    ASSERT_EQ(gds.records[2300 + i].kind, kEdgeRecord) << i;
    EXPECT_EQ(edge(2300 + i).targetEntity, v[size_t(2 * i + 1)]) << i;
  }
  EXPECT_EQ(gds.instancesTaken[kPyramid], 2300);
  EXPECT_EQ(gds.instancesTaken[kCube], 0);
  // Records grow when the count reaches capacity - 8, instances when their
  // counter exceeds capacity - 4 (the draw entry zeroes the counters).
  tearDownDisplay();
  setUpDisplay();
  // build is called directly here, so the counter has to be cleared by hand before each of the
  // three builds.
  gds.instancesTaken[kPyramid] = 0;
  // 1991 stays below 2000 - 8 = 1992, so nothing grows.
  ASSERT_EQ(build(listOf(std::vector<EntityRecord*>(v.begin(), v.begin() + 1991)), vdsNewList()), 1991);
  EXPECT_EQ(gds.recordCapacity, 2000);
  EXPECT_EQ(gds.instanceCapacity, 2000);
  gds.instancesTaken[kPyramid] = 0;
  // 1992 reaches the record limit, but the instance counter has not passed 1996. Only the records
  // grow.
  ASSERT_EQ(build(listOf(std::vector<EntityRecord*>(v.begin(), v.begin() + 1992)), vdsNewList()), 1992);
  EXPECT_EQ(gds.recordCapacity, 4000);
  EXPECT_EQ(gds.instanceCapacity, 2000);
  gds.instancesTaken[kPyramid] = 0;
  // 1997 is the first count above 2000 - 4 = 1996, so now the instances grow as well.
  ASSERT_EQ(build(listOf(std::vector<EntityRecord*>(v.begin(), v.begin() + 1997)), vdsNewList()), 1997);
  EXPECT_EQ(gds.instanceCapacity, 4000);
}

TEST_F(Scene, AllocationSetsOneCapacityForTheThreeArrays) {
  DisplayRecord* records = nullptr;
  DisplayRecord **order = nullptr, **scratch = nullptr;
  // The arrays belong to this test, but their shared capacity is kept in gds, where this call
  // overwrites it.
  gdsAllocRecords(10, &records, &order, &scratch);
  EXPECT_EQ(gds.recordCapacity, 10);
  records[9].kind = kEdgeRecord;
  order[9] = &records[9];
  gdsGrowRecords(&records, &order, &scratch);
  // Growth adds a fixed 2000 and does not double: 10 + 2000.
  EXPECT_EQ(gds.recordCapacity, 2010);
  EXPECT_EQ(records[9].kind, kEdgeRecord);
  // The added records must come zeroed, while record 9 above keeps what was written before the
  // growth.
  EXPECT_EQ(records[2009].kind, 0);
  // Writes the last slot of the third array, which must have grown along with the records.
  scratch[2009] = order[9];
  std::free(records);
  std::free(order);
  std::free(scratch);
}

}  // namespace
