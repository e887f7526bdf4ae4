// The statistics graphs on a graph view: prepared records (lists written
// here as the graph preparation leaves them) drawn as marks, joined lines,
// histogram bars, box plots and regression curves, on the default view
// window (x -7.7..7.7, y -3.8..3.8, one pixel 0.1: x = 0 is column 78,
// y = 0 picture row 88 of the short pane).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "backup/apps/graph/tests/graph_view_fixture.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"

namespace graphtest {
namespace {

using statcalc::StatGraphRecord;

constexpr int kZeroColumn = 78;
constexpr int kZeroRow = 88;
int Col(double x) { return kZeroColumn + static_cast<int>(x * 10); }
int Row(double y) { return kZeroRow - static_cast<int>(y * 10); }

std::vector<statcalc::Real> Reals(std::initializer_list<double> values) {
  std::vector<statcalc::Real> out;
  for (double v : values) out.push_back(statcalc::Real::Of(v));
  return out;
}

class StatViewTest : public GraphViewTest {
 protected:
  // A record whose two lists (system\sgA<n>, sgB<n>) hold the values.
  static StatGraphRecord* Record(int n, int type, std::initializer_list<double> first,
                                 std::initializer_list<double> second, int mark = 2) {
    auto* r = new StatGraphRecord{};
    r->drawn = 1;
    r->graphType = static_cast<std::uint16_t>(type);
    r->mark = mark;
    const std::string a = "sgA" + std::to_string(n), b = "sgB" + std::to_string(n);
    EXPECT_EQ(statcalc::StatWriteRealList({"system", a.c_str()}, Reals(first)), 0);
    EXPECT_EQ(statcalc::StatWriteRealList({"system", b.c_str()}, Reals(second)), 0);
    r->SetResultList("system", a.c_str());
    r->SetDataList("system", b.c_str());
    return r;
  }
  static statcalc::StatGraphSet* Set(std::initializer_list<StatGraphRecord*> records) {
    auto* set = new statcalc::StatGraphSet{};
    int i = 0;
    for (StatGraphRecord* r : records) (*set)[static_cast<std::size_t>(i++)] = r;
    for (; i < 10; ++i) (*set)[static_cast<std::size_t>(i)] = new StatGraphRecord{};
    return set;
  }
  bool Lit(int column, int row) const { return owner->picture.Lit(column, row); }
};

TEST_F(StatViewTest, ScatterMarksEachPointAndXyLineJoinsThem) {
  ASSERT_EQ(view->DrawStatGraphs(3091, Set({Record(1, 1, {1, 2, -3}, {1, -2, 3})})), 0);
  ASSERT_EQ(view->ItemCount(), 1);
  EXPECT_EQ(view->Item(0).count, 3);
  EXPECT_EQ(view->Item(0).flags, 0x10900u);
  // Mark 2 is a 5 x 5 cross: centre and corners lit, the sides' middles not.
  for (auto [x, y] : {std::pair{1.0, 1.0}, {2.0, -2.0}, {-3.0, 3.0}}) {
    EXPECT_TRUE(Lit(Col(x), Row(y))) << x;
    EXPECT_TRUE(Lit(Col(x) - 2, Row(y) - 2)) << x;
    EXPECT_FALSE(Lit(Col(x), Row(y) - 2)) << x;
  }
  // A scatter plot draws nothing between its points.
  EXPECT_FALSE(Lit(Col(1.5), Row(-0.5)));

  ASSERT_EQ(view->DrawStatGraphs(3091, Set({Record(1, 2, {1, 2, -3}, {1, -2, 3})})), 0);
  EXPECT_EQ(view->Item(0).extraFlags & 0x02, 0x02);
  EXPECT_TRUE(Lit(Col(1.5), Row(-0.5)));  // on the line from (1,1) to (2,-2)
}

TEST_F(StatViewTest, HistogramBarsRunFromTheFrequencyDownToZero) {
  StatGraphRecord* r = Record(1, 4, {0, 1}, {2, 3}, 1);
  r->halfBinWidth = statcalc::Real::Of(0.5);
  ASSERT_EQ(view->DrawStatGraphs(3091, Set({r})), 0);
  // Bar 1: columns 78..88, rows from y = 2 down to y = 0.
  for (int row = Row(2); row <= Row(0); ++row) EXPECT_TRUE(Lit(Col(0), row)) << row;
  for (int c = Col(0); c <= Col(1); ++c) EXPECT_TRUE(Lit(c, Row(2))) << c;
  EXPECT_FALSE(Lit(Col(0.5), Row(1)));  // outlined, not filled
  // Bar 2 reaches y = 3 and shares the edge at x = 1.
  EXPECT_TRUE(Lit(Col(1.5), Row(3)));
  EXPECT_TRUE(Lit(Col(2), Row(2.5)));
  EXPECT_FALSE(Lit(Col(0.5), Row(3)));
}

TEST_F(StatViewTest, ModifiedBoxDrawsWhiskersBoxAndTheValuesBeyondThem) {
  // minX -5, low whisker end -2, Q1 -1, Med 0, Q3 1, high whisker end 2,
  // maxX 6; one low outlier -4 between minX and the whisker.
  StatGraphRecord* r = Record(1, 6, {-5, -2, -1, 0, 1, 2, 6}, {-4});
  r->lowOutlierFlag = 1;
  r->highOutlierFlag = 1;
  r->lowOutlierCount = 1;
  r->highOutlierCount = 0;
  ASSERT_EQ(view->DrawStatGraphs(3091, Set({r})), 0);
  GraphPlotItem& item = view->Item(0);
  ASSERT_EQ(item.count, 8);
  // The points in order: below the whisker, the five box values, above.
  const double expected[] = {-5, -4, -2, -1, 0, 1, 2, 6};
  for (int a = 1; a <= 8; ++a) {
    BcdReal x{}, y{};
    ASSERT_TRUE(item.StatPoint(a, &x, &y)) << a;
    EXPECT_DOUBLE_EQ(D(x), expected[a - 1]) << a;
  }
  EXPECT_FALSE(item.StatPoint(9, nullptr, nullptr));
  const int center = kGraphHalfPaneFirstRow + 12;  // the first box's row
  EXPECT_EQ(item.value, 12);
  for (int row = center - 4; row <= center + 4; ++row) EXPECT_TRUE(Lit(Col(0), row)) << row;  // median
  EXPECT_TRUE(Lit(Col(-1.5), center));                                                       // low whisker
  EXPECT_TRUE(Lit(Col(1.5), center));                                                        // high whisker
  EXPECT_TRUE(Lit(Col(0.5), center - 4));                                                    // box top
  EXPECT_FALSE(Lit(Col(0.5), center));                                                       // box inside
  EXPECT_TRUE(Lit(Col(2), center + 2));                                                      // cap
  EXPECT_FALSE(Lit(Col(2), center + 3));
  EXPECT_FALSE(Lit(Col(-3), center));  // no whisker out to the outliers
  // Mark 5 (a small hollow square) at minX, the outlier and maxX.
  for (double x : {-5.0, -4.0, 6.0}) {
    EXPECT_TRUE(Lit(Col(x) - 1, center - 1)) << x;
    EXPECT_FALSE(Lit(Col(x), center)) << x;
  }
}

TEST_F(StatViewTest, SixBoxesAreNarrowAndStackedSevenRowsApart) {
  std::vector<StatGraphRecord*> records;
  for (int i = 0; i < 6; ++i) records.push_back(Record(i, 5, {-2, -1, 0, 1, 2}, {}));
  auto* set = new statcalc::StatGraphSet{};
  for (int i = 0; i < 10; ++i) (*set)[static_cast<std::size_t>(i)] = i < 6 ? records[static_cast<std::size_t>(i)] : nullptr;
  ASSERT_EQ(view->DrawStatGraphs(3091, set), 0);
  ASSERT_EQ(view->ItemCount(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(view->Item(i).value, 10 + 7 * i);
    EXPECT_EQ(view->Item(i).extraFlags & 0x08, 0x08);
  }
  const int center = kGraphHalfPaneFirstRow + 10;
  EXPECT_TRUE(Lit(Col(0), center + 2));
  EXPECT_FALSE(Lit(Col(0), center + 3));  // narrow: half height 2
}

TEST_F(StatViewTest, RegressionGraphsAreCurvesOfTheirFormula) {
  auto* r = new StatGraphRecord{};
  r->drawn = 1;
  r->graphType = 9;
  r->SetFormulaText("2*x+1");
  r->SetTitle("y=2x+1");
  ASSERT_EQ(view->DrawStatGraphs(3091, Set({r})), 0);
  ASSERT_EQ(view->ItemCount(), 1);
  EXPECT_EQ(view->Item(0).Kind(), 13);
  EXPECT_EQ(view->Item(0).flags & (kItemY | kItemPoints), kItemY);
  EXPECT_TRUE(Lit(Col(0), Row(1)));
  EXPECT_TRUE(Lit(Col(1), Row(3)));
  view->ShowItemText(0);
  EXPECT_EQ(owner->editLine, "y=2x+1");
}

TEST_F(StatViewTest, NothingToDrawShowsItsErrorAndDeletesTheResults) {
  struct Case {
    int request;
    bool withSet;
    std::vector<int> errors;
  };
  // A set with nothing drawn is a cancelled preparation: no error.
  const Case cases[] = {{3091, false, {50}}, {3093, false, {49}}, {3093, true, {49}}, {3091, true, {}}};
  for (const Case& c : cases) {
    owner->errors.clear();
    auto* off = Record(1, 1, {1}, {1});
    off->drawn = 0;
    statcalc::StatGraphSet* set = Set({off});
    if (!c.withSet) {
      statcalc::StatGraphFreeAll(set);
      set = nullptr;
    }
    EXPECT_EQ(view->DrawStatGraphs(c.request, set), 1);
    EXPECT_EQ(view->ItemCount(), 0);
    EXPECT_EQ(owner->errors, c.errors) << c.request << " " << c.withSet;
  }
  // With a selected graph function 3093 draws it beside the statistics.
  Store(1, "x");
  EXPECT_EQ(view->DrawStatGraphs(3093, Set({Record(1, 1, {1}, {1})})), 0);
  EXPECT_EQ(view->ItemCount(), 2);
  EXPECT_EQ(view->DrawStatGraphs(3093, nullptr), 0);
  EXPECT_EQ(view->ItemCount(), 1);
}

}  // namespace
}  // namespace graphtest
