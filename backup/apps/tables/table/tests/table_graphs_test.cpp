// Table graphs: the rows of FResult drawn as marks (G-Plot) or with the
// function's curve (G-Connect).
#include <gtest/gtest.h>

#include "backup/apps/graph/tests/graph_view_fixture.h"
#include "backup/apps/tables/table/number_table_generator.h"

namespace {

class TableGraphs : public graphtest::GraphViewTest {
 protected:
  void Table() {
    SysSetSetupFlag(8, 0);
    SysSetSetupFlag(22, 0);
    SysSetSetupFlag(31, 0);
    for (const auto& [name, text] : {std::pair{"\xE4\x2C", "1"}, std::pair{"\xE4\x2D", "5"}, std::pair{"\xE4\x2E", "1"}}) {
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

}  // namespace
