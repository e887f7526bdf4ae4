// Circles, discs and rings.
#include <fstream>
#include <optional>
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

// Every pixel write of a drawing: spans as their pixels.
struct Write {
  int x, y, colour;
  bool operator==(const Write&) const = default;
};

class RecordingScreen : public CalcScreen {
 public:
  std::vector<Write> writes;
  void PutPixelRaw(int x, int y, std::uint8_t colour, std::uint8_t) override { writes.push_back({x, y, colour}); }
  void HorizontalLineRaw(int x1, int x2, int y, std::uint8_t colour, int, std::uint8_t) override {
    for (int x = x1; x <= x2; ++x) writes.push_back({x, y, colour});
  }
};

// The one-pass circle with a border, written out here step by step from the
// stepping rule (kept apart from the drawing code on purpose): border runs
// in the line colour, the inside's spans and end pixels in the fill colour.
std::vector<Write> OnePassFilledCircle(int cx, int cy, int r, int w, int line, int fill) {
  std::vector<Write> out;
  const auto px = [&](int x, int y, int c) { out.push_back({x, y, c}); };
  const auto row = [&](int a, int b, int y) {
    for (int x = a; x <= b; ++x) out.push_back({x, y, fill});
  };
  int X2 = 2 * r, Y2 = 0, E = -2 * r, pX2 = 2 * r, pY2 = 0;
  const auto xtest = [&] {
    if (E >= 0) {
      E -= X2;
      --X2;
      E -= X2;
    }
  };
  const auto half = [&] {
    E += Y2;
    ++Y2;
    E += Y2;
    xtest();
  };
  const auto loop = [&] {
    pX2 = X2;
    pY2 = Y2;
    half();
    if (pY2 / 2 == Y2 / 2) half();
  };
  const auto runs = [&] {
    const int xh = X2 / 2, yh = Y2 / 2;
    for (int i = 0; i < w && xh - i >= yh; ++i) {
      px(cx + yh, cy + xh - i, line), px(cx + yh, cy - xh + i, line);
      px(cx - yh, cy - xh + i, line), px(cx - yh, cy + xh - i, line);
    }
    for (int i = 0; i < w && xh - i > yh; ++i) {
      px(cx + xh - i, cy + yh, line), px(cx + xh - i, cy - yh, line);
      px(cx - xh + i, cy - yh, line), px(cx - xh + i, cy + yh, line);
    }
  };
  if (w >= r) px(cx, cy, line), w = r;
  for (int i = 0; i < w; ++i) {
    px(cx, cy + r - i, line), px(cx, cy - r + i, line), px(cx + r - i, cy, line), px(cx - r + i, cy, line);
  }
  if (r > w) row(cx - r + w, cx + r - w, cy);
  Y2 = 2, E += 4;
  xtest();
  std::optional<int> lastSwapped;
  if (r > X2 / 2) px(cx, cy + r - w, fill), px(cx, cy - r + w, fill), lastSwapped = cy + r - w;
  int lastUsed = cy;
  while (Y2 / 2 < X2 / 2 - w) {
    runs();
    row(cx - X2 / 2 + w, cx + X2 / 2 - w, cy + Y2 / 2), row(cx - X2 / 2 + w, cx + X2 / 2 - w, cy - Y2 / 2);
    const int before = Y2 / 2;
    loop();
    if (pX2 / 2 > X2 / 2) {
      lastSwapped = cy + pX2 / 2 - w;
      row(cx - Y2 / 2, cx + Y2 / 2, cy + pX2 / 2 - w), row(cx - Y2 / 2, cx + Y2 / 2, cy - pX2 / 2 + w);
      lastUsed = cy - pX2 / 2 + w;
    } else {
      lastUsed = cy - before;
    }
  }
  if (r > w && lastSwapped != lastUsed) {
    row(cx - Y2 / 2, cx + Y2 / 2, cy + pX2 / 2 - w), row(cx - Y2 / 2, cx + Y2 / 2, cy - pX2 / 2 + w);
  }
  while (Y2 / 2 < X2 / 2) {
    if (Y2 == X2 - w && r > w) {
      row(cx - Y2 / 2, cx + Y2 / 2, cy + X2 / 2 - w), row(cx - Y2 / 2, cx + Y2 / 2, cy - X2 / 2 + w);
    }
    runs();
    loop();
  }
  if (Y2 / 2 == X2 / 2) {
    const int d = X2 / 2;
    px(cx + d, cy + d, line), px(cx + d, cy - d, line), px(cx - d, cy - d, line), px(cx - d, cy + d, line);
  }
  return out;
}

// How often each pixel of the box (radius up to 64 around (cx, cy)) was
// written in each of the colours 1 and 2; a write elsewhere or in another
// colour counts in the last cell.
std::vector<int> Tally(const std::vector<Write>& writes, int cx, int cy) {
  constexpr int kSide = 129;
  std::vector<int> counts(2 * kSide * kSide + 1, 0);
  for (const Write& w : writes) {
    const int x = w.x - cx + 64, y = w.y - cy + 64;
    const bool inside = x >= 0 && x < kSide && y >= 0 && y < kSide && (w.colour == 1 || w.colour == 2);
    ++counts[inside ? static_cast<std::size_t>(((w.colour - 1) * kSide + y) * kSide + x) : counts.size() - 1];
  }
  return counts;
}

// The whole circle is drawn by the one-pass walk: the same pixel writes (as
// a multiset, so a pixel drawn twice counts, as it does when inverting),
// including the rows the walk steps past, which stay blank (r 4, width 1
// leaves rows cy - 2 and cy + 2 between border and inside unfilled).
TEST(CircleForms, AWholeFilledCircleIsDrawnByTheOnePassWalk) {
  RecordingScreen screen;
  const ColorSet colours(1, 2, ColorSet::kFilled);
  for (int r = 1; r <= 60; ++r) {
    for (int width = 0; width <= r + 2; ++width) {
      SCOPED_TRACE(testing::Message() << "r " << r << " width " << width);
      screen.writes.clear();
      screen.FilledCircle(80, 100, r, &colours, width, 0);
      ASSERT_EQ(Tally(screen.writes, 80, 100), Tally(OnePassFilledCircle(80, 100, r, width, 1, 2), 80, 100));
    }
  }
  CalcScreen four;
  four.FilledCircle(10, 10, 4, &colours, 1, 0);
  EXPECT_EQ(four.At(10, 8), 0);
  EXPECT_EQ(four.At(10, 12), 0);
  EXPECT_EQ(four.At(10, 10), 2);
  // Chosen through the ColorSet, the whole circle takes the same walk.
  RecordingScreen chosen;
  chosen.CircleUnclipped(80, 100, 17, &colours, 3, 0);
  EXPECT_EQ(Tally(chosen.writes, 80, 100), Tally(OnePassFilledCircle(80, 100, 17, 3, 1, 2), 80, 100));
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
