// The statistics graph record's accessors: box values by graph type and
// outlier flags, and the extra whisker value merged into the outliers.
#include "backup/apps/statistics/calc/commands/stat_app_services.h"
#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/items/stat_formula_text.h"
#include "backup/apps/statistics/calc/items/stat_graph_record.h"
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"

namespace {

using namespace statcalc;
using stattest::PutList;

// Checks that a graph record reads its data and result lists by name at each call, so rewriting
// "out" or "box" between calls changes what the next accessor returns. Xs walks the X values from
// 1 to XCount and requires XValue to return 1 for each. Later tests cover loading a graph set
// through an installed builder, switching off one graph's stored setting, and the text of fitted
// formulas. The loading test changes services shared by the whole process, so it resets them
// before and after its work.
class GraphRecordTest : public stattest::StatTest {
 protected:
  std::vector<double> Xs(const StatGraphRecord& r) {
    std::vector<double> out;
    for (int i = 1; i <= r.XCount(); ++i) {
      Real v;
      EXPECT_EQ(r.XValue(i, v, 1), 1) << i;
      out.push_back(v.ToDouble());
    }
    return out;
  }
};

TEST_F(GraphRecordTest, ExtraValueMergesIntoTheOutliers) {
  StatGraphRecord r;
  r.graphType = 6;
  r.SetDataList("main", "out");
  r.SetResultList("main", "box");
  PutList("out", {1, 3, 5});
  r.lowOutlierCount = 3;
  EXPECT_EQ(r.XCount(), 3);
  EXPECT_EQ(Xs(r), (std::vector<double>{1, 3, 5}));
  // The flag makes the second box value count as one more X value, put in its sorted place: 4
  // joins {1, 3, 5} and gives {1, 3, 4, 5}.
  r.lowOutlierFlag = 1;
  PutList("box", {0, 4, 6, 7, 8, 9});
  EXPECT_EQ(r.XCount(), 4);
  EXPECT_EQ(Xs(r), (std::vector<double>{1, 3, 4, 5}));
  // The second box value is now 3, which the outliers already hold. It is not added twice, so the
  // count falls back to 3.
  PutList("box", {0, 3, 6, 7, 8, 9});
  EXPECT_EQ(r.XCount(), 3);
  EXPECT_EQ(Xs(r), (std::vector<double>{1, 3, 5}));
  Real v;
  // An index past the count returns 0, so a caller must test the return before using the value.
  EXPECT_EQ(r.XValue(9, v, 1), 0);
}

TEST_F(GraphRecordTest, BoxValuesByTypeAndFlags) {
  StatGraphRecord r;
  r.graphType = 5;
  r.SetResultList("main", "box");
  PutList("box", {1, 2, 3, 4, 5, 6, 7});
  // With both flags set, the second argument picks between two low values: 0 gives the second
  // element and 1 the first. At the high end, 0 gives the seventh.
  r.lowOutlierFlag = r.highOutlierFlag = 1;
  Real v;
  ASSERT_EQ(r.BoxValue1(v, 0), 1);
  EXPECT_EQ(v.ToDouble(), 2);
  ASSERT_EQ(r.BoxValue1(v, 1), 1);
  EXPECT_EQ(v.ToDouble(), 1);
  ASSERT_EQ(r.BoxValue5(v, 0), 1);
  EXPECT_EQ(v.ToDouble(), 7);
  EXPECT_EQ(r.ResultCount(), 7);
  PutList("box", {1, 2, 3, 4, 5});
  // With both flags clear, the five box values are simply the five elements in order. ResultCount
  // depends on the flags too: 7 for the seven-element list above, 3 for this list of five.
  r.lowOutlierFlag = r.highOutlierFlag = 0;
  const int want[5] = {1, 2, 3, 4, 5};
  // Only the three middle accessors share a signature; BoxValue1 and BoxValue5 take a second
  // argument and are called on their own around the loop. Entry k is checked against want[k + 1],
  // as want[0] belongs to BoxValue1.
  int (StatGraphRecord::*middle[3])(Real&) const = {&StatGraphRecord::BoxValue2, &StatGraphRecord::BoxValue3,
                                                   &StatGraphRecord::BoxValue4};
  ASSERT_EQ(r.BoxValue1(v, 0), 1);
  EXPECT_EQ(v.ToDouble(), want[0]);
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ((r.*middle[k])(v), 1);
    EXPECT_EQ(v.ToDouble(), want[k + 1]);
  }
  ASSERT_EQ(r.BoxValue5(v, 0), 1);
  EXPECT_EQ(v.ToDouble(), want[4]);
  EXPECT_EQ(r.ResultCount(), 3);
  // A name too long for a list leaves nothing to count: the result is 0, not the count of the list
  // set before.
  r.SetResultList("main", "a_too_long_name");
  EXPECT_EQ(r.ResultCount(), 0);
}

