// The regressions through the calculation record against numpy's vectors
// (tests/data/regressions.txt), the finish's error values, and the
// median-median line's groups.
#include <algorithm>
#include <cmath>

#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/regression/stat_regression.h"
#include "backup/apps/statistics/calc/tests/oracle_lines.h"
#include "backup/apps/statistics/calc/tests/stat_fixture.h"
#include "backup/core/stat_items.h"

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
    if (line.name != "Reg") continue;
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

// Cubic and quartic fits on ill-conditioned data (x up to 1000 or far from
// 0, y up to 10^12) against exact least squares
// (tools/oracles/regression_ill_oracle.py). A coefficient counts when it is
// within the line's relative tolerance, or when its error moves a fitted
// value by less than 1E-9 of the largest y. Solved once on 13-digit moments,
// QuartReg gave d = 8.2E-4 for -5.5E-7 and an MSe 2.5E6 times too large.
TEST_F(RegressionTest, IllConditionedFitsMeetExactLeastSquares) {
  const std::vector<OracleLine> lines = stattest::ReadOracle("regressions_ill.txt");
  ASSERT_GT(lines.size(), 10u);
  for (const OracleLine& line : lines) {
    SCOPED_TRACE(line.text);
    const int degree = static_cast<int>(line.args[0]);
    const std::vector<double>& x = line.lists[1];
    const std::vector<double>& y = line.lists[2];
    StatCalcRecord r;
    ASSERT_EQ(Fit(kCalcQuadratic + degree - 2, x, y, {}, r), 0);
    double reach = 1, largest = 0, meanSquare = 0;
    for (double v : x) reach = std::max(reach, std::fabs(v));
    for (double v : y) {
      largest = std::max(largest, std::fabs(v));
      meanSquare += v * v / static_cast<double>(y.size());
    }
    for (int j = 0; j <= degree; ++j) {
      const double got = r.results[j].ToDouble();
      const double want = line.expected[j];
      const double error = std::fabs(got - want);
      EXPECT_TRUE(error <= line.tolerance * std::fabs(want) || error * std::pow(reach, degree - j) <= 1e-9 * largest)
          << "coefficient " << j << ": " << got << ", exact " << want;
    }
    const double mse = r.results[7].ToDouble();
    const double wantMse = line.expected[static_cast<size_t>(degree) + 1];
    EXPECT_TRUE(std::fabs(mse - wantMse) <= 1e-6 * wantMse || std::fabs(mse - wantMse) <= 1e-12 * meanSquare)
        << "MSe " << mse << ", exact " << wantMse;
  }
}

// Data that a polynomial meets exactly: every coefficient is the exact
// integer, zero terms and MSe exactly 0 (the fit's own rounding, 1E-18 of
// binary noise, and the shift back from x near 2000 that loses ten
// digits, must not show).
TEST_F(RegressionTest, DataOnAPolynomialGiveItsExactCoefficients) {
  struct Case {
    int type;
    std::vector<double> x, y, f;
    std::vector<double> coefficients;
  };
  const Case cases[] = {
      {kCalcQuadratic, {1, 2, 3, 4, 5}, {1, 4, 9, 16, 25}, {}, {1, 0, 0}},
      {kCalcQuadratic, {0, 1, 2, 3}, {0, 0, 2, 6}, {}, {1, -1, 0}},
      {kCalcQuadratic, {0, 0.1, 0.2, 0.3}, {3, 3.01, 3.04, 3.09}, {1, 1, 2, 2}, {1, 0, 3}},
      {kCalcQuadratic, {1990, 1992, 1994, 1996}, {3964081, 3972049, 3980025, 3988009}, {}, {1, 2, 1}},
      {kCalcCubic, {0, 0.1, 0.2, 0.3, 0.4}, {0, 0.101, 0.208, 0.327, 0.464}, {}, {1, 0, 1, 0}},
      {kCalcQuadratic, {1990, 1991, 1992, 1993, 1994}, {3958110, 3962090, 3966072, 3970056, 3974042}, {}, {1, -1, 0}},
  };
  for (const Case& c : cases) {
    StatCalcRecord r;
    ASSERT_EQ(Fit(c.type, c.x, c.y, c.f, r), 0);
    for (size_t j = 0; j < c.coefficients.size(); ++j)
      EXPECT_EQ(r.results[j].ToDouble(), c.coefficients[j]) << "x from " << c.x[0] << ", coefficient " << j;
    EXPECT_EQ(r.results[7].ToDouble(), 0) << "MSe, x from " << c.x[0];
  }
}

