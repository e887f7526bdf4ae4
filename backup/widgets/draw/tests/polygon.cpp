// Filled and outlined polygons.
#include "backup/widgets/draw/tests/draw_fixture.h"

namespace {

using drawtest::Art;
using drawtest::CountInk;
using drawtest::DrawTest;
using drawtest::SetRect;

// The casts are written out because braces reject an implicit narrowing from int.
PolygonPoint P(int x, int y) { return PolygonPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; }

// Records the spans handed to the platform.
class SpanRecorder : public CalcScreen {
 public:
  struct Span {
    int x1, x2, y;
  };
  void HorizontalLineRaw(int x1, int x2, int y, std::uint8_t colour, int thickness, std::uint8_t mode) override {
    // The span is stored before it is passed on, so empty spans are recorded as well, and the base
    // class still draws the pixels for CountInk.
    spans.push_back({x1, x2, y});
    CalcScreen::HorizontalLineRaw(x1, x2, y, colour, thickness, mode);
  }
  std::vector<Span> spans;
};

TEST_F(DrawTest, ASquareFillsAllButItsRightColumnAndBottomRow) {
  Rebuild();
  // Border and fill have the same index, so the width of 1 passed below adds no outline and the
  // bare fill stays visible.
  const ColorSet fill(1, 1, ColorSet::kFilled);
  const PolygonPoint open[] = {P(0, 0), P(9, 0), P(9, 9), P(0, 9)};
  // The first point is repeated at the end. An open list is closed by Polygon itself, so both
  // forms must give the same 9 x 9 pixels.
  const PolygonPoint closed[] = {P(0, 0), P(9, 0), P(9, 9), P(0, 9), P(0, 0)};
  Pass([&] { screen_.Polygon(root_, open, 4, &fill, 1); });
  const std::string expected = Art(R"(
#########..
#########..
#########..
#########..
#########..
#########..
#########..
#########..
#########..
...........
...........
)");
  EXPECT_EQ(Pic(SetRect(0, 0, 10, 10)), expected);
  screen_.Clear();
  Pass([&] { screen_.Polygon(root_, closed, 5, &fill, 1); });
  EXPECT_EQ(Pic(SetRect(0, 0, 10, 10)), expected);
}

TEST_F(DrawTest, AnEdgeStepsToTheCeilingOfItsSlope) {
  Rebuild();
  const ColorSet fill(1, 1, ColorSet::kFilled);
  // The left edge goes 3 columns in 4 rows, 0.75 a row: 0, 0.75, 1.5 and 2.25 round up to start
  // columns 0, 1, 2 and 3. The right edge at 10 is left out, so each row ends at column 9, and row
  // 4 stays empty.
  const PolygonPoint points[] = {P(0, 0), P(10, 0), P(10, 4), P(3, 4)};
  Pass([&] { screen_.Polygon(root_, points, 4, &fill, 0); });
  EXPECT_EQ(Pic(SetRect(0, 0, 10, 4)), Art(R"(
##########.
.#########.
..########.
...#######.
...........
)"));
}

TEST_F(DrawTest, OutlinesGoOverTheFillOnlyInAnotherColour) {
  Rebuild();
  const PolygonPoint square[] = {P(0, 0), P(9, 0), P(9, 9), P(0, 9)};
  // All three points are on row 5. Top and bottom are the same row, and the bottom row is never
  // filled.
  const PolygonPoint flat[] = {P(20, 5), P(30, 5), P(40, 5)};
  const ColorSet twoColours(1, 2, ColorSet::kFilled), oneColour(1, 1, ColorSet::kFilled);
  Pass([&] {
    screen_.Polygon(root_, square, 4, &twoColours, 1);
    screen_.Polygon(root_, flat, 3, &oneColour, 0);  // no rows: nothing
  });
  EXPECT_EQ(Pic(SetRect(0, 0, 9, 9)), Art(R"(
##########
#aaaaaaaa#
#aaaaaaaa#
#aaaaaaaa#
#aaaaaaaa#
#aaaaaaaa#
#aaaaaaaa#
#aaaaaaaa#
#aaaaaaaa#
##########
)"));
  // The outline has 36 pixels and leaves 64 of the fill showing. It also covers the right column
  // and bottom row that the fill leaves out.
  EXPECT_EQ(CountInk(screen_), 100);
  screen_.Clear();
  const PolygonPoint outer[] = {P(0, 0), P(9, 0), P(9, 9), P(0, 9)};
  Pass([&] { screen_.Polygon(root_, outer, 4, &oneColour, 1); });
  // In one colour the outline is skipped even with width 1, so only the 9 x 9 fill remains.
  EXPECT_EQ(CountInk(screen_), 81);
}

TEST(PolygonScanFill, SpansLeftOfTheClipAreHandedOverEmpty) {
  SpanRecorder screen;
  const Rect clip = SetRect(50, 0, 100, 20);
  const PolygonPoint square[] = {P(0, 0), P(9, 0), P(9, 9), P(0, 9), P(0, 0)};
  // Called directly, with no widget or pass. The points are closed by hand here, since this call
  // takes the place of Polygon.
  screen.PolygonScanFill(&clip, square, 5, 1);
  ASSERT_EQ(screen.spans.size(), 9u);
  // The square ends at column 9 and the clip begins at 50. Each of the 9 rows still yields a span,
  // with its start beyond its end, so a HorizontalLineRaw override must accept x1 > x2 and draw
  // nothing for it.
  for (const auto& s : screen.spans) EXPECT_GT(s.x1, s.x2) << s.y;
  EXPECT_EQ(CountInk(screen), 0);
}

TEST_F(DrawTest, AFullScreenPolygonFillsEveryVisiblePixelOnce) {
  Rebuild();
  const ColorSet invert(1, 1, ColorSet::kFilled);
  // Corners beyond the screen: every row and column of it lies inside.
  const PolygonPoint big[] = {P(-10, -10), P(200, -10), P(200, 300), P(-10, 300)};
  Pass([&] { screen_.Polygon(root_, big, 4, &invert, 0); });
  // The right column and bottom row that a fill leaves out are at 200 and 300 here, off the
  // screen, so column 159 and row 239 are filled too.
  EXPECT_EQ(CountInk(screen_), 160 * 240);
}

}  // namespace
