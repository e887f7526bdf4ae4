// Trace on a y=f(x) graph: the start, column steps and the scroll at the
// edge.
#include <gtest/gtest.h>

#include "backup/apps/graph/analysis/graph_trace.h"
#include "backup/apps/graph/tests/graph_view_fixture.h"

namespace {

using graphtest::D;
using Trace = graphtest::GraphViewTest;

TEST_F(Trace, StartsInTheMiddleAndStepsByColumns) {
  Store(1, "x^2-1");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  GraphSolveState s;
  ASSERT_EQ(GraphTraceStartX(*view, s), 0);
  // The window runs from -7.7 to 7.7 in steps of 0.1 over columns 1 to 155, so column 78 is -7.7 +
  // 77 * 0.1 = 0.
  EXPECT_EQ(s.column, 78);
  EXPECT_EQ(D(s.x), 0.0);
  EXPECT_EQ(D(s.y), -1.0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(GraphTraceKeyX(*view, s, kKeyRight), 0);
  EXPECT_DOUBLE_EQ(D(s.x), 0.3);
  EXPECT_DOUBLE_EQ(D(s.y), -0.91);
  BcdReal xc{};
  // Stepping also stores the traced x in the system item, not just in s.
  ASSERT_EQ(McsReadItemBytes("system", "\xE4\x30", 0, 12, xc.bytes), 0);
  EXPECT_DOUBLE_EQ(D(xc), 0.3);
  EXPECT_EQ(GraphTraceKeyX(*view, s, 27), 2);
}

TEST_F(Trace, LeavingTheRightEdgeScrollsEightColumns) {
  Store(1, "x");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  GraphSolveState s;
  ASSERT_EQ(GraphTraceStartX(*view, s), 0);
  while (s.column < 155) ASSERT_EQ(GraphTraceKeyX(*view, s, kKeyRight), 0);
  EXPECT_DOUBLE_EQ(D(s.x), 7.7);
  ASSERT_EQ(GraphTraceKeyX(*view, s, kKeyRight), 0);
  // The step would land on column 156; scrolling by 8 puts it at 148. Both window ends move by 8 *
  // 0.1 = 0.8, and -6.9 + 147 * 0.1 is again 7.8.
  EXPECT_EQ(s.column, 148);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -6.9);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMax)), 8.5);
  EXPECT_DOUBLE_EQ(D(s.x), 7.8);  // one column on from 7.7
}

}  // namespace

namespace {

// Here y is the independent variable: the key changes the row, and x follows as y^2, so 0.1 gives
// 0.01.
TEST_F(Trace, XFunctionsMoveByRows) {
  Store(1, "y^2", kPlotX);
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  GraphSolveState s;
  ASSERT_EQ(GraphTraceStartY(*view, s), 0);
  EXPECT_EQ(s.row, 38);  // the middle row of the short pane: y = 0
  EXPECT_EQ(D(s.x), 0.0);
  ASSERT_EQ(GraphTraceKeyY(*view, s, kKeyRight), 0);  // one row up
  EXPECT_DOUBLE_EQ(D(s.y), 0.1);
  EXPECT_DOUBLE_EQ(D(s.x), 0.01);
}

TEST_F(Trace, ParametricGraphsMoveByParameterSteps) {
  SetView(kViewTMin, "0");
  SetView(kViewTMax, "1");
  SetView(kViewTStep, "0.25");
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 0, "t", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 1, "2*t", 0, 1, nullptr), 0);
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  GraphSolveState s;
  s.item = 0;
  ASSERT_EQ(GraphTraceStartParam(*view, s), 0);
  EXPECT_EQ(D(s.t), 0.0);
  // Six steps of 0.25 would reach 1.5; t stops at TMax = 1 and the calls still return 0.
  for (int i = 0; i < 6; ++i) ASSERT_EQ(GraphTraceKeyParam(*view, s, kKeyRight), 0);
  EXPECT_EQ(D(s.t), 1.0);  // kept inside the range
  EXPECT_EQ(D(s.y), 2.0);
  ASSERT_EQ(GraphTraceKeyParam(*view, s, kKeyLeft), 0);
  EXPECT_EQ(D(s.t), 0.75);
  // A point between grid values moves to the one on the key's side first.
  s.t = graphtest::Real("0.6");
  // From 0.6 the next grid value to the right is 0.75; adding a whole step would give 0.85 and
  // leave the grid.
  ASSERT_EQ(GraphTraceKeyParam(*view, s, kKeyRight), 0);
  EXPECT_EQ(D(s.t), 0.75);
  BcdReal tc{};
  ASSERT_EQ(McsReadItemBytes("system", "\xE4\x35", 0, 12, tc.bytes), 0);
  EXPECT_EQ(D(tc), 0.75);
  // 0.375 / 0.25 = 1.5 becomes index 2, so the index is rounded, not truncated.
  EXPECT_EQ(GraphParamIndex(*view, graphtest::Real("0.375")), 2);
}

}  // namespace
