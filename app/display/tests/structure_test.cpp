// Structural checks of rendered frames over seeded generated scenes: every
// pixel is a shade of a colour in use, a background or label value, and each
// visible node's centre shows its own colour or that of a record drawn after
// it (nearer, or as near and later in the array).
#include <random>
#include <set>

#include "display_fixture.h"
#include "draw.h"
#include "render.h"

namespace {

using Structure = DisplayGraph;

TEST_F(Structure, FramesShowOnlyTheirRecordsColours) {
  EntityRecord* Other = typeWithIcon("Other", 1 << 8 | kOrchid);
  std::vector<EntityRecord*> types = {File, Func, Var, Other};
  gdsBindDisplay(520, 520);
  std::mt19937 rng(2027);
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    std::uniform_int_distribution<int> count(5, 60);
    int n = count(rng);
    std::vector<EntityRecord*> v;
    for (int i = 0; i < n; ++i)
      v.push_back(vdsMkEntity(types[size_t(i) % types.size()], ("s" + std::to_string(round) + "-" + std::to_string(i)).c_str()));
    std::uniform_int_distribution<int> pick(0, n - 1);
    for (int k = 0; k < n + n / 2; ++k) {
      int a = pick(rng), b = pick(rng);
      if (a != b) vdsMkRelship(k % 3 ? Uses : Calls, v[size_t(a)], v[size_t(b)]);
    }
    gds.view.orientation = round % 2;
    LayoutWord word = gdsComputeLayout(nullptr, listOf(v), listOf({Uses, Calls}), round % 3 != 2);
    int records = gdsDrawSceneFrame(listOf(v), listOf({Uses, Calls}), word, 1, round % 4 != 3, nullptr);
    if (round % 2) {
      std::uniform_int_distribution<int> angle(-359, 0);
      for (int32_t& r : gds.view.rotate) r = angle(rng);
      gdsRenderFrame();
    }

    std::set<int> ramps;
    for (int i = 0; i < records; ++i)
      ramps.insert(gds.records[i].kind == kNodeRecord ? gds.records[i].node.colour : gds.records[i].edge.colour);
    for (int i = 0; i < 520 * 520; ++i) {
      uint8_t p = gds.frame.pixels[i];
      bool ok = (p >= 88 && p <= 90) || p == gds.labelPixel || (p < 88 && ramps.count(p / 8));
      ASSERT_TRUE(ok) << "pixel " << i << " value " << int(p);
    }

    int checked = 0;
    for (int k = 0; k < records; ++k) {
      const DisplayRecord* r = gds.drawOrder[k];
      if (r->kind != kNodeRecord || !r->visible) continue;
      uint8_t p = gds.frame.pixels[r->node.position.screen[1] * 520 + r->node.position.screen[0]];
      std::set<int> allowed = {r->node.colour};
      for (int later = k + 1; later < records; ++later) {
        const DisplayRecord* q = gds.drawOrder[later];
        if (q->visible) allowed.insert(q->kind == kNodeRecord ? q->node.colour : q->edge.colour);
      }
      EXPECT_TRUE(p < 88 && allowed.count(p / 8)) << "node " << k << " centre shows " << int(p);
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }
}

// The draw keeps or re-frames the view as the "Old" draw forms expect.
TEST_F(Structure, TheDrawResetsOrAdjustsTheView) {
  gdsBindDisplay(520, 520);
  std::vector<EntityRecord*> v = funcs(3);
  relate(Uses, v[0], {v[1]});
  relate(Uses, v[1], {v[2]});
  LayoutWord three = gdsComputeLayout(nullptr, listOf(v), uses(), 1);
  gds.view.orientation = 0;
  gds.lastOrientation = 0;
  gdsDrawSceneFrame(listOf(v), uses(), three, 1, 1, nullptr);
  EXPECT_EQ(gds.view.translate[2], -1331);
  // Kept: same word, no reset.
  gds.view.rotate[1] = -20;
  gds.view.translate[2] = -900;
  gdsDrawSceneFrame(listOf(v), uses(), three, 0, 1, nullptr);
  EXPECT_EQ(gds.view.rotate[1], -20);
  EXPECT_EQ(gds.view.translate[2], -900);
  // Re-framed: the levels changed; the rotations stay.
  LayoutWord two = layoutWord(1, 2);
  gdsDrawSceneFrame(listOf(v), uses(), two, 0, 1, nullptr);
  EXPECT_EQ(gds.view.rotate[1], -20);
  EXPECT_EQ(gds.view.translate[2], -1331);
  EXPECT_EQ(gds.lastLayoutWord, two);
  // Reset: a new orientation.
  gds.view.orientation = 1;
  gdsDrawSceneFrame(listOf(v), uses(), two, 0, 1, nullptr);
  EXPECT_EQ(gds.view.rotate[1], 0);
  // The label pixel: Yellow or Cyan shade 0, black on the other backgrounds.
  EXPECT_EQ(gds.labelPixel, 24u);
  gdsDrawSceneFrame(listOf(v), uses(), two, 1, 0, nullptr);
  EXPECT_EQ(gds.labelPixel, 32u);
  gds.backgroundIndex = 2;
  gdsDrawSceneFrame(listOf(v), uses(), two, 1, 0, nullptr);
  EXPECT_EQ(gds.labelPixel, 88u);
  gds.backgroundIndex = 0;
}

}  // namespace
