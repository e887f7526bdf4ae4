// View changes from pixel input: scrolling, zoom by factor and Zoom Box.
#include <gtest/gtest.h>

#include "backup/apps/graph/tests/graph_view_fixture.h"

namespace {

using graphtest::D;
using ViewChanges = graphtest::GraphViewTest;

TEST_F(ViewChanges, ScrollFactorAndBox) {
  Store(1, "x");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  // A pixel is 0.1 wide here, so 12 columns move both x limits by 1.2: -7.7 to -6.5 and 7.7 to
  // 8.9.
  ASSERT_EQ(view->ScrollView(12, 0, true), 0);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -6.5);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMax)), 8.9);
  ASSERT_EQ(view->ScrollView(-12, 10, false), 0);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -7.7);
  EXPECT_DOUBLE_EQ(D(GetView(kViewYMin)), -2.8);
  ViewWindowRecord previous{};
  // Fills only the record: the zoom below still starts from the scrolled view, x centre 0 and y
  // centre 1, whose half sizes 7.7 and 3.8 become 3.85 and 7.6.
  ASSERT_EQ(GraphRestorePreviousView(previous), 0);
  EXPECT_DOUBLE_EQ(D(previous.v[kViewXMin]), -6.5);

  ASSERT_EQ(view->ZoomFactor(graphtest::Real("0.5"), graphtest::Real("2")), 0);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -3.85);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMax)), 3.85);
  EXPECT_DOUBLE_EQ(D(GetView(kViewYMax)), 1 + 7.6);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXDot)), 0.05);

  // A box of one column changes nothing.
  EXPECT_EQ(view->ZoomBox(40, 10, 40, 60), 0);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -3.85);
  SetView(kViewXMin, "-7.7");
  SetView(kViewXMax, "7.7");
  SetView(kViewYMin, "-3.8");
  SetView(kViewYMax, "3.8");
  // With 0.1 per pixel, column 78 and row 38 lie at 0, so columns 68 and 88 are x = -1 and 1, and
  // rows 48 and 28 are y = -1 and 1.
  ASSERT_EQ(view->ZoomBox(88, 28, 68, 48), 0);  // corners in either order
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -1);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMax)), 1);
  EXPECT_DOUBLE_EQ(D(GetView(kViewYMin)), -1);
  EXPECT_DOUBLE_EQ(D(GetView(kViewYMax)), 1);
}

}  // namespace
