// Ellipses and arcs.
#include <cmath>
#include <memory>

#include "backup/widgets/draw/tests/draw_fixture.h"

namespace {

using drawtest::CountInk;
using drawtest::DrawTest;
using drawtest::SetRect;

// Angle of a pixel seen from the centre, counter-clockwise on the screen,
// in [0, 360).
double AngleOf(int x, int y, int cx, int cy) {
  // Rows grow downwards on the screen, so cy - y turns up into positive. atan2 gives -180 to 180
  // degrees, and the next line lifts the negative half: pixel (80, 150) seen from (80, 120) gives
  // -90, returned as 270.
  double a = std::atan2(static_cast<double>(cy - y), static_cast<double>(x - cx)) * 180.0 / M_PI;
  return a < 0 ? a + 360 : a;
}

TEST_F(DrawTest, SmallEllipsesDrawNothingAndAThinOneTouchesItsBox) {
  Rebuild();
  const ColorSet ink(1, 0, 0);
  // The edges are inclusive, so this box is 31 x 4 pixels: wide enough, but too low for any
  // ellipse to be drawn.
  Pass([&] { screen_.Ellipse(root_, SetRect(0, 0, 30, 3), ink, 1, 0); });
  EXPECT_EQ(CountInk(screen_), 0);
  const Rect box = SetRect(10, 10, 30, 20);  // 21 x 11
  Pass([&] { screen_.Ellipse(root_, box, ink, 1, 0); });
  EXPECT_EQ(screen_.At(20, 10), 1);
  EXPECT_EQ(screen_.At(20, 20), 1);
  EXPECT_EQ(screen_.At(10, 15), 1);
  EXPECT_EQ(screen_.At(30, 15), 1);
  EXPECT_EQ(screen_.At(20, 15), 0);
  // The scan runs past the box on every side, so a stray pixel near it fails the containment check
  // below.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (screen_.At(x, y) == 0) continue;
      EXPECT_TRUE(box.ContainsXY(x, y)) << x << "," << y;
      // Symmetric about both axes of the box.
      EXPECT_EQ(screen_.At(40 - x, y), 1) << x << "," << y;
      // Opposite edges add up to the mirror constants: 10 + 30 = 40 for columns and 10 + 20 = 30
      // for rows. Column 12 pairs with 28, row 11 with 19.
      EXPECT_EQ(screen_.At(x, 30 - y), 1) << x << "," << y;
    }
  }
}

TEST_F(DrawTest, AThickBorderCoversTheRowsWhereTheInsideHasNoSpan) {
  Rebuild();
  const ColorSet colours(1, 2, ColorSet::kFilled);
  Pass([&] { screen_.Ellipse(root_, SetRect(0, 0, 29, 29), colours, 11, 0); });
  // The inner box (11..18) has its ellipse on rows 11 to 17; row 18 is
  // all border.
  bool fillOn14 = false;
  // Index 2 is the fill colour and 1 the border. Row 18 may hold no fill at all, while row 14 must
  // show some, or the test would also pass with the inside left out.
  for (int x = 0; x < 30; ++x) {
    EXPECT_NE(screen_.At(x, 18), 2) << x;
    fillOn14 = fillOn14 || screen_.At(x, 14) == 2;
  }
  EXPECT_TRUE(fillOn14);
  EXPECT_EQ(screen_.At(0, 14), 1);
  EXPECT_EQ(screen_.At(14, 14), 2);
}

