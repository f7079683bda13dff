// The rasterizer: lines and arrowheads, depth cueing, labels and the font,
// solids, and a sweep of extreme views that must never write outside the
// frame.
#include <cstring>
#include <random>
#include <set>

#include "display_fixture.h"
#include "draw.h"
#include "render.h"
#include "transform.h"

namespace {

constexpr uint8_t kSentinel = 250;
const ViewState kInitialView = {{0, 0, -100}, {0, 0, 0}, 0, 0, 1, 512, 128, 0};

class Render : public DisplayGraph {
 protected:
  void SetUp() override {
    DisplayGraph::SetUp();
    gdsMakeMathTables();
    gdsBuildFont();
    gdsMakeFrame(520, 520);
    gdsClearFrame(kSentinel);
    gds.view = kInitialView;
    gds.fontBase = 1;
    gds.lineWidth = 1;
    gds.background = 88;
    gds.labelPixel = 24;
  }

  static uint8_t at(int x, int y) { return gds.frame.pixels[y * gds.frame.width + x]; }

  struct Pixel {
    int x, y;
    uint8_t value;
  };
  // Every pixel that is no longer the sentinel, row by row.
  static std::vector<Pixel> drawn() {
    std::vector<Pixel> v;
    for (int y = 0; y < gds.frame.height; ++y)
      for (int x = 0; x < gds.frame.width; ++x)
        if (at(x, y) != kSentinel) v.push_back({x, y, at(x, y)});
    return v;
  }

