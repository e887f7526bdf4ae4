// The statistics graph preparation pass over a fresh store: histogram
// interval and bins, points, box plots, the Previous Reg graph, the View
// Window fit, and the clean-up after errors.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backup/apps/statistics/calc/items/stat_formula_text.h"
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"
#include "backup/apps/statistics/windows/graphprep/stat_graph_preparation.h"
#include "backup/apps/statistics/windows/graphprep/stat_graph_side.h"

#include <cmath>
#include <cstdio>

#include "backup/memstore/system/sys_setup_flags.h"

namespace {

using statcalc::Real;
using statcalc::StatGraphRecord;
using statcalc::StatGraphSetting;

// Runs the whole preparation pass over small lists and checks what it leaves: the ten graph
// records, the work lists they name, and the system variables for the histogram interval and the
// View Window. Each test stores lists, writes graph settings with Set, calls Run and then reads
// the records. Failing cases check the error code, the cancelled flag and that nothing of the pass
// stays behind. Some tests install functions for the graph side, which TearDown resets.
class GraphPreparationTest : public stattest::StatTest {
 protected:
  void SetUp() override {
    StatTest::SetUp();
    ASSERT_EQ(StatSysWriteDefaults(10), 0);
    Set(1, 0, 1, "list1");  // the default StatGraph1 off
    for (auto& r : storage_) r = std::make_unique<StatGraphRecord>();
    for (size_t i = 0; i < 10; ++i) set_[i] = storage_[i].get();
  }
  // The installed graph side is not part of the fixture object, so without the reset a logarithmic
  // axis or a refusing range check would carry over into the next test.
  void TearDown() override {
    statwin::StatResetGraphSide();
    StatTest::TearDown();
  }

  // One folder serves all three lists, and an empty name means that the list is not used. Names
  // are cut at eight characters. A failed store leaves Set alone, not the calling test.
  static void Set(int g, int on, int type, const char* x, const char* y = "", const char* folder = "main",
                  const char* freq = "") {
    StatGraphSetting s;
    s.on = static_cast<uint8_t>(on);
    s.graphType = type;
    std::snprintf(s.xFolder, 9, "%s", folder);
    std::snprintf(s.xName, 9, "%s", x);
    std::snprintf(s.yFolder, 9, "%s", folder);
    std::snprintf(s.yName, 9, "%s", y);
    std::snprintf(s.freqFolder, 9, "%s", folder);
    std::snprintf(s.freqName, 9, "%s", freq);
    ASSERT_EQ(s.Store(static_cast<uint32_t>(g)), 0);
  }

  // automatic = 1 lets the pass choose the histogram interval and the View Window, while 0 keeps
  // the stored values. The flag is cleared first, so it tells about this run and not an earlier
  // one.
  uint16_t Run(int automatic = 1, int graphFunctions = 0) {
    statwin::StatGraphPrepOptions options;
    options.automatic = automatic;
    options.graphFunctions = graphFunctions;
    cancelled_ = false;
    return statwin::StatGraphPreparation(set_, options, &cancelled_);
  }

  static std::vector<double> ListOf(const char* folder, const char* name) { return stattest::ReadList(folder, name); }
  // What the lists hold depends on the type: points for a scatter, bin edges and counts for a
  // histogram, box values and outliers for a modified box plot. The names come from the record and
  // are valid after a successful pass.
  std::vector<double> List1(int g) const { return ListOf(set_[g]->list1Folder, set_[g]->list1Name); }
  std::vector<double> List2(int g) const { return ListOf(set_[g]->list2Folder, set_[g]->list2Name); }

