// The regressions through the calculation record against numpy's vectors
// (tests/data/regressions.txt), the finish's error values, and the
// median-median line's groups.
#include "backup/apps/statistics/calc/stat_calc_record.h"
#include "backup/apps/statistics/calc/stat_regression.h"
#include "backup/apps/statistics/calc/tests/oracle_lines.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"

namespace {

using namespace statcalc;
using stattest::Matches;
using stattest::OracleLine;
using stattest::PutList;

class RegressionTest : public stattest::StatTest {
 protected:
  uint16_t Fit(int type, const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& f,
               StatCalcRecord& r) {
    PutList("rx", x);
    PutList("ry", y);
    r.SetXList("main", "rx", 1);
    r.SetYList("main", "ry", 1);
    if (f.size() == x.size()) {
      PutList("rf", f);
      r.SetFreqList("main", "rf", 0, 1);
    } else {
      r.SetFreqList(nullptr, nullptr, 1, 1);
    }
    r.SetCalcType(static_cast<int16_t>(type), 1);
    const uint16_t e = r.Calculate(1);
    r.DeleteWorkLists();
    return e;
  }
};

TEST_F(RegressionTest, EveryVectorLine) {
  const std::vector<OracleLine> lines = stattest::ReadOracle("regressions.txt");
  ASSERT_GT(lines.size(), 20u);
  for (const OracleLine& line : lines) {
    const int type = static_cast<int>(line.args[0]);
    StatCalcRecord r;
    ASSERT_EQ(Fit(type, line.lists[1], line.lists[2], line.lists[3], r), 0) << line.text;
    std::vector<int> slots;
    if (type == kCalcLinear || type >= kCalcLogarithmic) {
      slots = {0, 1, 5, 6, 7};
    } else {
      const int degree = type - kCalcQuadratic + 2;
      for (int s = 0; s <= degree; ++s) slots.push_back(s);
      slots.push_back(6);
      slots.push_back(7);
    }
    ASSERT_EQ(slots.size(), line.expected.size()) << line.text;
    for (size_t i = 0; i < slots.size(); ++i) {
      OracleLine scaled = line;
      // Coefficients near zero compare absolutely.
      if (std::fabs(line.expected[i]) < 1e-3) {
        scaled.relative = false;
        scaled.tolerance = 1e-11;
      }
      EXPECT_TRUE(Matches(scaled, r.results[slots[i]], line.expected[i])) << "slot " << slots[i];
    }
  }
}

TEST_F(RegressionTest, FinishErrorValues) {
  StatCalcRecord r;
  // Two points: the line stands, MSe is 53.
  ASSERT_EQ(Fit(kCalcLinear, {1, 2}, {3, 5}, {}, r), 0);
  EXPECT_EQ(r.results[0].ToDouble(), 2);
  EXPECT_EQ(r.results[7].ErrorCode(), 53);
  // A negative weight: the coefficients are computed, MSe (and r²) 16.
  ASSERT_EQ(Fit(kCalcQuadratic, {1, 2, 3, 4, 5}, {1, 4, 9, 16, 26}, {1, 1, -1, 2, 1}, r), 0);
  EXPECT_EQ(r.results[7].ErrorCode(), 16);
  EXPECT_EQ(r.results[6].ErrorCode(), 16);
  // All y equal: r² is 0/0.
  ASSERT_EQ(Fit(kCalcQuadratic, {1, 2, 3, 4}, {5, 5, 5, 5}, {}, r), 0);
  EXPECT_EQ(r.results[6].ErrorCode(), 53);
  // Fits that cannot run.
  EXPECT_EQ(Fit(kCalcCubic, {1, 2, 3}, {1, 2, 3}, {}, r), 53);
  EXPECT_EQ(Fit(kCalcLinear, {2, 2, 2}, {1, 2, 3}, {}, r), 53);
  EXPECT_EQ(Fit(kCalcLinear, {1, 2, 3}, {1, 2, 3}, {0, 0, 0}, r), 9);
  EXPECT_EQ(Fit(kCalcLogarithmic, {0, 1, 2}, {1, 2, 3}, {}, r), 53);
  EXPECT_EQ(Fit(kCalcPower, {1, 2, 3}, {1, -2, 3}, {}, r), 53);
  EXPECT_EQ(Fit(kCalcExponential, {1}, {1}, {}, r), 53);
  ExpectNoWorkItems();
}

TEST_F(RegressionTest, ExponentialModelsRecoverTheirCoefficients) {
  std::vector<double> x, y;
  for (int i = 0; i < 6; ++i) {
    x.push_back(i);
    y.push_back(2 * std::exp(0.5 * i));
  }
  StatCalcRecord r;
  ASSERT_EQ(Fit(kCalcExponential, x, y, {}, r), 0);
  EXPECT_NEAR(r.results[0].ToDouble(), 2, 1e-10);
  EXPECT_NEAR(r.results[1].ToDouble(), 0.5, 1e-10);
  ASSERT_EQ(Fit(kCalcAbExponential, x, y, {}, r), 0);
  EXPECT_NEAR(r.results[1].ToDouble(), std::exp(0.5), 1e-10);
  EXPECT_NEAR(r.results[5].ToDouble(), 1, 1e-10);
}

TEST_F(RegressionTest, MedMedGroups) {
  // Summary points show the groups: x medians of each group.
  struct Row {
    std::vector<double> x;
    std::vector<double> f;
    double x1, x2, x3;
    uint16_t error;
  };
  const Row rows[] = {
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, 2, 5, 8, 0},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}, 2, 5.5, 9, 0},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}, 2.5, 6, 9.5, 0},
      {{1, 2, 3, 3, 4, 5}, {}, 1.5, 3, 4.5, 0},
      {{1, 2, 2, 3, 4, 5}, {}, 2, 3, 4.5, 0},
      {{1, 2, 3, 3, 4, 5, 6, 7}, {}, 1.5, 3, 6, 0},
      {{4, 4, 4, 4}, {}, 0, 0, 0, 53},
      {{1, 1, 1, 2, 3}, {}, 0, 0, 0, 53},
      {{1, 2, 3, 4}, {2, 0, 1, 3}, 1, 3, 4, 0},
      {{1, 2, 3}, {1, 1.5, 1}, 0, 0, 0, 16},
      {{1, 2, 3}, {1, 0, 1}, 0, 0, 0, 53},
      {{1, 2, 3}, {1, 70000, 1}, 0, 0, 0, 53},
  };
  for (const Row& row : rows) {
    StatCalcRecord r;
    std::vector<double> y(row.x.size());
    for (size_t i = 0; i < y.size(); ++i) y[i] = 2 * row.x[i] + 1;
    const uint16_t e = Fit(kCalcMedMed, row.x, y, row.f, r);
    ASSERT_EQ(e, row.error) << row.x.size();
    if (e != 0) continue;
    EXPECT_EQ(r.results[8].ToDouble(), row.x1) << row.x.size();
    EXPECT_EQ(r.results[9].ToDouble(), row.x2) << row.x.size();
    EXPECT_EQ(r.results[10].ToDouble(), row.x3) << row.x.size();
    // Points on a line give the line back.
    EXPECT_NEAR(r.results[0].ToDouble(), 2, 1e-12);
    EXPECT_NEAR(r.results[1].ToDouble(), 1, 1e-11);
  }
}

}  // namespace
