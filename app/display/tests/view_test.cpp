// View control, selection and picking, with a fake frame put that counts the
// putCount and keeps a copy of the last frame.
#include <climits>
#include <cstring>
#include <vector>

#include "display_fixture.h"
#include "draw.h"
#include "render.h"
#include "transform.h"
#include "view.h"

namespace {

// Drives view changes, selection and picking on real scenes and observes them through the frame
// put callback. A test lays out and draws a small graph, calls view functions, then compares
// gds.view, the records and the number of frames put. The count shows whether a call redrew, which
// is part of what callers rely on. The view, the selection and the scene are globals, so the
// fixture binds a fresh 520 by 520 display for each test and drops the scene afterwards.
int putCount = 0;
std::vector<uint8_t> lastFrame;

void fakePut() {
  ++putCount;
  // The pixels are copied because the frame buffer is reused by later draws. One byte is stored
  // per pixel.
  lastFrame.assign(gds.frame.pixels, gds.frame.pixels + size_t(gds.frame.width) * size_t(gds.frame.height));
}

class View : public DisplayGraph {
 protected:
  void SetUp() override {
    DisplayGraph::SetUp();
    gdsBindDisplay(520, 520);
    gdsFramePut = fakePut;
    gds.view.orientation = 0;
    gds.lastOrientation = 0;
    gds.labelsOn = 0;
    gds.pointerX = gds.pointerY = 0;
    // Cleared after the display is bound, so the counts in a test begin with its own first draw.
    putCount = 0;
    lastFrame.clear();
  }
  void TearDown() override {
    // Records hold pointers to entities, so the scene goes before the base class takes down the
    // graph.
    gdsDropScene();
    gdsFramePut = nullptr;
    gds.labelsOn = 0;
    DisplayGraph::TearDown();
  }

  // Draws the entities as the draw commands do; the number of records.
  int draw(const std::vector<EntityRecord*>& v, Elist relships, int resetRotation = 1, int forward = 1) {
    // Lays out before drawing, since the draw takes the layout word. It puts one frame, which is
    // the leading 1 in many of the expected counts.
    Elist E = listOf(v);
    LayoutWord word = gdsComputeLayout(nullptr, E, relships, forward);
    EXPECT_EQ(gdsDrawScene(E, relships, word, resetRotation, 1, nullptr), DrawResult::kDrawn);
    return gds.recordCount;
  }
  void drawOne() { draw({func("one")}, uses()); }

