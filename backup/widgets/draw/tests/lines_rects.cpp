// Pixels, lines, rectangles and frames.
#include "backup/widgets/draw/tests/draw_fixture.h"

namespace {

using drawtest::Art;
using drawtest::CountInk;
using drawtest::DrawTest;
using drawtest::SetRect;

// Index 1 without the filled flag: Rectangle draws just its border with this set.
const ColorSet kInk(1, 0, 0);

TEST_F(DrawTest, PixelsOnlyInsideTheClipTheInvalidAreaAndTheList) {
  Window(SetRect(0, 0, 9, 9));  // covers the root's corner
  Widget* control = Control(SetRect(20, 20, 29, 29), root_);
  Rebuild();
  const Rect invalid = SetRect(0, 0, 25, 25);
  // No pass is opened in this test. PutPixel is expected to draw as soon as the area is invalid,
  // whereas Rectangle and Ellipse also need BeginDraw.
  screen_.Invalidate(&invalid);
  screen_.PutPixel(control, 21, 21, 1, 0);  // drawn
  screen_.PutPixel(control, 26, 21, 1, 0);  // outside the invalid area
  screen_.PutPixel(control, 19, 21, 1, 0);  // outside the control's clip
  // The window's square is taken out of the root's clip list, so (5, 5) lies in none of the root's
  // rectangles although it is inside the root's bounds and the invalid area.
  screen_.PutPixel(root_, 5, 5, 1, 0);      // under the window
  EXPECT_EQ(CountInk(screen_), 1);
  EXPECT_EQ(screen_.GetPixel(control, 21, 21), 1);
  EXPECT_EQ(screen_.GetPixel(control, 19, 21), 0);
}

TEST_F(DrawTest, WideStraightLinesGrowDownwardsOrRightwards) {
  Rebuild();
  Pass([&] {
    screen_.Line(root_, 0, 0, 20, 0, &kInk, 0, 0);  // width 0: nothing
    // Both lines are given from their far end, right to left here and bottom to top below. The
    // side on which they grow must not depend on the order of the end points.
    screen_.Line(root_, 10, 5, 2, 5, &kInk, 3, 0);
    screen_.Line(root_, 30, 9, 30, 4, &kInk, 2, 0);
  });
  EXPECT_EQ(Pic(SetRect(1, 4, 11, 8)), Art(R"(
...........
.#########.
.#########.
.#########.
...........
)"));
  EXPECT_EQ(Pic(SetRect(29, 3, 32, 10)), Art(R"(
....
.##.
.##.
.##.
.##.
.##.
.##.
....
)"));
  // 9 columns by 3 rows, plus 2 columns by 6 rows. Nothing is left over for the line of width 0.
  EXPECT_EQ(CountInk(screen_), 27 + 12);
}

TEST_F(DrawTest, SlantedLinesAreNotWidenedForClippingAndHiddenWidgetsDrawNothing) {
  Widget* hidden = Control(SetRect(0, 0, 159, 239), root_);
  hidden->status = static_cast<std::uint16_t>(hidden->status & ~gui_status::kVisible);
  Rebuild();
  Pass([&] {
    screen_.Line(root_, 10, 10, 20, 15, &kInk, 2, 0);
    screen_.Line(hidden, 0, 100, 50, 120, &kInk, 1, 0);
  });
  EXPECT_EQ(screen_.At(10, 10), 1);
  EXPECT_EQ(screen_.At(10, 11), 1);  // the width, inside the end points' box
  EXPECT_EQ(screen_.At(20, 15), 1);
  EXPECT_EQ(screen_.At(20, 16), 0);  // pushed out of the box by the width
  // The hidden widget's line would cross column 25 at about row 110. Checking all its rows avoids
  // relying on the exact rounding.
  for (int y = 100; y <= 120; ++y) EXPECT_EQ(screen_.At(25, y), 0);
  // A two-pixel bar as the caret draws it: both columns, every row.
  screen_.Clear();
  Pass([&] { screen_.Line(root_, 40, 10, 41, 20, &kInk, 2, 0); });
  // The end points' box is 2 columns by 11 rows, and the line fills it exactly.
  EXPECT_EQ(CountInk(screen_), 22);
  for (int y = 10; y <= 20; ++y) EXPECT_TRUE(screen_.At(40, y) == 1 && screen_.At(41, y) == 1) << y;
}

TEST_F(DrawTest, ThickBordersFillOnlyWhenAsked) {
  Rebuild();
  // The first index is the border's and the second the inside's, shown as 'a' in the pictures. The
  // two sets differ only in the flag, so a fill in the second box could not be blamed on its
  // colours.
  const ColorSet filled(1, 2, ColorSet::kFilled), open(1, 2, 0);
  const Rect a = SetRect(0, 0, 9, 9), b = SetRect(20, 0, 29, 9);
  Pass([&] {
    screen_.Rectangle(root_, &a, &filled, 3, 0);
    screen_.Rectangle(root_, &b, &open, 3, 0);
  });
  EXPECT_EQ(Pic(SetRect(0, 0, 9, 9)), Art(R"(
##########
##########
##########
###aaaa###
###aaaa###
###aaaa###
###aaaa###
##########
##########
##########
)"));
  EXPECT_EQ(Pic(SetRect(23, 3, 26, 6)), "....\n....\n....\n....\n");
  // Column 22 is the third and innermost column of the left border, so the open box still has its
  // full thickness.
  EXPECT_EQ(screen_.At(22, 5), 1);
}

TEST_F(DrawTest, ABorderSplitByAWindowIsDrawnOnceAndNeverUnderTheWindow) {
  // The window takes the lower right part of the frame below and leaves the root with several
  // rectangles. The frame is therefore drawn piece by piece, and its edges must neither repeat nor
  // go missing where the pieces meet.
  Window(SetRect(5, 5, 14, 14));
  Rebuild();
  const Rect frame = SetRect(0, 0, 9, 9);
  // Mode 2 inverts: a pixel drawn twice would come back white.
  Pass([&] { screen_.Rectangle(root_, &frame, &kInk, 1, 2); });
  EXPECT_EQ(Pic(SetRect(0, 0, 14, 11)), Art(R"(
##########.....
#........#.....
#........#.....
#........#.....
#........#.....
#..............
#..............
#..............
#..............
#####..........
...............
...............
)"));
}

TEST_F(DrawTest, InvertingModesAndFramesUndoThemselves) {
  Rebuild();
  // Seven scattered pixels, from (0, 0) to (18, 9). (6, 3) lies on the right edge of the frame, so
  // inverting also has to turn a set pixel off and on again.
  for (int x = 0; x < 20; x += 3) screen_.Set(x, x / 2, 1);
  const auto before = screen_.Pixels();
  const Rect frame = SetRect(2, 2, 6, 5);
  Pass([&] { screen_.InvertFrame(root_, &frame); });
  screen_.Clear();
  Pass([&] { screen_.InvertFrame(root_, &frame); });
  // Corners are inverted twice and keep their colour.
  EXPECT_EQ(Pic(SetRect(1, 1, 7, 6)), Art(R"(
.......
..###..
.#...#.
.#...#.
..###..
.......
)"));
  screen_.Clear();
  // Clear has wiped the pattern, so the same pixels are set again to match the copy in before.
  for (int x = 0; x < 20; x += 3) screen_.Set(x, x / 2, 1);
  const ColorSet filled(1, 1, ColorSet::kFilled);
  const Rect box = SetRect(0, 0, 12, 7);
  // Each round lays the same three shapes over one another, and the second round has to cancel the
  // first, overlaps included. Mode 3 starts from the pixels that mode 2 has restored.
  for (const std::uint8_t mode : {2, 3}) {
    for (int twice = 0; twice < 2; ++twice) {
      Pass([&] {
        screen_.InvertFrame(root_, &frame);
        screen_.Rectangle(root_, &box, &filled, 1, mode);
        screen_.Line(root_, 0, 0, 15, 9, &kInk, 1, mode);
      });
    }
    // int{mode} makes the message show a number; a std::uint8_t would be printed as a character.
    EXPECT_EQ(screen_.Pixels(), before) << "mode " << int{mode};
  }
}

TEST_F(DrawTest, PatternedLinesTakeTheirBitsFromBothEnds) {
  Rebuild();
  const ColorSet ink(1, 0, 0);
  Pass([&] { screen_.PatternLine(root_, 0, 0, 9, 0, &ink, 1, 0xFFFFFFFFu, 0); });
  EXPECT_EQ(Pic(SetRect(0, 0, 10, 0)), "##########.\n");
  screen_.Clear();
  // One bit: the two ends, then the pattern comes round again after 32
  // steps from each end.
  Pass([&] { screen_.PatternLine(root_, 99, 3, 0, 3, &ink, 1, 0x80000000u, 0); });
  std::vector<int> drawn;
  for (int x = 0; x < 160; ++x) {
    if (screen_.At(x, 3) != 0) drawn.push_back(x);
  }
  // The line has 100 pixels, and each end supplies the pattern for its own half of 50. Steps 0 and
  // 32 fall inside a half and step 64 does not: 0 and 32 from the left, 99 and 67 from the right.
  EXPECT_EQ(drawn, (std::vector<int>{0, 32, 67, 99}));
  EXPECT_EQ(CountInk(screen_), 4);
}

}  // namespace