TEST_F(GraphRecordTest, LoadAllWithoutABuilderOwnsNothing) {
  // The reset leaves no builder installed, so the load must return 0, keep the pointer null and
  // report 200. Nothing then needs freeing.
  StatResetAppServices();
  StatGraphSet* set = nullptr;
  uint16_t error = 0;
  EXPECT_EQ(StatGraphLoadAll(&set, 1, &error, 0), 0);
  EXPECT_EQ(set, nullptr);
  EXPECT_EQ(error, 200);
  StatAppServices services;
  // The builder receives the set as an untyped pointer and records its two arguments in drawn: 1
  // if both were 0, otherwise 2. The check after the load can thus see how the builder was called.
  services.buildGraphSet = [](void* records, int showErrors, int fromProgram) -> uint16_t {
    // A quiet load of a tool's drawing: the builder shows nothing.
    (*static_cast<StatGraphSet*>(records))[1]->drawn = showErrors == 0 && fromProgram == 0 ? 1 : 2;
    return 0;
  };
  StatInstallAppServices(services);
  ASSERT_EQ(StatGraphLoadAll(&set, 1, &error, 0), 1);
  EXPECT_EQ((*set)[1]->drawn, 1);
  // A successful load hands the set to the caller, who must free it. The services are reset as
  // well, because the installed builder would otherwise stay in place for later tests.
  StatGraphFreeAll(set);
  StatResetAppServices();
}

TEST_F(GraphRecordTest, ResetPrevRegLeavesTheOtherGraphs) {
  ASSERT_EQ(StatSysWriteDefaults(10), 0);
  StatGraphSetting s;
  ASSERT_EQ(s.Load(0), 0);
  s.on = 1;
  ASSERT_EQ(s.Store(0), 0);
  // The reset must also remove this variable, so it is created first; otherwise the final check
  // that it is absent would prove nothing.
  ASSERT_EQ(StatSysVarSetReal(0xE464, Real::Int(1).v), 1);
  StatGraphResetPrevReg();
  ASSERT_EQ(s.Load(0), 0);
  EXPECT_EQ(s.on, 0);
  // Graph 1 is never stored by this test, so finding it still on shows that the reset touched
  // graph 0 alone.
  ASSERT_EQ(s.Load(1), 0);
  EXPECT_EQ(s.on, 1);
  EXPECT_EQ(StatSysVarFind(0xE464, nullptr), 0);
}

}  // namespace

namespace {

using namespace statcalc;

class FormulaTextTest : public stattest::StatTest {};

TEST_F(FormulaTextTest, TemplatesWithDisplayCoefficients) {
  struct Row {
    int type;
    double a, b, c, d;
    const char* text;
  };
  // The text is a plain template fill. A negative coefficient keeps its sign after the plus, as in
  // 2*x^2+-3*x+1, and types 9 and 10 give the same text. In type 19 the third coefficient is the
  // numerator: 4, 0.5, 10 gives 10 over 1+4*...
  const Row rows[] = {{9, 1.5, 2, 0, 0, "1.5*x+2"},
                      {10, 1.5, 2, 0, 0, "1.5*x+2"},
                      {11, 2, -3, 1, 0, "2*x^2+-3*x+1"},
                      {18, 2, 3, 0.5, 1, "2*sin(3*x+0.5)+1"},
                      {15, 2, 0.5, 0, 0, "2\xee\x02^(0.5x)"},
                      {14, 1, 2, 0, 0, "1+2ln(x)"},
                      {19, 4, 0.5, 10, 0, "10/(1+4*\xee\x02^(-0.5*x))"}};
  for (const Row& row : rows) {
    const Real coefficients[5] = {Real::Of(row.a), Real::Of(row.b), Real::Of(row.c), Real::Of(row.d), Real::Int(0)};
    EXPECT_EQ(StatRegFormulaText(row.type, coefficients), row.text) << row.type;
  }
}

TEST_F(FormulaTextTest, NormalCurveNeedsASpread) {
  StatCalcRecord one;
  // Slot 1 supplies the centre and slot 4 the spread. The curve's height divides by the spread, so
  // a spread of 0 ends with 53 instead of a formula.
  one.results[1] = Real::Int(2);
  one.results[4] = Real::Int(0);
  StatGraphRecord record;
  record.SetResultList("main", "peak");
  EXPECT_EQ(StatNormalCurveText(one, record), 53);
  one.results[4] = Real::Int(1);
  ASSERT_EQ(StatNormalCurveText(one, record), 0);
  Real peak;
  // Success writes to two places: the height at the centre goes to the record's result list, here
  // 1/√(2π) = 0.39894 for a spread of 1, and the text goes to record.formula.
  ASSERT_EQ(record.ResultValue(1, peak), 1);
  EXPECT_NEAR(peak.ToDouble(), 0.3989422804014, 1e-12);
  EXPECT_EQ(record.formula, "(1/(\xee\x50(2*\xee\x04)*1))*(\xee\x02^(-(((x-2)^2)/(2*1^2))))");
}

}  // namespace