TEST_F(DrawTest, LargeEllipsesKeepTheirShape) {
  Rebuild();
  // A circle of radius 1999 whose top touches row 100 at column 79.
  const Rect box = SetRect(79 - 2000, 100, 79 + 2000, 100 + 3999);
  // The box runs from column -1921 to 2079 and down to row 4099, so the screen shows just the cap
  // of the circle and nearly all of the shape is clipped away.
  const ColorSet ink(1, 0, 0), filled(1, 1, ColorSet::kFilled);
  Pass([&] { screen_.Ellipse(root_, box, ink, 1, 0); });
  EXPECT_EQ(screen_.At(79, 100), 1);
  for (int x = 0; x < 160; ++x) EXPECT_EQ(screen_.At(x, 99), 0) << x;
  screen_.Clear();
  Pass([&] { screen_.Ellipse(root_, box, filled, 0, 0); });
  // Row 101 spans the heights 1997.5 to 1998.5 above the centre: a chord
  // of about 2 x 77.
  int row101 = 0;
  // Border and fill are both index 1, so adding up the pixel values counts the drawn pixels.
  for (int x = 0; x < 160; ++x) row101 += screen_.At(x, 101);
  EXPECT_NEAR(row101, 155, 4);
  // Row 239 lies about 1860 above the centre, where the half chord is about 730 columns, so the
  // fill must reach both screen edges.
  for (int x = 0; x < 160; ++x) EXPECT_EQ(screen_.At(x, 239), 1) << x;
}

TEST_F(DrawTest, EllipsesAndArcsDrawOnlyForVisibleWidgetsInsideAPass) {
  Widget* hidden = Control(SetRect(0, 0, 159, 239), root_);
  // Only the visible bit is cleared. The widget stays linked with a full-screen clip, so its
  // visibility is the one thing that can stop the drawing.
  hidden->status = static_cast<std::uint16_t>(hidden->status & ~gui_status::kVisible);
  Rebuild();
  const ColorSet ink(1, 0, 0);
  const Rect box = SetRect(10, 10, 50, 40);
  // No pass open.
  screen_.Ellipse(root_, box, ink, 1, 0);
  screen_.Arc(root_, 80, 80, 20, 0, 90, &ink, 0, 0);
  // A hidden widget inside a pass.
  Pass([&] {
    screen_.Ellipse(hidden, box, ink, 1, 0);
    screen_.Arc(hidden, 80, 80, 20, 0, 90, &ink, 0, 0);
  });
  // Outside the invalid area.
  const Rect corner = SetRect(150, 230, 159, 239);
  // The pass before this has closed and reset the invalidation count, so this rect replaces the
  // full-screen area instead of widening it. The box ends at (50, 40) and the arc near (100, 100),
  // both well clear of the corner.
  screen_.Invalidate(&corner);
  screen_.BeginDraw(root_);
  screen_.Ellipse(root_, box, ink, 1, 0);
  screen_.Arc(root_, 80, 80, 20, 0, 90, &ink, 2, 0);
  screen_.EndDraw();
  EXPECT_EQ(CountInk(screen_), 0);
  // The same calls with nothing in their way must leave ink; otherwise the zero count above would
  // prove nothing.
  Pass([&] {
    screen_.Ellipse(root_, box, ink, 1, 0);
    screen_.Arc(root_, 80, 80, 20, 0, 90, &ink, 0, 0);
  });
  EXPECT_GT(CountInk(screen_), 0);
}

// The thin arc's pixels, as a screen.
std::unique_ptr<CalcScreen> ArcPixels(float start, float end, int width = 0, std::uint8_t flags = 0) {
  // ArcInClip is called on a fresh screen with no widget, pass or invalid area. The clip passed in
  // is its one limit here, so these tests see the arc's shape alone.
  auto screen = std::make_unique<CalcScreen>();
  const Rect clip = SetRect(0, 0, 159, 239);
  const ColorSet colours(1, 2, flags);
  // Arc() normalises the angles; ArcInClip takes them as they come.
  float s = start, e = end;
  // The angles are exchanged only when the start is not negative and the end is. 0 to -90 becomes
  // -90 to 0, then 270 to 0; -45 to 45 keeps its order and becomes 315 to 45.
  if (s >= 0 && e < 0) std::swap(s, e);
  // fmod keeps the sign of its first argument, so 360 is added and the remainder taken again to
  // land in [0, 360): -330 gives 30, and 420 gives 60.
  s = std::fmod(std::fmod(s, 360.0f) + 360.0f, 360.0f);
  e = std::fmod(std::fmod(e, 360.0f) + 360.0f, 360.0f);
  screen->ArcInClip(80, 120, 30, s, e, &colours, width, &clip, 0);
  return screen;
}

