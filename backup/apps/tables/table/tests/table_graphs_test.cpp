// Table graphs: the rows of FResult drawn as marks (G-Plot) or with the
// function's curve (G-Connect).
#include <gtest/gtest.h>

#include "backup/apps/graph/tests/graph_view_fixture.h"
#include "backup/apps/tables/table/number_table_generator.h"

namespace {

class TableGraphs : public graphtest::GraphViewTest {
 protected:
  // FStart 1 .. FEnd 5 step 1 unless given; derivatives by setup flag 22,
  // the plotted kind by flag 31.
  void Table(int derivatives = 0, int kind = 0, const char* start = "1", const char* end = "5") {
    SysSetSetupFlag(8, 0);
    SysSetSetupFlag(22, derivatives);
    SysSetSetupFlag(31, kind);
    for (const auto& [name, text] : {std::pair{"\xE4\x2C", start}, std::pair{"\xE4\x2D", end}, std::pair{"\xE4\x2E", "1"}}) {
      const BcdReal v = graphtest::Real(text);
      ASSERT_EQ(McsWriteItemBytes("system", name, 0, 12, v.bytes), 0);
    }
    NumberTableGenerator table;
    table.CollectSources();
    ASSERT_EQ(table.Generate(), 0);
  }
};

TEST_F(TableGraphs, PlotMarksEveryRowAndConnectAddsTheCurve) {
  Store(1, "x^2-1");
  EXPECT_EQ(view->DrawTableGraphs(false), 1);  // no table yet
  EXPECT_EQ(owner->errors, std::vector<int>{16});
  Table();
  ASSERT_EQ(view->DrawTableGraphs(false), 0);
  // (2, 3): column 98, row 58 of the tall drawing; mark 5 is a hollow 3 x 3.
  EXPECT_FALSE(owner->picture.Lit(98, 58));
  EXPECT_TRUE(owner->picture.Lit(97, 57));
  EXPECT_TRUE(owner->picture.Lit(99, 59));
  // Only the marks: nothing at x = 0.
  EXPECT_TRUE(LitRows(78).empty());
  ASSERT_EQ(view->DrawTableGraphs(true), 0);
  EXPECT_EQ(LitRows(78), std::vector<int>{98});  // the curve's vertex
  EXPECT_TRUE(owner->picture.Lit(97, 57));
}

// With derivative columns each y=f(x) graph takes two columns: the second
// graph's values stand in column 4, its neighbour column 3 holds the
// first graph's derivative.
TEST_F(TableGraphs, DerivativeColumnsMoveTheSecondGraphsValues) {
  Store(1, "x");
  Store(2, "3");
  Table(1);
  ASSERT_EQ(view->DrawTableGraphs(false), 0);
  ASSERT_EQ(view->ItemCount(), 2);
  // y2 = 3 at x = 2: mark around column 98, row 58; y1' = 1 would put it at
  // row 78.
  EXPECT_TRUE(owner->picture.Lit(97, 57));
  EXPECT_FALSE(owner->picture.Lit(97, 77));
  // y1 = x at x = 2 (row 68) from column 2.
  EXPECT_TRUE(owner->picture.Lit(97, 67));
}

// A joined r=f(theta) table graph is drawn over the whole table range, here
// beyond tmax: the unit circle's lower half (0, -1) appears though the view
// stops at theta = 3.14.
TEST_F(TableGraphs, PolarTableCurveCoversTheTableRange) {
  SysSetSetupFlag(2, 1);
  SetView(kViewTMin, "0");
  SetView(kViewTMax, "3.14");
  Store(1, "1", kPlotR);
  Table(0, 2, "0", "6");
  ASSERT_EQ(view->DrawTableGraphs(true), 0);
  ASSERT_EQ(view->ItemCount(), 1);
  EXPECT_TRUE(owner->picture.Lit(78, 98));  // (0, -1) on the curve
  EXPECT_TRUE(owner->picture.Lit(78, 78));  // (0, 1)
  // The view's own range is untouched.
  EXPECT_DOUBLE_EQ(graphtest::D(view->View().v[kViewTMax]), 3.14);
}

}  // namespace
