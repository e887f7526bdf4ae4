#include "backup/widgets/rect.h"

#include <gtest/gtest.h>

TEST(Rect, ContainsPointIncludesEveryEdge) {
  const Rect corner{149, 232, 159, 240};
  struct Row {
    std::int16_t x, y;
    int inside;
  };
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
