/*
 * Checks the integer geometry used to lay out boxes: measuring, stacking, lining up and moving
 * them. A list holds pointers to the test's own boxes, so a placing call moves those locals and
 * returns the box around them. A group is a box itself and carries its members along when it is
 * offset. The last two tests cover the points, segments and boxes underneath, including points
 * packed into 32 bits.
 */
#include "backup/framework/containers/bounds_list.h"
#include "backup/framework/editor_interface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Failures are reported at these lines and not at the caller, so the values in the message must
// tell which box was wrong.
void ExpectBox(const MathBounds& box, int left, int top, int right, int bottom) {
  EXPECT_EQ(box.left, left);
  EXPECT_EQ(box.top, top);
  EXPECT_EQ(box.right, right);
  EXPECT_EQ(box.bottom, bottom);
}

TEST(BoundsList, MeasuresPickTheFirstOnTies) {
  MathBounds a(0, 0, 10, 5), b(0, 0, 10, 9), c(0, 0, 4, 9);
  BoundsList list;
  list.Append(&a);
  list.Append(&b);
  list.Append(&c);
  std::int16_t value = 0;
  // Boxes 0 and 1 tie at width 10, boxes 1 and 2 at height 9; the lower index wins both times.
  EXPECT_EQ(list.WidestIndex(&value), 0);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(list.TallestIndex(&value), 1);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(list.TotalWidth(), 24);
}

TEST(BoundsList, StackColumnCentresAndStacks) {
  MathBounds wide(20, 30, 28, 34), narrow(0, 0, 5, 3);
  BoundsList list;
  list.Append(&wide);
  list.Append(&narrow);
  // Alignment 2 centres each box in the widest width, 8. The second box starts at y = 54, where
  // the first one ends, with no gap.
  const MathBounds column = list.StackColumn({100, 50}, 2, true);
  ExpectBox(wide, 100, 50, 108, 54);
  ExpectBox(narrow, 101, 54, 106, 57);  // (8 - 5) / 2 = 1
  ExpectBox(column, 100, 50, 108, 57);

  // Without the stack flag the boxes only move sideways.
  MathBounds first(3, 7, 9, 9), second(0, 40, 2, 44);
  BoundsList sideways;
  sideways.Append(&first);
  sideways.Append(&second);
  // Alignment 1 puts right edges together: 10 + 6 - 2 = 14 for the second box. Both keep their own
  // top, so the origin's y plays no part.
  sideways.StackColumn({10, 0}, 1, false);
  ExpectBox(first, 10, 7, 16, 9);
  ExpectBox(second, 14, 40, 16, 44);  // right aligned in width 6
}

TEST(BoundsList, PlaceRowAlignsOnTheTallest) {
  MathBounds tall(0, 0, 4, 10), low(0, 0, 6, 4);
  BoundsList list;
  list.Append(&tall);
  list.Append(&low);
  // The row is as high as its tallest box, 10, so the low one gets top 5 + 10 - 4 = 11.
  const MathBounds row = list.PlaceRow({5, 5}, 4, true);
  ExpectBox(tall, 5, 5, 9, 15);
  ExpectBox(low, 9, 11, 15, 15);  // bottom aligned
  ExpectBox(row, 5, 5, 15, 15);
}

TEST(BoundsList, PlaceOnBaselineLinesUpBaselines) {
  // The second argument is the descent, so the ascents are 9 - 2 = 7 and 17 - 8 = 9.
  MathCellBounds x(MathBounds(0, 0, 6, 9), 2), fraction(MathBounds(0, 0, 8, 17), 8);
  BoundsList list;
  list.Append(&x);
  list.Append(&fraction);
  const MathCellBounds line = list.PlaceOnBaseline({0, 0});
  // Largest ascent 9 (fraction) puts both baselines at y = 9.
  EXPECT_EQ(x.bottom - x.Descent(), 9);
  EXPECT_EQ(fraction.bottom - fraction.Descent(), 9);
  // Height is the largest ascent plus the largest descent, 9 + 8 = 17; width is 6 + 8 = 14.
  ExpectBox(line, 0, 0, 14, 17);
  EXPECT_EQ(line.Descent(), 8);
}

TEST(BoundsGroup, MovesItsBoxesAsOne) {
  MathBounds a(0, 0, 4, 4), b(10, -2, 12, 3);
  BoundsList list;
  list.Append(&a);
  list.Append(&b);
  BoundsGroup group(&list);
  // The union of both boxes: the top comes from b, the bottom from a.
  ExpectBox(group, 0, -2, 12, 4);
  group.Offset(5, 1);
  ExpectBox(group, 5, -1, 17, 5);
  ExpectBox(a, 5, 1, 9, 5);
  ExpectBox(b, 15, -1, 17, 4);

  BoundsList empty;
  BoundsGroup none(&empty);
  ExpectBox(none, 0, 0, 0, 0);
  // A group without boxes starts as a zero box and can still be moved.
  none.Offset(3, 3);
  ExpectBox(none, 3, 3, 3, 3);
}

}  // namespace