TEST_F(DrawTest, ArcAnglesAreExchangedAndNormalised) {
  Rebuild();
  const ColorSet ink(1, 0, 0);
  struct Row {
    float start, end, sameStart, sameEnd;
  };
  // Each row pairs raw angles with an equal arc. 30 to -30 is exchanged first and then becomes 330
  // to 30; -330 to 420 is not exchanged, as its start is negative, and becomes 30 to 60.
  const Row rows[] = {{0, -90, -90, 0}, {0, -90, 270, 0}, {30, -30, 330, 30}, {-330, 420, 30, 60}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.start << " to " << row.end);
    screen_.Clear();
    Pass([&] { screen_.Arc(root_, 80, 120, 30, row.start, row.end, &ink, 0, 0); });
    const auto first = screen_.Pixels();
    screen_.Clear();
    Pass([&] { screen_.Arc(root_, 80, 120, 30, row.sameStart, row.sameEnd, &ink, 0, 0); });
    EXPECT_EQ(screen_.Pixels(), first);
    // Two empty screens would compare equal too, so the arc must also have left some ink.
    EXPECT_GT(CountInk(screen_), 10);
  }
}

TEST(Arc, AnArcAcrossTwoOctantsStaysBetweenItsAngles) {
  // 30 to 60 crosses the octant border at 45 degrees, so two partly drawn octants have to meet
  // there.
  const auto shown = ArcPixels(30, 60);
  const CalcScreen& screen = *shown;
  int drawn = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 160; ++x) {
      if (screen.At(x, y) == 0) continue;
      ++drawn;
      // One pixel at radius 30 is about 1.9 degrees wide, hence the slack of two degrees at each
      // end.
      const double a = AngleOf(x, y, 80, 120);
      EXPECT_GE(a, 28) << x << "," << y;
      EXPECT_LE(a, 62) << x << "," << y;
    }
  }
  // About a twelfth of the circumference.
  EXPECT_NEAR(drawn, 2 * 3.14159 * 30 / 12, 5);
}

TEST(Arc, AStartAfterTheEndInOneOctantDrawsEverythingElse) {
  // Both angles lie in the first octant with the start behind the end, so the arc runs
  // counter-clockwise from 40 through 0 to 10: 330 degrees, leaving a gap of 30.
  const auto shown = ArcPixels(40, 10);
  // The end is 359.9 because ArcPixels would reduce 360 to 0, the same angle as the start.
  const auto whole = ArcPixels(0, 359.9f);
  const CalcScreen& screen = *shown;
  const CalcScreen& full = *whole;
  int drawn = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 160; ++x) {
      if (screen.At(x, y) == 0) continue;
      ++drawn;
      const double a = AngleOf(x, y, 80, 120);
      EXPECT_FALSE(a > 12 && a < 38) << x << "," << y << " at " << a;
    }
  }
  EXPECT_EQ(screen.At(110, 120), 1);  // 0 degrees
  EXPECT_EQ(screen.At(80, 90), 1);    // 90
  EXPECT_EQ(screen.At(50, 120), 1);   // 180
  EXPECT_EQ(screen.At(80, 150), 1);   // 270
  EXPECT_NEAR(drawn, CountInk(full) * 330 / 360, 6);
}

TEST(Arc, APieSliceStaysInItsQuadrantWithItsInsideFilled) {
  const auto shown = ArcPixels(0, 90, 3, ColorSet::kFilled);
  const CalcScreen& screen = *shown;
  int fill = 0, border = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 160; ++x) {
      const std::uint8_t p = screen.At(x, y);
      if (p == 0) continue;
      EXPECT_GE(x, 80) << x << "," << y;
      EXPECT_LE(y, 120) << x << "," << y;
      (p == 2 ? fill : border) += 1;
    }
  }
  EXPECT_EQ(screen.At(90, 110), 2);
  EXPECT_EQ(screen.At(109, 120), 1);  // on the outer ring at 0 degrees
  // A quarter disc of radius 30 has about 707 pixels. A ring 3 wide takes about 134 of them and
  // leaves about 573 inside, so both limits allow for rounding.
  EXPECT_GT(fill, 400);
  EXPECT_GT(border, 100);
}

}  // namespace