  // A node record with a label anchor at a view point (the initial view adds
  // 100 to z).
  DisplayRecord labelled(const char* text, int32_t vx, int32_t vy, int32_t vz) {
    DisplayRecord r = {};
    r.kind = kNodeRecord;
    r.node.label = text;
    r.node.labelAnchor.world[0] = vx;
    r.node.labelAnchor.world[1] = vy;
    r.node.labelAnchor.world[2] = vz - 100;
    gdsMatIdentity();
    gdsMatTranslate(0, 0, 100);
    return r;
  }
};

TEST_F(Render, LinesCountTheirPixels) {
  struct Case {
    int x1, y1;
    size_t pixels;
  };
  // x-major lines leave out their end point; y-major ones draw it.
  const Case cases[] = {{110, 100, 10}, {100, 110, 11}, {90, 100, 10}, {100, 95, 6}, {105, 110, 11}, {100, 100, 1}};
  for (const Case& c : cases) {
    gdsClearFrame(kSentinel);
    gdsDrawEdgeLine(100, 100, 100, c.x1, c.y1, 100, kRed, 1);
    std::vector<Pixel> p = drawn();
    EXPECT_EQ(p.size(), c.pixels) << c.x1 << "," << c.y1;
    for (const Pixel& q : p) EXPECT_EQ(q.value, 3) << "equal depths keep shade 3";
  }
  EXPECT_EQ(at(100, 100), 3);
  gdsClearFrame(kSentinel);
  gdsDrawEdgeLine(100, 100, 100, 110, 100, 100, kRed, 1);
  EXPECT_EQ(at(109, 100), 3);
  EXPECT_EQ(at(110, 100), kSentinel);
}

TEST_F(Render, DepthCueingStepsOneShadePerQuantum) {
  struct Case {
    int32_t z0, z1;
    std::vector<uint8_t> first;  // the first pixels of a 40-pixel line
  };
  const Case cases[] = {
      {100, 100, {3, 3, 3, 3}},
      {100, 200, {3, 4, 4, 4}},    // less than one quantum: one step after the first pixel
      {100, 0, {3, 2, 2, 2}},
      {100, 100 + 128 * 4, {3, 4, 4, 4}},  // four steps over 40 pixels: period 10
      {-2000, -2000, {0, 0, 0, 0}},        // shades stay in 0..7
      {5000, 5000, {7, 7, 7, 7}},
  };
  for (const Case& c : cases) {
    gdsClearFrame(kSentinel);
    gdsDrawEdgeLine(100, 100, c.z0, 140, 100, c.z1, kRed, 1);
    std::vector<uint8_t> first = {at(100, 100), at(101, 100), at(102, 100), at(103, 100)};
    EXPECT_EQ(first, c.first) << c.z0 << " " << c.z1;
  }
  gdsClearFrame(kSentinel);
  gdsDrawEdgeLine(100, 100, 100, 140, 100, 100 + 128 * 4, kRed, 1);
  EXPECT_EQ(at(110, 100), 4);
  EXPECT_EQ(at(111, 100), 5);
  EXPECT_EQ(at(139, 100), 7);
}

TEST_F(Render, ArrowheadsSitByColourAndOnlyInSmallScenes) {
  // A 27-pixel y-major line from (100, 100): tail at pixel 11, tip at 17.
  struct Case {
    int32_t colour;
    int records;
    bool arrow;
  };
  const Case cases[] = {{kRed, 1, true}, {kRed, 199, true}, {kRed, 200, false}, {kAquamarine, 1, false}};
  for (const Case& c : cases) {
    gdsClearFrame(kSentinel);
    gdsDrawEdgeLine(100, 100, 100, 100, 126, 100, c.colour, c.records);
    std::set<int> wingRows;
    for (const Pixel& p : drawn())
      if (p.x != 100) wingRows.insert(p.y);
    SCOPED_TRACE(std::to_string(c.colour) + " " + std::to_string(c.records));
    if (!c.arrow) {
      EXPECT_TRUE(wingRows.empty());
      continue;
    }
    // Wings run from the tip (row 117) back towards the tail (row 111).
    ASSERT_FALSE(wingRows.empty());
    EXPECT_EQ(*wingRows.begin(), 112);
    EXPECT_EQ(*wingRows.rbegin(), 116);
    // The wings end 2 columns to each side (6 x sin 30 from the tables is
    // just below 3) and 5 rows back.
    std::set<std::pair<int, int>> wings;
    for (const Pixel& p : drawn())
      if (p.x != 100) wings.insert({p.x, p.y});
    EXPECT_EQ(wings, (std::set<std::pair<int, int>>{{101, 116}, {101, 115}, {102, 114}, {102, 113}, {102, 112},
                                                     {99, 116}, {99, 115}, {98, 114}, {98, 113}, {98, 112}}));
  }
  // An x-major line needs at least colour + 17 pixels: 17 for colour 0.
  gdsClearFrame(kSentinel);
  gdsDrawEdgeLine(100, 100, 100, 117, 100, 100, kRed, 1);
  size_t offLine = 0;
  for (const Pixel& p : drawn()) offLine += p.y != 100;
  EXPECT_GT(offLine, 0u);
}

TEST_F(Render, FontHoldsTheGivenGlyphsBitForBit) {
  const char* a[] = {"00110", "00110", "01001", "01001", "01111", "01001", "01001", "00000", "00000"};
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(gds.glyphs[4]['A'][r * 5 + c], a[r][c] - '0') << r << "," << c;
  const uint8_t zero[13] = {0x00, 0x38, 0x44, 0x44, 0x82, 0x82, 0x82, 0x82, 0x44, 0x44, 0x38, 0x00, 0x00};
  for (int r = 0; r < 13; ++r)
    for (int c = 0; c < 9; ++c) EXPECT_EQ(gds.glyphs[1]['0'][r * 9 + c], c < 8 ? (zero[r] >> c) & 1 : 0);
  for (int size = 0; size < kFontSizes; ++size)
    for (int code : {0, 32, 127, 200, 255})
      for (int i = 0; i < kGlyphCellBytes; ++i) ASSERT_EQ(gds.glyphs[size][code][i], 0);
}

TEST_F(Render, TextIsBlankOutsideThePrintableCodesAndStopsAt200) {
  gdsRenderText(&gds.text, "\x01 \x7f\xc8" "A", 4);
  EXPECT_EQ(gds.text.width, 25);
  EXPECT_EQ(gds.text.height, 9);
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 25; ++c)
      EXPECT_EQ(gds.text.bits[r * 25 + c], c < 20 ? 0 : gds.glyphs[4]['A'][r * 5 + c - 20]) << r << "," << c;
  std::string long_(250, 'x');
  gdsRenderText(&gds.text, long_.c_str(), 0);
  EXPECT_EQ(gds.text.width, 2000);
  EXPECT_EQ(gds.text.height, 15);
}