namespace {

TEST(MathGeometry, PointsSegmentsAndBoxes) {
  // Halves are dropped: 3 / 2 gives 1 and 5 / 2 gives 2.
  EXPECT_EQ(MathPoint::Midpoint(MathPoint{1, 1}, MathPoint{2, 4}), (MathPoint{1, 2}));
  EXPECT_EQ(MathPoint::Make(5, 9).Difference(MathPoint{2, 3}), (MathPoint{3, 6}));
  const MathBounds ordered = MathBounds::FromCorners(MathPoint{5, 9}, MathPoint{2, 3});
  EXPECT_EQ(ordered.left, 2);
  EXPECT_EQ(ordered.top, 3);
  EXPECT_EQ(ordered.right, 5);
  EXPECT_EQ(ordered.bottom, 9);
  const MathBounds box(0, 0, 10, 10);
  // The right and bottom edges belong to the box.
  EXPECT_TRUE(box.Contains(MathPoint{10, 10}));
  EXPECT_TRUE(box.Contains(MathPoint{0, 0}));
  EXPECT_FALSE(box.Contains(MathPoint{11, 5}));
  MathBounds grown(0, 0, 5, 5);
  grown.GrowToInclude(MathBounds(3, -2, 8, 4));
  EXPECT_EQ(grown.left, 0);
  EXPECT_EQ(grown.top, -2);
  EXPECT_EQ(grown.right, 8);
  EXPECT_EQ(grown.bottom, 5);
  grown.Inflate(1);
  EXPECT_EQ(grown.left, -1);
  EXPECT_EQ(grown.bottom, 6);
}

TEST(MathGeometry, PackedPointsOffsetsAndBoxEdges) {
  // x in the low, y in the high 16 bits; negative halves keep their sign.
  const MathPoint p = MathPoint::FromPacked(0xFFFE0003u);
  EXPECT_EQ(p, (MathPoint{3, -2}));
  EXPECT_EQ(p.Packed(), 0xFFFE0003u);
  EXPECT_EQ(MathPointClear(), (MathPoint{0, 0}));
  MathPoint q{10, 20};
  q.Offset(-3, 5);
  EXPECT_EQ(q, (MathPoint{7, 25}));
  // The packed y of -30 must be taken with its sign and leave x alone: 7 + 1 = 8, 25 - 30 = -5.
  q.OffsetBy(MathPoint{1, -30}.Packed());
  EXPECT_EQ(q, (MathPoint{8, -5}));
  q.OffsetY(7);
  EXPECT_EQ(q, (MathPoint{8, 2}));
  // Stored back truncated to 16 bits.
  MathPoint wrap{32767, 0};
  wrap.Offset(1, 0);
  EXPECT_EQ(wrap.x, -32768);

  const MathSegment def;
  EXPECT_EQ(def.top, (MathPoint{0, 0}));
  EXPECT_EQ(def.bottom, (MathPoint{1, 0}));
  // The end points are given bottom first; Top and Bottom still return the smaller and the larger
  // y.
  const MathSegment s = MathSegment::Make(MathPoint{9, 12}, MathPoint{4, 3});
  EXPECT_EQ(s.Top(), 3);
  EXPECT_EQ(s.Bottom(), 12);
  EXPECT_EQ(s.LeftmostX(), 4);

  // The corners are taken as given, unlike FromCorners, so left may end up greater than right.
  const MathBounds unordered = MathBounds::FromTopLeftBottomRight(MathPoint{5, 9}, MathPoint{2, 3});
  EXPECT_EQ(unordered.left, 5);
  EXPECT_EQ(unordered.bottom, 3);
  const MathBounds four = MathBounds::FromCorners(5, 9, 2, 3);
  EXPECT_EQ(four.left, 2);
  EXPECT_EQ(four.top, 3);
  EXPECT_EQ(four.right, 5);
  EXPECT_EQ(four.bottom, 9);
  MathBounds box(0, 0, 10, 10);
  EXPECT_TRUE(box.Contains(MathPoint{10, 10}.Packed()));
  EXPECT_FALSE(box.Contains(MathPoint{11, 5}.Packed()));
  EXPECT_FALSE(box.Contains(MathPoint{5, -1}.Packed()));
  box.ExtendBottom(4);
  EXPECT_EQ(box.bottom, 14);
  box.Clear();
  EXPECT_EQ(box.left | box.top | box.right | box.bottom, 0);
}

}  // namespace