  // Returns a pointer into gds.records. A new draw fills the records again, so look the node up
  // afresh after drawing. Null means the entity has no node in the scene.
  DisplayRecord* nodeOf(EntityRecord* e) {
    for (int i = 0; i < gds.recordCount; ++i)
      if (gds.records[i].kind == kNodeRecord && gds.records[i].node.entity == e) return &gds.records[i];
    return nullptr;
  }
  uint32_t facePixel(DisplayRecord* node, int face) {
    return gds.instances[node->node.shapeKind][node->node.shapeInstance].faces[face].pixel;
  }
};

TEST_F(View, AnglesAreKeptBetweenMinus359AndZero) {
  struct Case {
    int64_t angle, stored;
  } cases[] = {{10, -350}, {360, 0}, {-360, 0}, {-365, -5}, {0, 0}, {-359, -359}, {720, 0}, {-1, -1}, {359, -1}};
  // Whole turns are removed and a positive remainder is moved down by 360, so 10 becomes -350, 359
  // becomes -1 and -365 becomes -5.
  for (const Case& c : cases) EXPECT_EQ(gdsNormaliseAngle(c.angle), c.stored) << c.angle;

  drawOne();
  gds.view.rotate[0] = -10;
  gds.view.rotate[1] = 0;
  // Rotations are added to the current ones and then normalised: -10 - 350 = -360, which is stored
  // as 0.
  gdsChangeView(0, 0, 0, -350, 360, -365);
  EXPECT_EQ(gds.view.rotate[0], 0);  // -360
  EXPECT_EQ(gds.view.rotate[1], 0);  // 360
  EXPECT_EQ(gds.view.rotate[2], -5);
  EXPECT_EQ(putCount, 2);  // the draw and the change
}

TEST_F(View, PointerMotionsTurnMoveAndZoom) {
  drawOne();
  // 10 pixels right and 4 up.
  gdsPanView(100, 100, 110, 96);
  EXPECT_EQ(gds.view.rotate[0], -358);
  EXPECT_EQ(gds.view.rotate[1], -355);
  EXPECT_EQ(gds.view.rotate[2], 0);

  struct Zoom {
    int32_t x, y;
    int32_t depthChange;
  } zooms[] = {{130, 105, 300}, {103, 110, 10}, {100, 100, 0}, {90, 100, -100}, {100, 40, -60}};
  for (const Zoom& z : zooms) {
    int32_t before = gds.view.translate[2];
    gdsZoomView(100, 100, z.x, z.y);
    EXPECT_EQ(gds.view.translate[2] - before, z.depthChange) << z.x << "," << z.y;
  }

  int32_t x = gds.view.translate[0], y = gds.view.translate[1];
  // The end is subtracted from the start, so moving 10 left adds 10 to the x translation.
  gdsTranslateView(50, 60, 40, 75);
  EXPECT_EQ(gds.view.translate[0], x + 10);
  EXPECT_EQ(gds.view.translate[1], y - 15);
  // The draw, the turn, five zooms and the move. The zoom without any motion also puts a frame.
  EXPECT_EQ(putCount, 1 + 1 + 5 + 1);  // one redraw per motion
}

TEST_F(View, TranslationsSaturateAndMotionsDoNotOverflow) {
  drawOne();
  // The difference is 4294967295, too large for 32 bits. The second call starts from the maximum
  // and must stay there.
  gdsTranslateView(INT32_MAX, 0, INT32_MIN, 0);
  gdsTranslateView(INT32_MAX, 0, INT32_MIN, 0);
  EXPECT_EQ(gds.view.translate[0], INT32_MAX);
  gdsZoomView(INT32_MIN, 0, INT32_MAX, 0);
  EXPECT_EQ(gds.view.translate[2], INT32_MAX);
  gdsPanView(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  EXPECT_GE(gds.view.rotate[0], -359);
  EXPECT_LE(gds.view.rotate[0], 0);
  // The step's magnitude, 2147483648, exceeds the distance, so one step is enough. It takes the
  // depth from the maximum down to -1.
  gdsAnimateZoom(INT32_MAX, INT32_MIN);
  EXPECT_EQ(gds.view.translate[2], INT32_MIN + INT32_MAX);
}

TEST_F(View, AnimationsPutAFramePerStep) {
  drawOne();
  int32_t depth = gds.view.translate[2];
  // The number of steps is rounded up: 100 by 30 takes four steps and moves 120, past the distance
  // asked for.
  gdsAnimateZoom(100, 30);
  EXPECT_EQ(putCount, 1 + 4);
  EXPECT_EQ(gds.view.translate[2], depth + 120);
  gdsAnimateZoom(100, -30);  // the magnitude of the step counts
  EXPECT_EQ(putCount, 1 + 8);
  EXPECT_EQ(gds.view.translate[2], depth);
  // A zero distance, a negative distance and a zero step each end the animation before its first
  // frame. A zero step would otherwise be a divisor.
  for (auto args : {std::pair<int32_t, int32_t>{0, 30}, {-5, 30}, {100, 0}}) {
    gdsAnimateZoom(args.first, args.second);
    EXPECT_EQ(putCount, 1 + 8);
  }

  gdsAnimateRotate('y', 90, 30);
  EXPECT_EQ(putCount, 1 + 8 + 3);
  // Three steps of 30 give 90, stored as -270.
  EXPECT_EQ(gds.view.rotate[1], -270);
  gdsAnimateRotate('q', 20, 10);  // no axis: the same redraws, no change
  EXPECT_EQ(putCount, 1 + 8 + 3 + 2);
  EXPECT_EQ(gds.view.rotate[0], 0);
  EXPECT_EQ(gds.view.rotate[1], -270);
  gdsAnimateRotate('x', 90, 0);
  EXPECT_EQ(putCount, 1 + 8 + 3 + 2);
}

TEST_F(View, NothingIsRedrawnBeforeTheFirstDraw) {
  gdsRedraw();
  gdsChangeView(1, 1, 1, 1, 1, 1);
  gdsAnimateZoom(100, 10);
  EXPECT_FALSE(gdsResize(700, 700));
  EXPECT_EQ(putCount, 0);
  // A refused resize must leave the frame size as it was.
  EXPECT_EQ(gds.frame.width, 520);
}

TEST_F(View, ResizeMakesMultiplesOf20UpTo1000AndResetsTheView) {
  drawOne();
  DisplayRecord* node = &gds.records[0];
  EXPECT_EQ(node->node.position.screen[0], 260);
  EXPECT_EQ(node->node.position.screen[1], 260);
  gdsChangeView(0, 0, 0, -20, 0, 0);
  // Sizes go to the next multiple of 20, even from an exact one: 700 becomes 720 and 900 becomes
  // 920. Beyond the limit, 1100 becomes 1000.
  EXPECT_TRUE(gdsResize(700, 700));
  EXPECT_EQ(gds.frame.width, 720);
  EXPECT_EQ(gds.frame.height, 720);
  EXPECT_EQ(gds.view.rotate[0], 0);
  EXPECT_EQ(node->node.position.screen[0], 360);
  EXPECT_EQ(node->node.position.screen[1], 360);
  EXPECT_EQ(lastFrame.size(), size_t(720 * 720));
  // The result says whether the size changed, not whether a frame was put. 705 also becomes 720,
  // yet the final count includes this call.
  EXPECT_FALSE(gdsResize(700, 705));  // the same frame; the view is reset all the same
  EXPECT_TRUE(gdsResize(1100, 900));
  EXPECT_EQ(gds.frame.width, 1000);
  EXPECT_EQ(gds.frame.height, 920);
  EXPECT_EQ(putCount, 1 + 1 + 3);
}

TEST_F(View, DrawOldKeepsTheViewOrOnlyItsRotations) {
  std::vector<EntityRecord*> v = funcs(3);
  relate(Uses, v[0], {v[1]});
  relate(Uses, v[1], {v[2]});  // three levels
  gds.view.orientation = 1;
  draw(v, uses());
  // The first framing has three levels with the orientation set, so x starts at -4 and becomes
  // -34.
  gdsChangeView(7, 8, 9, -30, -40, -50);
  ViewState before = gds.view;
  draw(v, uses(), 0);  // the same layout word
  // With an unchanged layout word and no reset, no field of the view may differ.
  EXPECT_EQ(0, std::memcmp(&before, &gds.view, sizeof before));

  std::vector<EntityRecord*> two = {v[0], v[1]};  // two levels: re-framed
  draw(two, uses(), 0);
  EXPECT_EQ(gds.view.rotate[0], -34);  // -4 from the first framing
  EXPECT_EQ(gds.view.rotate[1], -40);
  EXPECT_EQ(gds.view.rotate[2], -50);
  EXPECT_EQ(gds.view.translate[0], 0);
  EXPECT_NE(gds.view.translate[1], 8);
  draw(v, uses(), 0);  // three levels, odd, orientation set: about x -4
  EXPECT_EQ(gds.view.rotate[0], -4);
  EXPECT_EQ(gds.view.rotate[1], -40);
}

TEST_F(View, LabelsOnForAtMost200Nodes) {
  for (int n : {200, 201}) {
    SCOPED_TRACE(n);
    draw(funcs(n, n == 200 ? "a" : "b"), uses());
    gdsLabelsOn();
    EXPECT_EQ(gds.labelsOn, 1);
    int shown = 0;
    // The functions have no relations, so each record is a node and its node body can be read
    // without checking the kind.
    for (int i = 0; i < gds.recordCount; ++i) shown += gds.records[i].node.labelShown;
    // With 201 nodes the mode is switched on but no label is shown.
    EXPECT_EQ(shown, n == 200 ? 200 : 0);
    gdsLabelsOff();
    EXPECT_EQ(gds.labelsOn, 0);
    for (int i = 0; i < gds.recordCount; ++i) EXPECT_EQ(gds.records[i].node.labelShown, 0);
  }
}

TEST_F(View, HighlightingSelectsTheListsNodes) {
  // The sizes straddle the label limit, which is lower here than for gdsLabelsOn: 199 selected
  // nodes get labels and 200 do not. They also make the selection array prove its capacity.
  for (int n : {199, 200, 250}) {
    SCOPED_TRACE(n);
    std::vector<EntityRecord*> v = funcs(n, ("h" + std::to_string(n)).c_str());
    draw(v, uses());
    int before = putCount;
    gdsHighlightList(listOf(v), 0);
    EXPECT_EQ(putCount, before + 1);
    EXPECT_EQ(gds.selectionCount, n);
    EXPECT_GE(gds.selectionCapacity, n);
    for (int i = 0; i < gds.recordCount; ++i) {
      EXPECT_EQ(gds.records[i].node.selected, 1);
      EXPECT_EQ(gds.records[i].node.labelShown, n < 200 ? 1 : 0);
      // Selection recolours the faces with the yellow ramp while keeping each face's shade.
      EXPECT_EQ(facePixel(&gds.records[i], 0), gds.pixelTable[kYellow][gdsFaceShades[kPyramid][0]]);
    }
    // A new highlight clears the old selection first.
    gdsHighlightList(listOf({v[0]}), 0);
    EXPECT_EQ(gds.selectionCount, 1);
    EXPECT_EQ(gds.records[1].node.selected, 0);
    EXPECT_EQ(facePixel(&gds.records[1], 0), gds.pixelTable[kRed][gdsFaceShades[kPyramid][0]]);
  }
  // Members without a node are skipped.
  EntityRecord* stranger = func("stranger");
  // The old selection is cleared even when the new list selects nothing, so the count falls to 0.
  gdsHighlightList(listOf({stranger}), 0);
  EXPECT_EQ(gds.selectionCount, 0);
}

TEST_F(View, HighlightWithEdgesMarksOnlyEdgesIntoTheList) {
  std::vector<EntityRecord*> v = funcs(3, "e");
  relate(Uses, v[0], {v[1], v[2]});
  draw(v, uses());
  // The target alone identifies an edge here, because both edges leave the same node.
  auto edgeTo = [&](EntityRecord* t) -> EdgeBody* {
    for (int i = 0; i < gds.recordCount; ++i)
      if (gds.records[i].kind == kEdgeRecord && gds.records[i].edge.targetEntity == t) return &gds.records[i].edge;
    return nullptr;
  };
  ASSERT_TRUE(edgeTo(v[1]) && edgeTo(v[2]));
  gdsHighlightList(listOf({v[0], v[1]}), 0);
  EXPECT_EQ(edgeTo(v[1])->highlight, 0);
  // The edge to v[2] stays plain because its target is not in the list, although its source is.
  gdsHighlightList(listOf({v[0], v[1]}), 1);
  EXPECT_EQ(edgeTo(v[1])->highlight, 1);
  EXPECT_EQ(edgeTo(v[2])->highlight, 0);
  // Clearing must undo the edge highlights too, not only the nodes.
  gdsClearSelection(gds.selection, &gds.selectionCount);
  EXPECT_EQ(edgeTo(v[1])->highlight, 0);
  // Mode 0 sets every edge leaving the node; other modes change nothing.
  gdsColourIncidentEdges(nodeOf(v[0]), 1, 3, 0);
  EXPECT_EQ(edgeTo(v[2])->highlight, 0);
  gdsColourIncidentEdges(nodeOf(v[0]), 1, 0, -1);
  EXPECT_EQ(edgeTo(v[1])->highlight, 1);
  EXPECT_EQ(edgeTo(v[2])->highlight, 1);
}

TEST_F(View, PickingFindsTheFrontNode) {
  EntityRecord* a = func("front");
  EntityRecord* b = func("behind");
  draw({a, b}, uses());
  ASSERT_EQ(gds.recordCount, 2);
  // Put b straight behind a, then draw again.
  DisplayRecord* na = nodeOf(a);
  DisplayRecord* nb = nodeOf(b);
  for (int i = 0; i < 3; ++i) nb->node.position.grid[i] = na->node.position.grid[i];
  // The two nodes now share a screen position and differ only in depth, b being farther away.
  nb->node.position.grid[2] += 40;
  // Editing the grid position has no effect until the layout turns it into world coordinates and a
  // redraw brings it to the screen.
  gdsLayoutRecords(gds.recordCount, gds.records);
  gdsRedraw();
  ASSERT_TRUE(na->visible && nb->visible);
  int32_t x = na->node.position.screen[0], y = na->node.position.screen[1];
  EXPECT_EQ(gdsPickNode(x, y), a);
  // With a turned round by 180 degrees, b is in front.
  gdsChangeView(0, 0, 0, 0, 180, 0);
  ASSERT_TRUE(na->visible && nb->visible);
  EXPECT_EQ(gdsPickNode(nb->node.position.screen[0], nb->node.position.screen[1]), b);

  // Outside the frame, on empty space, and on a node the last frame culled.
  for (auto p : {std::pair<int32_t, int32_t>{-1, 10}, {520, 10}, {10, 520}, {3, 3}}) EXPECT_EQ(gdsPickNode(p.first, p.second), nullptr);
  // Another -180 makes -360, stored as 0, so the first view is back and the saved x and y are
  // valid again.
  gdsChangeView(0, 0, 0, 0, -180, 0);
  EXPECT_EQ(gdsPickNode(x, y), a);
  gds.view.translate[2] = 100000;  // everything behind the viewer
  // Picking relies on the visibility left by the last frame, so the new translation has to be
  // drawn before it counts.
  gdsRedraw();
  EXPECT_EQ(gdsPickNode(x, y), nullptr);
}

TEST_F(View, ToggleKeepsAnUnselectedRecordInTheSelection) {
  EntityRecord* a = func("toggled");
  draw({a}, uses());
  int before = putCount;
  EXPECT_EQ(gdsToggleSelectAt(260, 260), a);
  DisplayRecord* n = nodeOf(a);
  EXPECT_EQ(n->node.selected, 1);
  EXPECT_EQ(n->node.labelShown, 1);
  EXPECT_EQ(gds.selectionCount, 1);
  // Dividing a pixel by the eight shades of a ramp gives the colour number, whichever face covers
  // the centre.
  EXPECT_EQ(lastFrame[260 * 520 + 260] / 8, uint32_t(kYellow));
  EXPECT_EQ(gdsToggleSelectAt(260, 260), a);
  EXPECT_EQ(n->node.selected, 0);
  EXPECT_EQ(n->node.labelShown, 0);
  // Unselecting clears the node's flag but keeps its entry, so the count is not the number of
  // selected nodes. Code walking the selection must check the flag.
  EXPECT_EQ(gds.selectionCount, 1);
  EXPECT_EQ(gds.selection[0], n);
  EXPECT_EQ(lastFrame[260 * 520 + 260] / 8, uint32_t(kRed));
  EXPECT_EQ(putCount, before + 2);
  EXPECT_EQ(gdsToggleSelectAt(5, 5), nullptr);
  // A click that hits nothing puts no frame.
  EXPECT_EQ(putCount, before + 2);
  // With labels on, an unselected node keeps its label.
  gdsLabelsOn();
  gdsToggleSelectAt(260, 260);
  gdsToggleSelectAt(260, 260);
  EXPECT_EQ(n->node.labelShown, 1);
}

TEST_F(View, ANewDrawOrABindingStartsWithoutSelection) {
  EntityRecord* a = func("sel");
  draw({a}, uses());
  gdsToggleSelectAt(260, 260);
  draw({a}, uses());
  EXPECT_EQ(gds.selectionCount, 0);
  // The node is looked up again because the draw has built new records.
  EXPECT_EQ(nodeOf(a)->node.selected, 0);
  gdsToggleSelectAt(260, 260);
  gdsBindDisplay(520, 520);
  // Binding forgets the scene, so the pick, the redraw and the resize below must find nothing to
  // work on.
  EXPECT_FALSE(gds.sceneDrawn);
  EXPECT_EQ(gds.recordCount, 0);
  EXPECT_EQ(gds.selectionCount, 0);
  EXPECT_EQ(gdsPickNode(260, 260), nullptr);
  gdsRedraw();
  EXPECT_FALSE(gdsResize(700, 700));
}

TEST_F(View, ADroppedSceneIsNeitherDrawnNorPicked) {
  draw({func("dropped")}, uses());
  int before = putCount;
  gdsDropScene();
  gdsRedraw();
  gdsLabelsOn();
  EXPECT_EQ(gdsPickNode(260, 260), nullptr);
  EXPECT_EQ(gdsToggleSelectAt(260, 260), nullptr);
  EXPECT_FALSE(gdsResize(700, 700));
  EXPECT_EQ(putCount, before);
  gdsPutLastFrame();  // the window keeps its picture
  // Putting the last frame needs only its pixels, not the scene, so it still works after the drop.
  EXPECT_EQ(putCount, before + 1);
}

TEST_F(View, ARunningBuildRefusesAnotherAndSkipsRedraws) {
  draw({func("b1")}, uses());
  gds.building = true;
  int before = putCount;
  // The refusal comes back as its own result and leaves the frame count unchanged, so the caller
  // can tell it from a finished draw.
  EXPECT_EQ(gdsDrawScene(listOf({func("b2")}), uses(), 1025, 1, 1, nullptr), DrawResult::kBuildInProgress);
  gdsRedraw();
  EXPECT_FALSE(gdsResize(700, 700));
  EXPECT_EQ(putCount, before);
  // The flag is global and would make later draws fail if it stayed set.
  gds.building = false;
}

}  // namespace
