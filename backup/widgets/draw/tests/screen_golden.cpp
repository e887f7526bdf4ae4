// The primitives together on one screen, against a reviewed golden PNG:
// overlapping windows, frames, lines, a patterned line, text, a polygon,
// circles, an ellipse, arcs and bitmaps.
#include "backup/widgets/draw/tests/draw_fixture.h"
#include "testing/screen_golden.h"

namespace {

using drawtest::DrawTest;
using drawtest::SetRect;

PolygonPoint Point(int x, int y) { return PolygonPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; }

// The image holds palette indices, one byte a pixel, and not colours. assign copies them, so later
// drawing on the screen does not alter the image.
testsupport::PaletteImage ImageOf(const CalcScreen& screen) {
  testsupport::PaletteImage image;
  image.width = CalcScreen::kWidth;
  image.height = CalcScreen::kHeight;
  image.pixels.assign(screen.Pixels().begin(), screen.Pixels().end());
  return image;
}

TEST_F(DrawTest, PrimitivesSamplerMatchesItsGolden) {
  Widget* back = Window(SetRect(4, 4, 103, 103));
  Widget* front = Window(SetRect(54, 54, 153, 153));
  // The front window is in front: link order puts it first.
  root_->firstChild = front;
  // Make has linked back first and front behind it. The sibling links are turned round in both
  // directions, along with the root's firstChild, and this has to happen before Rebuild, which
  // works out the clip lists from that order.
  front->next = back;
  back->next = nullptr;
  back->previous = front;
  front->previous = nullptr;
  Rebuild();
  // bordered fills with index 0, so a shape drawn with it blanks what lies inside its border.
  const ColorSet ink(1, 0, 0), black(1, 1, ColorSet::kFilled), bordered(1, 0, ColorSet::kFilled),
      grey(1, 128, ColorSet::kFilled);
  static const std::uint8_t arrowPixels[] = {255, 255, 255, 1, 255, 255, 255, 255, 255, 1, 1, 1, 255, 255,
                                             255, 1,   1,   1, 1,   1,   255, 1,   1,   1, 1, 1, 1,   1};
  GuiBitmap arrow;
  arrow.flags = GuiBitmap::kTransparent;
  arrow.width = 7;
  arrow.height = 4;
  // The bitmap keeps only the pointer, so the array has to live until the drawing below is done.
  arrow.pixels = arrowPixels;
  static const std::uint8_t checker[] = {0, 1, 0, 1, 1, 0, 1, 0};
  GuiBitmap track;
  track.width = 4;
  track.height = 2;
  track.pixels = checker;
  Pass([&] {
    // Each window fills its whole bounds: only what it shows is painted.
    screen_.Rectangle(back, &back->bounds, &bordered, 1, 0);
    // The windows share columns and rows 54 to 103. Their clip lists keep them apart there, not
    // the order of these two calls.
    screen_.Rectangle(front, &front->bounds, &bordered, 2, 0);
    screen_.Line(back, 8, 8, 99, 50, &ink, 1, 0);
    screen_.Line(back, 8, 20, 99, 20, &ink, 3, 0);
    screen_.PatternLine(back, 8, 30, 99, 99, &ink, 1, 0xF0F0F0F0u, 0);
    // The points are not repeated at the end, and the edges cross one another, so the golden also
    // covers a fill with several edges on a row.
    const PolygonPoint star[] = {Point(20, 60), Point(30, 95), Point(45, 70), Point(10, 70), Point(40, 95)};
    screen_.Polygon(back, star, 5, &grey, 1);
    screen_.Circle(front, 100, 100, 30, &ink, 2, 0);
    screen_.Circle(front, 100, 100, 12, &bordered, 3, 0);
    screen_.Circle(back, 80, 80, 6, &black, 0, 0);
    screen_.Ellipse(front, SetRect(60, 125, 148, 148), bordered, 2, 0);
    screen_.Arc(front, 120, 75, 15, 20, 160, &ink, 0, 0);
    // With a width and the filled flag this is a pie slice, unlike the thin arc above.
    screen_.Arc(front, 80, 75, 14, 200, 320, &grey, 2, 0);
    screen_.DrawBitmap(front, GuiPoint{130, 60}, &arrow, false, 0);
    // The strip is 156 x 16 pixels, exactly 39 by 8 tiles of 4 x 2, and lies below both windows,
    // where the root is visible.
    screen_.TileBitmap(root_, SetRect(2, 160, 157, 175), &track);
    screen_.Circle(root_, 30, 205, 25, &grey, 1, 0);
    screen_.Ellipse(root_, SetRect(70, 185, 155, 230), ink, 1, 0);
    // A negative start with a positive end is not exchanged; the arc runs from 315 through 0 to
    // 45.
    screen_.Arc(root_, 110, 207, 18, -45, 45, &black, 1, 0);
  });
  EXPECT_TRUE(testsupport::MatchesGolden(ImageOf(screen_), ROMWRIGHT_SOURCE_DIR "/backup/widgets/draw/tests/golden/primitives.png",
                                         "primitives"));
}

}  // namespace