TEST_F(Render, LabelsBySizeDepthAndRoom) {
  struct Case {
    int32_t x, z;
    bool drawn;
    int size;
  };
  const Case cases[] = {
      {0, 1999, true, 4},    // font base 1 + 3
      {0, 2000, false, 0},
      {0, 150, true, 1},
      {0, 650, true, 2},
      {0, 1100, true, 3},
      {245, 150, true, 1},   // screen x 505: 505 + 9 < 515
      {250, 150, false, 1},  // screen x 510 would reach W - 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.z));
    gdsClearFrame(kSentinel);
    DisplayRecord r = labelled("A", c.x, 0, c.z);
    gdsDrawNodeLabel(&r);
    std::vector<Pixel> p = drawn();
    if (!c.drawn) {
      EXPECT_TRUE(p.empty());
      continue;
    }
    const FontSize& cell = gdsFontSizes[c.size];
    ASSERT_EQ(p.size(), size_t(cell.width * cell.height));
    int x0 = r.node.labelAnchor.screen[0], y0 = r.node.labelAnchor.screen[1];
    for (const Pixel& q : p) {
      uint8_t ink = gds.glyphs[c.size]['A'][(q.y - y0) * cell.width + (q.x - x0)];
      EXPECT_EQ(q.value, ink ? 24 : 88);
    }
  }
  // Font bases outside 0..4 are kept, the size they give is clamped.
  EXPECT_EQ(gdsLabelSize(-5, 100), 0);
  EXPECT_EQ(gdsLabelSize(9, 100), 4);
  EXPECT_EQ(gdsLabelSize(0, 1999), 3);
}

TEST_F(Render, ACubeFillsItsVisibleFacesInItsOwnShades) {
  EntityRecord* f = vdsMkEntity(File, "f");
  gds.frame.width = 520;
  gds.view.orientation = 1;
  gdsComputeLayout(nullptr, listOf({f}), uses(), 1);
  int n = gdsDrawSceneFrame(listOf({f}), uses(), layoutWord(1, 1), 1, 1, nullptr);
  ASSERT_EQ(n, 1);
  std::set<uint8_t> values;
  int ink = 0;
  for (int i = 0; i < 520 * 520; ++i) {
    uint8_t v = gds.frame.pixels[i];
    values.insert(v);
    ink += v != 88;
  }
  EXPECT_GT(ink, 20);
  for (uint8_t v : values) EXPECT_TRUE(v == 88 || (v >= kGreen * 8 && v < kGreen * 8 + 8)) << int(v);
  // The solid sits around the frame's centre.
  EXPECT_NE(gds.frame.pixels[260 * 520 + 260], 88);
}

// Extreme views, wide lines and odd font bases on frames of several sizes:
// nothing is written outside the frame.
TEST_F(Render, ExtremeViewsNeverWriteOutsideTheFrame) {
  std::vector<EntityRecord*> v = funcs(12);
  for (int i = 0; i + 1 < 12; ++i) vdsMkRelship(Uses, v[size_t(i)], v[size_t(i + 1)]);
  vdsMkRelship(Uses, v[11], v[0]);
  LayoutWord word = gdsComputeLayout(nullptr, listOf(v), uses(), 1);
  std::mt19937 rng(27);
  std::uniform_int_distribution<int> angle(-359, 0), width(1, 500), base(-5, 9), pick(0, 3);
  const int32_t translations[] = {0, 5000, -70000, 2147483647};
  constexpr size_t kGuard = 4096;
  for (int32_t side : {520, 1000, 2000}) {
    std::vector<uint8_t> buffer(size_t(side) * size_t(side) + 2 * kGuard, 0xa5);
    uint8_t* saved = gds.frame.pixels;
    for (int round = 0; round < 8; ++round) {
      SCOPED_TRACE(std::to_string(side) + " " + std::to_string(round));
      gds.frame = {side, side, side / 2, side / 2, buffer.data() + kGuard};
      gds.view.orientation = round % 2;
      gds.lineWidth = width(rng);
      gds.fontBase = base(rng);
      gdsDrawSceneFrame(listOf(v), uses(), word, 1, 1, nullptr);
      for (int i = 0; i < gds.recordCount; ++i)
        if (gds.records[i].kind == kNodeRecord) gds.records[i].node.labelShown = 1;
      for (int k = 0; k < 3; ++k) {
        gds.view.rotate[k] = angle(rng);
        int32_t t = translations[pick(rng)];
        gds.view.translate[k] = round % 3 == 0 ? -t : t / (k + 1);
      }
      if (round == 1) gds.view.translate[2] = -300;  // near: large solids at the margins
      gdsRenderFrame();
    }
    gds.frame.pixels = saved;
    for (size_t i = 0; i < kGuard; ++i) {
      ASSERT_EQ(buffer[i], 0xa5) << "before the frame, " << i;
      ASSERT_EQ(buffer[buffer.size() - 1 - i], 0xa5) << "after the frame, " << i;
    }
  }
  gds.frame = {520, 520, 260, 260, gds.frame.pixels};
}

}  // namespace
