// Golden frames: small scenes drawn on 520 x 520 and compared byte for byte
// with the PGM files in tests/golden/. With VELMOR_UPDATE_GOLDEN=1 in the
// environment the files are written anew instead (with a PPM beside each in
// the temporary folder, to look at); say why in the commit that changes them.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "display_fixture.h"
#include "draw.h"
#include "frame_file.h"
#include "render.h"

namespace {

const ViewState kInitialView = {{0, 0, -100}, {0, 0, 0}, 0, 0, 1, 512, 128, 0};

// A file that can't be opened gives an empty string, which expectGolden reports as a missing
// golden. Binary mode keeps the bytes as stored.
std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Golden : public DisplayGraph {
 protected:
  // The base set-up comes first because it resets the heaps and rebuilds the schema and records.
  // The fields of gds are then put back one by one, since gds outlives a test and tests change its
  // view and line width.
  void SetUp() override {
    DisplayGraph::SetUp();
    gdsBindDisplay(520, 520);
    gds.view = kInitialView;
    gds.lastLayoutWord = 0;
    gds.lastOrientation = 0;
    gds.fontBase = 1;
    gds.lineWidth = 1;
    gds.backgroundIndex = 0;
  }

  // Lays out and draws the entities as the draw command does.
  int draw(const std::vector<EntityRecord*>& v, Elist R, int orientation = 0) {
    gds.view.orientation = orientation;
    // The layout runs first because it places the entities on the grid and yields the word that
    // the drawing takes.
    LayoutWord word = gdsComputeLayout(nullptr, listOf(v), R, 1);
    return gdsDrawSceneFrame(listOf(v), R, word, 1, 1, nullptr);
  }

  // Works on the records of the last draw, so call it after draw; the labels reach the frame at
  // the next gdsRenderFrame.
  void showLabels() {
    for (int i = 0; i < gds.recordCount; ++i)
      if (gds.records[i].kind == kNodeRecord) gds.records[i].node.labelShown = 1;
  }

  void expectGolden(const std::string& name) {
    std::string path = "tests/golden/" + name + ".pgm";
    // Being set is enough, whatever the value. Nothing is compared in this mode.
    if (std::getenv("VELMOR_UPDATE_GOLDEN")) {
      ASSERT_TRUE(gdsWriteFramePgm(path));
      ASSERT_TRUE(gdsWriteFramePpm(::testing::TempDir() + "/" + name + ".ppm"));
      return;
    }
    std::string want = readFileBytes(path);
    ASSERT_FALSE(want.empty()) << path << " missing";
    std::string got = ::testing::TempDir() + "/velmor-golden-" + name + ".pgm";
    ASSERT_TRUE(gdsWriteFramePgm(got));
    std::string have = readFileBytes(got);
    // Removed before the checks below, which may return early.
    std::remove(got.c_str());
    // The loop indexes both strings by the size of have, so unequal sizes must stop here.
    ASSERT_EQ(have.size(), want.size());
    // The size of have stands for no difference found yet.
    size_t differ = 0, first = have.size();
    for (size_t i = 0; i < have.size(); ++i)
      if (have[i] != want[i]) {
        ++differ;
        if (first == have.size()) first = i;
      }
    EXPECT_EQ(differ, 0u) << name << ": first difference at byte " << first;
  }
};

TEST_F(Golden, SingleCube) {
  ASSERT_EQ(draw({vdsMkEntity(File, "main.c")}, uses()), 1);
  expectGolden("single_cube");
}

TEST_F(Golden, PyramidAndOctahedronTurned) {
  ASSERT_EQ(draw({func("f"), vdsMkEntity(Var, "v")}, vdsNewList()), 2);
  gds.view.rotate[0] = -30;
  gds.view.rotate[1] = -45;
  gds.view.translate[2] = -400;
  gdsRenderFrame();
  expectGolden("pyramid_octahedron");
}

class GoldenChain : public Golden {
 protected:
  void SetUp() override {
    Golden::SetUp();
    a = func("a");
    b = vdsMkEntity(File, "b.h");
    c = vdsMkEntity(Var, "c");
    relate(Uses, a, {b});
    relate(Uses, b, {c});
    // Three nodes and two edges make five records.
    ASSERT_EQ(draw({a, b, c}, uses()), 5);
  }
  EntityRecord *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(GoldenChain, ChainWithArrowheads) { expectGolden("chain"); }

TEST_F(GoldenChain, ChainWithWideLines) {
  gds.lineWidth = 3;
  gdsRenderFrame();
  expectGolden("chain_width3");
}

TEST_F(GoldenChain, HighlightedEdge) {
  // Relies on index 3 of the five records being an edge.
  gds.records[3].edge.highlight = 1;
  gdsRenderFrame();
  expectGolden("chain_highlight");
}

TEST_F(Golden, LabelNearAndFar) {
  ASSERT_EQ(draw({func("near_label")}, vdsNewList()), 1);
  showLabels();
  gds.view.translate[2] = -150;  // the label at view depth 265: size 1
  gdsRenderFrame();
  expectGolden("label_near");
  gds.view.translate[2] = -1600;  // depth 1615: size 4
  gdsRenderFrame();
  expectGolden("label_far");
}

TEST_F(Golden, LargeSceneHasNoArrowheads) {
  std::vector<EntityRecord*> v = funcs(120);
  for (int i = 0; i + 1 < 120; ++i) vdsMkRelship(Uses, v[size_t(i)], v[size_t(i + 1)]);
  // Adds 17 shortcuts, from 0 to 7 up to 112 to 119. With 120 nodes and 119 Uses edges that makes
  // 256 candidates for records, well above the 200 asserted.
  for (int i = 0; i + 7 < 120; i += 7) vdsMkRelship(Calls, v[size_t(i)], v[size_t(i + 7)]);
  ASSERT_GT(draw(v, listOf({Uses, Calls}), 1), 200);
  expectGolden("large_scene");
}

}  // namespace
