// The graph preparation against independent oracles: the normal
// probability plot against scipy's normal quantiles at (2j - 1)/2n
// (tools/oracles/stat_npplot_oracle.py), and every regression graph's
// formula text, evaluated by the engine at sample x, against the fitted
// value of the calculation record.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/apps/statistics/calc/items/stat_graph_record.h"
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/windows/graphprep/stat_graph_preparation.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"
#include "backup/apps/statistics/windows/tests/stat_core_fixture.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace {

using statcalc::Real;
using statcalc::StatGraphRecord;

// Compares prepared graphs with values that come from elsewhere: a file of normal scores, and the
// fitted values of a calculation record. Prepare stores the settings with graph 1 alone switched
// on and runs the pass, which fills the records that set_ points to. The tests then read the lists
// and the formula named in record 1. Evaluating a formula overwrites main's x, so the data is kept
// in a and b.
class GraphOraclesTest : public statwintest::StatCoreTest {
 protected:
  void SetUp() override {
    StatCoreTest::SetUp();
    ASSERT_EQ(StatSysWriteDefaults(10), 0);
    for (auto& r : storage_) r = std::make_unique<StatGraphRecord>();
    // storage_ owns the records and set_ borrows them, so the pass can fill them without owning
    // anything.
    for (size_t i = 0; i < 10; ++i) set_[i] = storage_[i].get();
  }
  // Graph 1 alone, of type `type` over main's a (and b).
  uint16_t Prepare(int type) {
    // All ten settings are written, not just graph 1, so that no graph from the defaults joins in.
    for (int g = 0; g <= 9; ++g) {
      statcalc::StatGraphSetting s;
      s.on = g == 1 ? 1 : 0;
      s.graphType = type;
      std::snprintf(s.xFolder, 9, "main");
      std::snprintf(s.xName, 9, "a");
      std::snprintf(s.yFolder, 9, "main");
      std::snprintf(s.yName, 9, "b");
      std::snprintf(s.freqFolder, 9, "main");
      s.freqName[0] = '\0';
      // An ASSERT would not compile here, since it returns without a value and this method returns
      // one.
      EXPECT_EQ(s.Store(static_cast<uint32_t>(g)), 0);
    }
    statwin::StatGraphPrepOptions options;
    bool cancelled = false;
    return statwin::StatGraphPreparation(set_, options, &cancelled);
  }
  static std::vector<double> ListOf(const char* folder, const char* name) { return stattest::ReadList(folder, name); }
  // The text evaluated in decimal mode with main's x set to `x`.
  static double EvalAt(const std::string& text, double x) {
    // Stores x as a real, turns the text into tokens and has the engine evaluate them. Text that
    // cannot be converted, or a result that is no number, gives NaN, which fails every
    // EXPECT_NEAR.
    const Real value = Real::Of(x);
    EXPECT_EQ(McsWriteItem("main", "x", 1, 12, value.v.bytes), 0);
    std::vector<char> tokens(kTokLineBytes + 1, 0);
    if (TokTextToTokens(text.c_str(), tokens.data(), nullptr, nullptr) != 0) return std::nan("");
    BcdComplex number{};
    std::uint8_t* stored = nullptr;
    int error = 0;
    const int kind = CasEvalText(tokens.data(), &number, &stored, &error, 1);
    // Released before the kind is looked at, so the early return below does not leak it.
    if (stored != nullptr) CasFree(stored);
    if (kind != kCasEvalNumber) return std::nan("");
    return Real(number.re).ToDouble();
  }

  std::array<std::unique_ptr<StatGraphRecord>, 10> storage_;
  statcalc::StatGraphSet set_{};
};

TEST_F(GraphOraclesTest, NormalProbabilityPlotAgreesWithScipy) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/statistics/windows/tests/data/npplot_vectors.txt");
  ASSERT_TRUE(in.good());
  int cases = 0;
  // Each case takes two lines, the data and then the expected points. The first two characters of
  // both are a prefix and are skipped.
  for (std::string xLine, zLine; std::getline(in, xLine) && std::getline(in, zLine);) {
    std::vector<double> data, sorted, scores;
    std::istringstream xs(xLine.substr(2));
    for (double v; xs >> v;) data.push_back(v);
    std::istringstream zs(zLine.substr(2));
    for (std::string pair; zs >> pair;) {
      // A point is written as value:score, and the values stand in sorted order.
      const size_t colon = pair.find(':');
      sorted.push_back(std::stod(pair.substr(0, colon)));
      scores.push_back(std::stod(pair.substr(colon + 1)));
    }
    PutList("a", data);
    ASSERT_EQ(Prepare(3), 0) << xLine;
    // Compared exactly, because the plot sorts these values and does no arithmetic on them.
    EXPECT_EQ(ListOf(set_[1]->list1Folder, set_[1]->list1Name), sorted) << xLine;
    const std::vector<double> ours = ListOf(set_[1]->list2Folder, set_[1]->list2Name);
    // Must stop the test on a mismatch, as the loop below indexes both lists by the length of
    // scores.
    ASSERT_EQ(ours.size(), scores.size());
    // The score approximation is good to about 1e-6.
    for (size_t j = 0; j < scores.size(); ++j) EXPECT_NEAR(ours[j], scores[j], 2e-6) << xLine << " j " << j;
    ++cases;
  }
  // Without this count an empty or shortened file would pass with no comparison made.
  EXPECT_EQ(cases, 6);
}

TEST_F(GraphOraclesTest, RegressionCurveTextEvaluatesToTheFittedValue) {
  const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8};
  // All positive, like x, which a fit that takes logarithms of the data needs.
  const std::vector<double> rising = {2.1, 3.9, 6.2, 7.8, 10.1, 12.2, 13.8, 16.1};
  const std::vector<double> wave = {0.1, 0.9, 1.0, 0.2, -0.8, -1.0, -0.3, 0.7};
  const std::vector<double> sigmoid = {1, 2, 4, 7, 10, 12, 13, 13.5};
  PutList("a", x);
  for (int type = 9; type <= 19; ++type) {
    SCOPED_TRACE(type);
    // The sinusoidal and the S-shaped fit get data of their own shape; nearly straight data would
    // suit them badly.
    PutList("b", type == 18 ? wave : type == 19 ? sigmoid : rising);
    ASSERT_EQ(Prepare(type), 0);
    ASSERT_FALSE(set_[1]->formula.empty());
    statcalc::StatCalcRecord calc;
    calc.SetXList("main", "a", 0);
    calc.SetYList("main", "b", 0);
    calc.SetFreqList("", "", 1, 0);
    // Graph types 9 to 19 become calculation types 3 to 13; type 18, for instance, is calculation
    // 12, the sinusoidal one.
    calc.SetCalcType(static_cast<int16_t>(type - 6), 0);
    ASSERT_EQ(calc.Calculate(0), 0);
    // 0.5 and 9.0 lie outside the data, 2.75 and 6.5 between two points, so the curve is compared
    // away from the data as well.
    for (double at : {0.5, 1.0, 2.75, 4.0, 6.5, 9.0}) {
      // The tolerance below is absolute up to a fitted value of 1 and relative above it: at 16 it
      // is 1.6e-8.
      const double fitted = calc.EvaluateFit(Real::Of(at)).ToDouble();
      const double shown = EvalAt(set_[1]->formula, at);
      // The text keeps 12 digits of each coefficient.
      EXPECT_NEAR(shown, fitted, 1e-9 * std::max(1.0, std::fabs(fitted))) << set_[1]->formula << " at " << at;
    }
  }
}

}  // namespace