  std::array<std::unique_ptr<StatGraphRecord>, 10> storage_;
  statcalc::StatGraphSet set_{};
  bool cancelled_ = false;
};

TEST_F(GraphPreparationTest, TwoHistogramsTakeTheSmallerFloorAndStep) {
  stattest::PutList("a", {3.2, 5, 7.9});
  stattest::PutList("b", {1.5, 2, 4});
  Set(1, 1, 4, "a");
  Set(2, 1, 4, "b");
  ASSERT_EQ(Run(), 0);
  EXPECT_FALSE(cancelled_);
  // The smallest values 3.2 and 1.5 round down to 3 and 1, and both histograms start at the lower
  // one.
  EXPECT_DOUBLE_EQ(stattest::Var(0xE494), 1);
  EXPECT_DOUBLE_EQ(stattest::Var(0xE495), 0.3334);
  for (int g : {1, 2}) {
    const std::vector<double> edges = List1(g), counts = List2(g);
    ASSERT_FALSE(edges.empty());
    EXPECT_EQ(edges.size(), counts.size());
    // From 1 in steps of 0.3334, 20 steps reach 7.668 and 21 reach 8.0014, so one more step is
    // needed to take in 7.9, even for graph 2, whose own data ends at 4.
    EXPECT_GE(edges.back(), 7.9) << "bins of both run up to the largest value";
    EXPECT_LT(edges[edges.size() - 2], 7.9);
    double total = 0;
    for (double c : counts) total += c;
    // Each histogram has three values, so none may fall outside the bins or be counted twice.
    EXPECT_EQ(total, 3);
    EXPECT_EQ(set_[g]->mark, 1);
    // Half of the common step 0.3334.
    EXPECT_DOUBLE_EQ(set_[g]->halfBinWidth.ToDouble(), 0.1667);
    EXPECT_EQ(set_[g]->label, "StatGraph" + std::to_string(g));
  }
  ExpectNoWorkItems();
}

// A histogram's frequency list must hold one weight per value: a named
// list without elements, or one of another length, is "Invalid
// Dimension", and the pass leaves nothing behind.
TEST_F(GraphPreparationTest, HistogramFrequenciesMustMatchTheData) {
  stattest::PutList("a", {1, 2, 3});
  stattest::PutList("none", {});
  stattest::PutList("two", {1, 1});
  // The first list exists but is empty, which must not be taken for no frequency list; the second
  // has two weights for three values.
  struct Case {
    const char* freq;
    uint16_t error;
  } cases[] = {{"none", 9}, {"two", 9}};
  for (const Case& c : cases) {
    Set(1, 1, 4, "a", "", "main", c.freq);
    EXPECT_EQ(Run(), c.error) << c.freq;
    EXPECT_TRUE(cancelled_) << c.freq;
    ExpectNoWorkItems();
  }
}

TEST_F(GraphPreparationTest, HistogramPastHundredFiftyFiveBinsFails) {
  std::vector<double> x;
  for (int i = 1; i <= 1000; ++i) x.push_back(i);
  stattest::PutList("a", x);
  Set(1, 1, 4, "a");
  // Start 1 and step 1 over values up to 1000 call for far more than 155 bins. Run(0) is needed so
  // that the pass keeps this interval and does not pick a wider one.
  ASSERT_EQ(StatSysVarSetReal(0xE494, Real::Int(1).v), 1);
  ASSERT_EQ(StatSysVarSetReal(0xE495, Real::Int(1).v), 1);
  EXPECT_EQ(Run(0), 51);
  EXPECT_TRUE(cancelled_);
  EXPECT_EQ(set_[1]->drawn, 0);
  EXPECT_FALSE(stattest::VarExists(0xE464));
  ExpectNoWorkItems();
}

TEST_F(GraphPreparationTest, ScatterOfUnequalListsTakesTheShorterLength) {
  stattest::PutList("a", {1, 2, 3, 4, 5});
  stattest::PutList("b", {2, 4, 6});
  Set(1, 1, 1, "a", "b");
  ASSERT_EQ(Run(), 0);
  // The first three values of a pair up with b; 4 and 5 have no partner and are dropped from the
  // points.
  EXPECT_EQ(List1(1), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(List2(1), (std::vector<double>{2, 4, 6}));
  EXPECT_EQ(set_[1]->drawn, 1);
  // x over the whole first list widened by a tenth, y by a fifth.
  EXPECT_DOUBLE_EQ(stattest::Var(0xE41A), 0.6);
  // The window still covers all of a: 1 to 5 is 4 wide, and a tenth of that on both sides gives
  // 0.6 and 5.4.
  EXPECT_DOUBLE_EQ(stattest::Var(0xE41B), 5.4);
  // The width 5.4 - 0.6 = 4.8 divided by 154.
  EXPECT_NEAR(stattest::Var(0xE41D), 4.8 / 154, 1e-12);
  EXPECT_DOUBLE_EQ(stattest::Var(0xE41E), 1.2);
  // y runs from 2 to 6, so a fifth is 0.8 and the ends are 1.2 and 6.8; the height 5.6 is then
  // divided by 76.
  EXPECT_DOUBLE_EQ(stattest::Var(0xE41F), 6.8);
  EXPECT_NEAR(stattest::Var(0xE4D0), 5.6 / 76, 1e-12);
}

TEST_F(GraphPreparationTest, ModBoxListsEachOutlierOnceAndKeepsTheExtremesAsBoxEnds) {
  // The quartiles are 1 and 8, so the usual limits of 1.5 times their distance lie at -9.5 and
  // 18.5. Outside are -20, -10 twice, 30 twice and 40. The repeated ones are listed once, and -20
  // and 40 go into the box list as its ends.
  stattest::PutList("a", {-20, -10, -10, 1, 2, 3, 4, 5, 6, 7, 8, 30, 30, 40});
  Set(1, 1, 6, "a");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(List2(1), (std::vector<double>{-10, 30}));
  EXPECT_EQ(set_[1]->lowOutlierCount, 1);
  EXPECT_EQ(set_[1]->highOutlierCount, 1);
  const std::vector<double> box = List1(1);
  ASSERT_GE(box.size(), 5u);
  EXPECT_EQ(box.front(), -20);
  EXPECT_EQ(box.back(), 40);
}

TEST_F(GraphPreparationTest, PreviousRegOfAnotherKindIsSwitchedOffAndTheRestDrawn) {
  stattest::PutList("a", {1, 2, 3});
  stattest::PutList("b", {2, 4, 7});
  ASSERT_EQ(StatCalcStateStore(3, 0), 1);  // a linear calculation was the last
  // Graph type 11 belongs to calculation 5, but the last one was 3. The mismatch drops this graph
  // without failing the pass.
  Set(0, 1, 11, "a", "b");                 // Previous Reg as QuadR
  Set(1, 1, 1, "a", "b");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(set_[0]->drawn, 0);
  EXPECT_EQ(set_[1]->drawn, 1);
  // The same kind is drawn from the published coefficients and labelled.
  ASSERT_EQ(StatSysVarSetReal(0xE486, Real::Int(2).v), 1);
  // 2 and -1 are deliberately not the fit of these lists, whose slope is 2.5, so the formula below
  // shows that the stored coefficients are used and nothing is fitted again.
  ASSERT_EQ(StatSysVarSetReal(0xE487, Real::Int(-1).v), 1);
  Set(0, 1, 9, "a", "b");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(set_[0]->drawn, 1);
  // A negative constant is written after the plus sign as it is, with no change to a minus.
  EXPECT_EQ(set_[0]->formula, "2*x+-1");
  EXPECT_EQ(set_[0]->label, "y=2\xee\x10x+-1") << "the formula as the calculator shows its token form";
}

TEST_F(GraphPreparationTest, RegressionGraphCarriesTheFittedFormula) {
  stattest::PutList("a", {1, 2, 3});
  stattest::PutList("b", {2, 4, 7});
  Set(1, 1, 9, "a", "b");
  ASSERT_EQ(Run(), 0);
  statcalc::StatCalcRecord calc;
  calc.SetXList("main", "a", 0);
  calc.SetYList("main", "b", 0);
  calc.SetFreqList("", "", 1, 0);
  calc.SetCalcType(statcalc::kCalcLinear, 0);
  ASSERT_EQ(calc.Calculate(0), 0);
  // Both texts come from the same formula writer, so this compares the coefficients the pass
  // computed, not the way they are written.
  EXPECT_EQ(set_[1]->formula, statcalc::StatRegFormulaText(9, calc.results));
  EXPECT_FALSE(set_[1]->formula.empty());
}

// In Degree mode a SinR graph's curve is drawn in degrees, so its formula
// must carry b and c in degrees: radians there gave a nearly flat line
// through sine-shaped data.
TEST_F(GraphPreparationTest, SinusoidalGraphFollowsTheAngleUnit) {
  std::vector<double> x, y;
  for (int i = 1; i <= 12; ++i) {
    x.push_back(i);
    y.push_back(3 * std::sin(0.5 * i + 1) + 2);
  }
  stattest::PutList("sx", x);
  stattest::PutList("sy", y);
  Set(1, 1, 18, "sx", "sy");
  ASSERT_EQ(SysSetSetupFlag(2, 0), 0);
  // Kept until the angle unit is back, because an ASSERT leaves the test at once and would skip
  // the line that restores it.
  const uint16_t e = Run();
  ASSERT_EQ(SysSetSetupFlag(2, 1), 0);
  ASSERT_EQ(e, 0);
  // 0.5 rad per x unit is 28.6478897565 degrees, 1 rad is 57.2957795131
  // (the frequency search stops at a relative 5E-7).
  double a = 0, b = 0, c = 0, d = 0;
  // The count 4 proves that the text has the form a*sin(b*x+c)+d with every coefficient readable.
  ASSERT_EQ(std::sscanf(set_[1]->formula.c_str(), "%lf*sin(%lf*x+%lf)+%lf", &a, &b, &c, &d), 4) << set_[1]->formula;
  EXPECT_NEAR(a, 3, 1e-5);
  EXPECT_NEAR(b, 28.6478897565, 1e-4);
  EXPECT_NEAR(c, 57.2957795131, 1e-3);
  EXPECT_NEAR(d, 2, 1e-5);
}

TEST_F(GraphPreparationTest, NothingSwitchedOnIsAnErrorUnlessFunctionsAreDrawn) {
  EXPECT_EQ(Run(), 50);
  EXPECT_TRUE(cancelled_);
  // The same empty settings pass once functions are to be drawn, as the screen then has something
  // to show.
  EXPECT_EQ(Run(1, 1), 0);
  EXPECT_FALSE(cancelled_);
}

TEST_F(GraphPreparationTest, LogarithmicAxisRefusesHistogramsAndBoxes) {
  stattest::PutList("a", {1, 2, 3});
  statwin::StatGraphSide side;
  // Reports a logarithmic x axis for the rest of this test.
  side.xLog = [] { return 1; };
  statwin::StatInstallGraphSide(side);
  for (int type : {4, 5, 6, 8}) {
    Set(1, 1, type, "a");
    EXPECT_EQ(Run(), 51) << type;
  }
  // The same data as a scatter is accepted, so the refusal depends on the graph type and not on
  // the axis alone.
  Set(1, 1, 1, "a", "a");
  EXPECT_EQ(Run(), 0);
}

TEST_F(GraphPreparationTest, MissingListFailsThePassAndLeavesNothingBehind) {
  stattest::PutList("a", {1, 2, 3});
  Set(1, 1, 1, "a", "a");
  // Graph 1 is valid and stands before the failing graph, so the checks below show that work
  // already done for it is taken back.
  Set(2, 1, 1, "nolist", "a");
  EXPECT_EQ(Run(), 65);
  EXPECT_TRUE(cancelled_);
  EXPECT_EQ(set_[1]->drawn, 0);
  EXPECT_FALSE(stattest::VarExists(0xE464));
  ExpectNoWorkItems();
}

TEST_F(GraphPreparationTest, RangeTheViewWindowRefusesIsReported) {
  stattest::PutList("a", {1, 2, 3});
  Set(1, 1, 1, "a", "a");
  statwin::StatGraphSide side;
  // Refuses whatever value it is given; the pass must hand its code 84 on unchanged.
  side.checkRange = [](const Real&) -> uint16_t { return 84; };
  statwin::StatInstallGraphSide(side);
  EXPECT_EQ(Run(), 84);
  EXPECT_EQ(Run(0), 0) << "a manual View Window is left alone";
}

TEST_F(GraphPreparationTest, CancelledIntervalDrawsNothing) {
  stattest::PutList("a", {1, 2, 3});
  Set(1, 1, 4, "a");
  statwin::StatGraphPrepOptions options;
  // Cancel is no error: the pass returns 0, and the flag alone tells the caller not to draw.
  // Callers must look at both.
  options.confirmInterval = [](int) { return 1003; };
  EXPECT_EQ(statwin::StatGraphPreparation(set_, options, &cancelled_), 0);
  EXPECT_TRUE(cancelled_);
  EXPECT_EQ(set_[1]->drawn, 0);
  // The answer 1167 ends the pass with error 134 instead of a quiet cancel.
  options.confirmInterval = [](int) { return 1167; };
  EXPECT_EQ(statwin::StatGraphPreparation(set_, options, &cancelled_), 134);
}

}  // namespace