// r² and MSe of the linear and quadratic to quartic fits on x clustered far
// from 0 (x = 1000.001 to 1000.010, calendar years, 123456.0 to 123456.11,
// 1000001 to 1000012), against exact least squares in mpmath
// (tools/oracles/stats_tail_oracle.py). Predicted with the coefficients at
// raw x they cancel: QuartReg gave r² = -2.7E19, LinearReg's MSe was off in
// its last digits.
TEST_F(RegressionTest, FitsOnClusteredX) {
  int run = 0;
  for (const OracleLine& line : stattest::ReadOracle("tails.txt")) {
    if (line.name != "RegFit") continue;
    StatCalcRecord r;
    ASSERT_EQ(Fit(static_cast<int>(line.args[0]), line.lists[1], line.lists[2], line.lists[3], r), 0) << line.text;
    EXPECT_TRUE(Matches(line, r.results[6], line.expected[0])) << "r2";
    EXPECT_TRUE(Matches(line, r.results[7], line.expected[1])) << "MSe";
    ++run;
  }
  EXPECT_GE(run, 15);
}

// The residual list on the same clustered x: taken in the fit's frame, its
// squares sum to the oracle's MSe times the degrees of freedom (at raw x a
// quartic's residuals read -1.6E10 beside an MSe of 7.35).
TEST_F(RegressionTest, ResidualsOnClusteredXAgreeWithTheMSe) {
  int run = 0;
  for (const OracleLine& line : stattest::ReadOracle("tails.txt")) {
    if (line.name != "RegFit") continue;
    const int type = static_cast<int>(line.args[0]);
    const std::vector<double>& f = line.lists[3];
    PutList("rx", line.lists[1]);
    PutList("ry", line.lists[2]);
    StatCalcRecord r;
    r.SetXList("main", "rx", 1);
    r.SetYList("main", "ry", 1);
    if (f.size() == line.lists[1].size()) {
      PutList("rf", f);
      r.SetFreqList("main", "rf", 0, 1);
    } else {
      r.SetFreqList(nullptr, nullptr, 1, 1);
    }
    r.SetCalcType(static_cast<int16_t>(type), 1);
    ASSERT_EQ(r.Calculate(1), 0) << line.text;
    ASSERT_EQ(r.StoreResults(), 0) << line.text;
    ASSERT_EQ(r.CalcResiduals(1), 0) << line.text;
    char name[3];
    StatSysVarName(kVarResidual, name);
    const std::vector<double> residuals = stattest::ReadList("system", name);
    r.DeleteWorkLists();
    ASSERT_EQ(residuals.size(), line.lists[1].size()) << line.text;
    double squares = 0, weight = 0;
    for (size_t i = 0; i < residuals.size(); ++i) {
      const double w = f.size() == residuals.size() ? f[i] : 1;
      squares += w * residuals[i] * residuals[i];
      weight += w;
    }
    const int parameters = type == kCalcLinear ? 2 : type - kCalcQuadratic + 3;
    const double mse = squares / (weight - parameters);
    EXPECT_NEAR(mse, line.expected[1], line.expected[1] * 1e-8) << line.text;
    ++run;
  }
  EXPECT_GE(run, 18);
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

namespace {

using namespace statcalc;

class NonlinearTest : public stattest::StatTest {};

// Σ (y − ŷ)² of the fitted coefficients, in double arithmetic.
double Ssr(const std::string& name, const std::vector<double>& x, const std::vector<double>& y, const Real* coef) {
  double s = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    double fit;
    if (name == "SinReg") {
      fit = coef[0].ToDouble() * std::sin(coef[1].ToDouble() * x[i] + coef[2].ToDouble()) + coef[3].ToDouble();
    } else {
      fit = coef[2].ToDouble() / (1 + coef[0].ToDouble() * std::exp(-coef[1].ToDouble() * x[i]));
    }
    s += (y[i] - fit) * (y[i] - fit);
  }
  return s;
}

std::vector<Real> Reals(const std::vector<double>& v) {
  std::vector<Real> out;
  for (double d : v) out.push_back(Real::Of(d));
  return out;
}

TEST_F(NonlinearTest, FitsReachTheSmallestResidualSum) {
  for (const stattest::OracleLine& line : stattest::ReadOracle("regressions.txt")) {
    if (line.name != "SinReg" && line.name != "LogisticReg") continue;
    Real coef[4];
    const uint16_t e = line.name == "SinReg" ? StatSinRegression(Reals(line.lists[0]), Reals(line.lists[1]), 1, coef)
                                             : StatLogisticRegression(Reals(line.lists[0]), Reals(line.lists[1]), coef);
    ASSERT_EQ(e, 0) << line.text;
    const double ssr = Ssr(line.name, line.lists[0], line.lists[1], coef);
    EXPECT_NEAR(ssr, line.expected[0], line.tolerance * line.expected[0] + 1e-12) << line.text;
  }
}

TEST_F(NonlinearTest, RefusedData) {
  Real coef[4];
  EXPECT_EQ(StatSinRegression(Reals({1, 2, 3}), Reals({1, 2, 3}), 1, coef), 53);
  EXPECT_EQ(StatSinRegression(Reals({1, 2, 2, 3}), Reals({1, 2, 3, 4}), 1, coef), 53);
  EXPECT_EQ(StatLogisticRegression(Reals({1, 1, 1, 2}), Reals({1, 2, 3, 4}), coef), 53);
  EXPECT_EQ(StatLogisticRegression(Reals({1, 2}), Reals({1, 2}), coef), 53);
}

TEST_F(NonlinearTest, ConstantDataGiveNoWave) {
  // No sign change: b = π/range, and the fit has no wave at all: amplitude
  // and phase exactly 0, the level exactly the constant.
  const struct {
    std::vector<double> x;
    double y;
  } rows[] = {
      {{1, 2, 3, 4, 5}, 3},
      {{0.5, 1.7, 2, 4.25, 9}, 0.1},
      {{-3, -1, 2, 7, 8, 11}, -2.5e7},
  };
  for (const auto& row : rows) {
    Real coef[4];
    ASSERT_EQ(StatSinRegression(Reals(row.x), Reals(std::vector<double>(row.x.size(), row.y)), 1, coef), 0);
    EXPECT_NEAR(coef[1].ToDouble(), M_PI / (row.x.back() - row.x.front()), 1e-12) << row.y;
    EXPECT_EQ(coef[0].ToDouble(), 0.0) << row.y;
    EXPECT_EQ(coef[2].ToDouble(), 0.0) << row.y;
    EXPECT_EQ(coef[3].ToDouble(), row.y) << row.y;
  }
}

TEST_F(NonlinearTest, DegreesScaleFrequencyAndPhase) {
  const std::vector<double> x = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::vector<double> y;
  for (double v : x) y.push_back(2 * std::sin(0.8 * v + 0.3) + 1);
  Real radians[4], degrees[4];
  ASSERT_EQ(StatSinRegression(Reals(x), Reals(y), 1, radians), 0);
  ASSERT_EQ(StatSinRegression(Reals(x), Reals(y), 0, degrees), 0);
  EXPECT_NEAR(degrees[1].ToDouble(), radians[1].ToDouble() * 180 / M_PI, 1e-8);
  EXPECT_NEAR(radians[1].ToDouble(), 0.8, 1e-8);
  EXPECT_NEAR(radians[0].ToDouble(), 2, 1e-8);
}

TEST_F(NonlinearTest, LogisticNeverTakesAWorseStep) {
  // Unsorted pairs give the coefficients of the sorted ones.
  const std::vector<double> x = {4, 0, 2, 6, 1, 3, 5, 7};
  std::vector<double> y;
  for (double v : x) y.push_back(10 / (1 + 5 * std::exp(-0.7 * v)));
  std::vector<double> xs = x, ys = y;
  Real a[4], b[4];
  ASSERT_EQ(StatLogisticRegression(Reals(x), Reals(y), a), 0);
  std::vector<size_t> order = {1, 4, 2, 5, 0, 6, 3, 7};
  for (size_t i = 0; i < order.size(); ++i) {
    xs[i] = x[order[i]];
    ys[i] = y[order[i]];
  }
  ASSERT_EQ(StatLogisticRegression(Reals(xs), Reals(ys), b), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(a[k].ToDouble(), b[k].ToDouble());
  EXPECT_NEAR(a[0].ToDouble(), 5, 1e-6);
  EXPECT_NEAR(a[1].ToDouble(), 0.7, 1e-7);
  EXPECT_NEAR(a[2].ToDouble(), 10, 1e-6);
}

}  // namespace
