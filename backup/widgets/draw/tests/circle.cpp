// Circles, discs and rings.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup/widgets/draw/tests/draw_fixture.h"

namespace {

using drawtest::Art;
using drawtest::CountInk;
using drawtest::DrawTest;
using drawtest::SetRect;

TEST_F(DrawTest, ADiscAndAnOutlineOfRadiusOneAreACross) {
  Rebuild();
  const ColorSet disc(1, 1, ColorSet::kFilled), ring(1, 0, 0);
  Pass([&] {
    screen_.Circle(root_, 10, 10, 1, &disc, 0, 0);
    screen_.Circle(root_, 20, 10, 1, &ring, 1, 0);
    screen_.Circle(root_, 30, 10, 0, &disc, 0, 0);
    screen_.Circle(root_, 30, 10, -4, &ring, 1, 0);
  });
  const std::string cross = Art(R"(
.....
..#..
.###.
..#..
.....
)");
  EXPECT_EQ(Pic(SetRect(8, 8, 12, 12)), cross);
  EXPECT_EQ(Pic(SetRect(18, 8, 22, 12)), cross);
  EXPECT_EQ(CountInk(screen_), 10);
}

TEST_F(DrawTest, AnOutlineOfWidthTwoAndRadiusFive) {
  Rebuild();
  const ColorSet ring(1, 0, 0);
  Pass([&] { screen_.Circle(root_, 10, 10, 5, &ring, 2, 0); });
  EXPECT_EQ(Pic(SetRect(4, 4, 16, 16)), Art(R"(
.............
.....###.....
...#######...
..###...###..
..##.....##..
.##.......##.
.##.......##.
.##.......##.
..##.....##..
..###...###..
...#######...
.....###.....
.............
)"));
}

// Draws with a ColorSet through the clipped or unclipped form of every
// circle variant on fresh screens and compares the pixels inside the clip.
TEST(CircleForms, ClippedAndUnclippedOutlinesAndDiscsAgree) {
  const Rect clip = SetRect(0, 0, 47, 35);
  for (int r = 1; r <= 24; ++r) {
    for (int width = 1; width <= 4; ++width) {
      for (const bool disc : {false, true}) {
        SCOPED_TRACE(testing::Message() << "r " << r << " width " << width << (disc ? " disc" : " outline"));
        CalcScreen whole, cut;
        const ColorSet colours(1, 1, disc ? ColorSet::kFilled : 0);
        whole.CircleUnclipped(40, 30, r, &colours, width, 0);
        cut.CircleInClip(&clip, 40, 30, r, &colours, width, 0);
        for (int y = 0; y < 80; ++y) {
          for (int x = 0; x < 80; ++x) {
            const std::uint8_t expected = clip.ContainsXY(x, y) ? whole.At(x, y) : 0;
            ASSERT_EQ(cut.At(x, y), expected) << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(CircleForms, OutlinesDrawEachPixelOnce) {
  // Mode 2 inverts: a pixel drawn twice would vanish. Every outline pixel of
  // the plain drawing must appear in the inverted one.
  for (int r = 1; r <= 30; ++r) {
    for (int width = 1; width <= 5; ++width) {
      SCOPED_TRACE(testing::Message() << "r " << r << " width " << width);
      CalcScreen plain, inverted;
      plain.CircleOutline(60, 60, r, 1, width, 0);
      inverted.CircleOutline(60, 60, r, 1, width, 2);
      ASSERT_EQ(plain.Pixels(), inverted.Pixels());
      CalcScreen disc, discInverted;
      disc.Disc(60, 60, r, 1, 0);
      discInverted.Disc(60, 60, r, 1, 2);
      ASSERT_EQ(disc.Pixels(), discInverted.Pixels());
    }
  }
}

TEST_F(DrawTest, AWidthOfTheRadiusOrMoreFillsToTheCentreAlsoInPart) {
  Rebuild();
  const ColorSet ring(1, 0, 0);
  Pass([&] { screen_.Circle(root_, 20, 20, 6, &ring, 6, 0); });
  const auto full = screen_.Pixels();
  EXPECT_EQ(screen_.At(20, 20), 1);
  screen_.Clear();
  Pass([&] { screen_.Circle(root_, 20, 20, 6, &ring, 40, 0); });
  EXPECT_EQ(screen_.Pixels(), full);
  // Partly covered by a window: the same pixels where the root shows.
  screen_.Clear();
  Widget* front = Window(SetRect(20, 0, 60, 60));
  Rebuild();
  Pass([&] { screen_.Circle(root_, 20, 20, 6, &ring, 40, 0); });
  for (int y = 10; y <= 30; ++y) {
    for (int x = 10; x <= 30; ++x) {
      const std::uint8_t expected = front->bounds.ContainsXY(x, y) ? 0 : full[static_cast<std::size_t>(y) * 160 + x];
      ASSERT_EQ(screen_.At(x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(DrawTest, EqualColoursWithTheFillFlagDrawADiscWithoutBorder) {
  Rebuild();
  const ColorSet same(1, 1, ColorSet::kFilled);
  Pass([&] { screen_.Circle(root_, 30, 30, 9, &same, 2, 0); });
  CalcScreen disc;
  disc.Disc(30, 30, 9, 1, 0);
  EXPECT_EQ(screen_.Pixels(), disc.Pixels());
  // Different colours: the border in the line colour around the inside.
  screen_.Clear();
  const ColorSet bordered(1, 2, ColorSet::kFilled);
  Pass([&] { screen_.Circle(root_, 30, 30, 9, &bordered, 2, 0); });
  EXPECT_EQ(screen_.At(30, 21), 1);
  EXPECT_EQ(screen_.At(30, 22), 1);
  EXPECT_EQ(screen_.At(30, 30), 2);
  for (int i = 0; i < 160 * 240; ++i) {
    ASSERT_EQ(screen_.Pixels()[static_cast<std::size_t>(i)] != 0, disc.Pixels()[static_cast<std::size_t>(i)] != 0) << i;
  }
}

TEST_F(DrawTest, RadiiBeyondTheWalksRangeAreSkipped) {
  Rebuild();
  const ColorSet ring(1, 0, 0);
  // The top of a huge circle crosses the screen at row 120.
  Pass([&] { screen_.Circle(root_, 80, 120 + 16383, 16383, &ring, 1, 0); });
  EXPECT_EQ(screen_.At(80, 120), 1);
  EXPECT_EQ(screen_.At(80, 119), 0);
  screen_.Clear();
  Pass([&] { screen_.Circle(root_, 80, 120 + 16384, 16384, &ring, 1, 0); });
  EXPECT_EQ(CountInk(screen_), 0);
}

}  // namespace

namespace {

// The unclipped form paints every pixel of the disc; the clipped form
// (inside, then border) follows its own walks, checked against the oracle
// below.
TEST(CircleForms, FilledCirclesCoverTheirDiscWithoutGaps) {
  for (int r = 1; r <= 40; ++r) {
    for (int width = 1; width <= 5; ++width) {
      SCOPED_TRACE(testing::Message() << "r " << r << " width " << width);
      CalcScreen disc, whole;
      const ColorSet colours(1, 2, ColorSet::kFilled);
      disc.Disc(80, 100, r, 1, 0);
      whole.FilledCircle(80, 100, r, &colours, width, 0);
      for (int i = 0; i < 160 * 240; ++i) {
        const auto at = static_cast<std::size_t>(i);
        ASSERT_EQ(whole.Pixels()[at] != 0, disc.Pixels()[at] != 0) << "unclipped " << i % 160 << "," << i / 160;
      }
    }
  }
}

}  // namespace

namespace {

// A screen's inked pixels as "x,y,v" words, in row order.
std::string InkedPixels(const CalcScreen& screen) {
  std::string out;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 160; ++x) {
      const int v = screen.Pixels()[static_cast<std::size_t>(y * 160 + x)];
      if (v != 0) out += (out.empty() ? "" : " ") + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(v);
    }
  }
  return out;
}

struct ClippedCircleCase {
  int cx, cy, r, width, line, fill, mode;
  Rect clip;
  std::string pixels;
};

// tools/oracles/circle_clip_oracle.py writes these from the stepping rule:
// the inside (radius reduced by the width) in the fill colour, then the
// border in the line colour, every span and pixel cut to the clip.
std::vector<ClippedCircleCase> ClippedCircleCases() {
  std::vector<ClippedCircleCase> cases;
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/circles/filled_in_clip.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t colon = line.find(" : ");
    std::istringstream head(line.substr(0, colon));
    ClippedCircleCase c;
    int l = 0, t = 0, r = 0, b = 0;
    head >> c.cx >> c.cy >> c.r >> c.width >> c.line >> c.fill >> c.mode >> l >> t >> r >> b;
    c.clip = SetRect(l, t, r, b);
    c.pixels = colon == std::string::npos ? "" : line.substr(colon + 3);
    cases.push_back(c);
  }
  return cases;
}

TEST(CircleForms, FilledCirclesCutByAClipDrawTheInsideThenTheBorder) {
  const std::vector<ClippedCircleCase> cases = ClippedCircleCases();
  ASSERT_GE(cases.size(), 60u);
  for (const ClippedCircleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "circle (" << c.cx << "," << c.cy << ") r " << c.r << " width " << c.width
                                    << " mode " << c.mode << " clip " << c.clip.left << "," << c.clip.top << ","
                                    << c.clip.right << "," << c.clip.bottom);
    CalcScreen screen;
    const ColorSet colours(static_cast<std::uint8_t>(c.line), static_cast<std::uint8_t>(c.fill), ColorSet::kFilled);
    screen.CircleInClip(&c.clip, c.cx, c.cy, c.r, &colours, c.width, static_cast<std::uint8_t>(c.mode));
    EXPECT_EQ(InkedPixels(screen), c.pixels);
  }
}

// Drawn by a widget past the screen's left edge, the circle is cut to the
// screen: the pixels between its inside and its border stay blank.
TEST_F(DrawTest, AFilledCirclePastTheScreenEdgeIsDrawnInsideThenBorder) {
  const std::vector<ClippedCircleCase> cases = ClippedCircleCases();
  ASSERT_GE(cases.size(), 2u);
  Rebuild();
  for (const ClippedCircleCase& c : {cases[0], cases[1]}) {
    ASSERT_EQ(c.cx, -1);
    screen_.Clear();
    const ColorSet colours(static_cast<std::uint8_t>(c.line), static_cast<std::uint8_t>(c.fill), ColorSet::kFilled);
    Pass([&] { screen_.Circle(root_, c.cx, c.cy, c.r, &colours, c.width, static_cast<std::uint8_t>(c.mode)); });
    EXPECT_EQ(InkedPixels(screen_), c.pixels) << "mode " << c.mode;
    EXPECT_EQ(screen_.At(5, 81), 0) << "mode " << c.mode;
    EXPECT_EQ(screen_.At(5, 93), 0) << "mode " << c.mode;
  }
}

// Width 0 draws no border runs, but the walk's end still sets the four
// diagonal pixels.
TEST_F(DrawTest, AnOutlineOfWidthZeroDrawsTheFourDiagonalPixels) {
  Rebuild();
  const ColorSet ring(1, 1, 0);
  Pass([&] { screen_.Circle(root_, 80, 120, 2, &ring, 0, 0); });
  EXPECT_EQ(Pic(SetRect(77, 117, 83, 123)), Art(R"(
.......
.......
..#.#..
.......
..#.#..
.......
.......
)"));
  EXPECT_EQ(CountInk(screen_), 4);
}

}  // namespace
