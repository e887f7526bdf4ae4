/*
 * Checks rectangle arithmetic on coordinates where all four edges belong to the rectangle, so 0 to
 * 9 is ten pixels wide and right = left - 1 is empty. The tables and single cases sit on the
 * borders where an off-by-one, a wrong rounding or a narrow product would show. Some operations
 * change the rectangle they are called on, so the later checks in a test depend on the earlier
 * ones.
 */
#include "backup/widgets/rect.h"

#include <gtest/gtest.h>

TEST(Rect, ContainsPointIncludesEveryEdge) {
  const Rect corner{149, 232, 159, 240};
  struct Row {
    std::int16_t x, y;
    int inside;
  };
  // Two opposite corners count as inside, and a step of one pixel past each of the four edges is
  // outside.
  const Row rows[] = {{149, 232, 1}, {159, 240, 1}, {150, 235, 1}, {148, 235, 0}, {160, 235, 0},
                      {150, 231, 0}, {150, 241, 0}, {-1, -1, 0},   {10, 10, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.x << "," << row.y);
    EXPECT_EQ(corner.ContainsPoint(RectPoint(row.x, row.y)), row.inside);
  }
  // Coordinates are signed: a point left of and above the origin.
  const Rect around{-5, -5, 5, 5};
  EXPECT_EQ(around.ContainsPoint(RectPoint(-5, -1)), 1);
  EXPECT_EQ(around.ContainsPoint(RectPoint(-6, 0)), 0);
}

namespace {

Rect Make(int l, int t, int r, int b) {
  Rect rect;
  rect.Set(l, t, r, b);
  return rect;
}

}  // namespace

TEST(Rect, SubtractKeepsTheLargerPartOutsideTheOther) {
  struct Row {
    Rect self, other, expected;
    const char* why;
  };
  // With a corner inside, the two candidate strips are compared by area. For the tie, the strip
  // above is 10 * 6 = 60 and the one to the right is 6 * 10 = 60, and the right one is kept.
  const Row rows[] = {
      {Make(0, 0, 9, 9), Make(20, 20, 30, 30), Make(0, 0, 9, 9), "no overlap"},
      {Make(0, 0, 9, 9), Make(-5, 6, 15, 20), Make(0, 0, 9, 5), "full width, keep above"},
      {Make(0, 0, 9, 9), Make(-5, -5, 15, 3), Make(0, 4, 9, 9), "full width, keep below"},
      {Make(0, 0, 9, 9), Make(-5, -5, 15, 15), Make(0, 10, 9, 9), "covered: empty"},
      {Make(0, 0, 9, 9), Make(7, -1, 12, 12), Make(0, 0, 6, 9), "full height, keep left"},
      {Make(0, 0, 9, 9), Make(-3, -1, 2, 12), Make(3, 0, 9, 9), "full height, keep right"},
      {Make(0, 0, 9, 9), Make(5, 2, 20, 20), Make(0, 0, 4, 9), "top-left corner inside: left is larger"},
      {Make(0, 0, 9, 9), Make(2, 6, 20, 20), Make(0, 0, 9, 5), "top-left corner inside: above is larger"},
      {Make(0, 0, 9, 9), Make(-5, 6, 3, 20), Make(4, 0, 9, 9), "top-right corner inside: equal areas keep the right"},
      {Make(0, 0, 9, 9), Make(-5, 7, 3, 20), Make(0, 0, 9, 6), "top-right corner inside: above is larger"},
      {Make(0, 0, 9, 9), Make(6, -5, 20, 2), Make(0, 3, 9, 9), "bottom-left corner inside: below is larger"},
      {Make(0, 0, 9, 9), Make(-5, -5, 7, 1), Make(0, 2, 9, 9), "bottom-right corner: below is larger"},
      // A screen-sized rectangle: the areas compared pass 32767, so a
      // 16-bit product would pick the wrong side.
      {Make(0, 0, 159, 239), Make(150, 100, 200, 300), Make(0, 0, 149, 239), "screen, corner inside"},
      {Make(0, 0, 159, 239), Make(10, 230, 200, 300), Make(0, 0, 159, 229), "screen, above larger"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    Rect r = row.self;
    // Subtract changes r itself and also returns the result, so both are checked.
    const Rect copy = r.Subtract(row.other);
    EXPECT_TRUE(r.Equals(row.expected)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    EXPECT_TRUE(copy.Equals(r));
  }
}

TEST(Rect, ShrinkingStopsAtOnePixelAndCentresRoundDown) {
  Rect pixel = Make(0, 0, 0, 0);
  EXPECT_EQ(pixel.Width(), 1);
  EXPECT_EQ(pixel.Height(), 1);
  const Rect shrunk = pixel.DeflateOne();
  EXPECT_EQ(shrunk.Width(), 1);
  EXPECT_EQ(shrunk.Height(), 1);
  Rect wide = Make(0, 0, 9, 3);
  // The width goes from 10 to 4, but a height of 4 cannot lose 3 on both sides, so it stops at the
  // single row 3.
  EXPECT_TRUE(wide.Deflate(3).Equals(Make(3, 3, 6, 3)));
  // Left plus half the width, rounded down: 0 + 10 / 2 = 5, and below -9 + 9 / 2 = -5.
  EXPECT_TRUE(Make(0, 0, 9, 9).Center() == (GuiPoint{5, 5}));
  EXPECT_TRUE(Make(-9, -9, -1, -1).Center() == (GuiPoint{-5, -5}));
  Rect a = Make(0, 0, 3, 3);
  // Mode 1 moves only horizontally: the centre 15 less half of 4 gives 13. Mode 2 below moves only
  // vertically.
  a.CenterOn(Make(10, 20, 19, 29), 1);
  EXPECT_TRUE(a.Equals(Make(13, 0, 16, 3)));
  a.CenterOnPoint(GuiPoint{0, 0}, 2);
  EXPECT_TRUE(a.Equals(Make(13, -2, 16, 1)));
  Rect i = Make(0, 0, 9, 9);
  EXPECT_TRUE(i.IntersectCopy(Make(5, 5, 20, 20)).Equals(Make(5, 5, 9, 9)));
  EXPECT_TRUE(i.Unite(Make(20, -3, 25, 0)).Equals(Make(0, -3, 25, 9)));
  // Unite has changed i, which now reaches to column 25 and row 9; sharing that one corner pixel
  // is an overlap.
  EXPECT_TRUE(i.Overlaps(Make(25, 9, 30, 30)));
  EXPECT_FALSE(i.Overlaps(Make(26, 9, 30, 30)));
}
