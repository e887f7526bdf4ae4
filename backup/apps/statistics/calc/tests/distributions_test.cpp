// Every distribution against scipy's vectors (tests/data/distributions.txt)
// and the edge cases of the error numbers and saturations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "backup/apps/statistics/calc/distributions/stat_distributions.h"
#include "backup/apps/statistics/calc/distributions/stat_special.h"
#include "backup/apps/statistics/calc/tests/oracle_lines.h"

namespace {

using namespace statcalc;
using stattest::ArgReal;
using stattest::Matches;
using stattest::OracleLine;

// The computation of a vector line: its outputs, or the error number.
using Compute = std::function<uint16_t(const std::vector<Real>&, std::vector<Real>&)>;

const std::map<std::string, Compute>& Computations() {
  static const std::map<std::string, Compute> table = {
      {"NormPD", [](auto& a, auto& out) { NormPDRecord r{a[0], a[1], a[2], {}}; auto e = StatNormPD(r); out = {r.result}; return e; }},
      {"NormCD", [](auto& a, auto& out) { NormCDRecord r{a[0], a[1], a[2], a[3], {}, {}, {}}; auto e = StatNormCD(r); out = {r.prob}; return e; }},
      // NormCD's standardized bounds.
      {"NormCDZ", [](auto& a, auto& out) { NormCDRecord r{a[0], a[1], a[2], a[3], {}, {}, {}}; auto e = StatNormCD(r); out = {r.zLower, r.zUpper}; return e; }},
      {"InvNorm", [](auto& a, auto& out) {
         InvNormRecord r;
         r.tail = static_cast<int32_t>(a[0].ToDouble());
         r.area = a[1];
         r.sigma = a[2];
         r.mu = a[3];
         auto e = StatInvNorm(r);
         out = {r.x1, r.x2};
         return e;
       }},
      {"TPD", [](auto& a, auto& out) { TPDRecord r{a[0], a[1], {}}; auto e = StatTPD(r); out = {r.result}; return e; }},
      {"TCD", [](auto& a, auto& out) { TCDRecord r{a[0], a[1], a[2], {}, {}, {}}; auto e = StatTCD(r); out = {r.prob}; return e; }},
      {"TCritical", [](auto& a, auto& out) { TCriticalRecord r{a[0], a[1], {}, {}}; auto e = StatTCritical(r); out = {r.lower, r.upper}; return e; }},
      {"ChiPD", [](auto& a, auto& out) { ChiPDRecord r{a[0], a[1], {}}; auto e = StatChiPD(r); out = {r.result}; return e; }},
      {"ChiCD", [](auto& a, auto& out) { ChiCDRecord r{a[0], a[1], a[2], {}}; auto e = StatChiCD(r); out = {r.result}; return e; }},
      {"FPD", [](auto& a, auto& out) { FPDRecord r{a[0], a[1], a[2], {}}; auto e = StatFPD(r); out = {r.result}; return e; }},
      {"FCD", [](auto& a, auto& out) { FCDRecord r{a[0], a[1], a[2], a[3], {}}; auto e = StatFCD(r); out = {r.result}; return e; }},
      // Command order x, n, p; the record holds n, p, x.
      {"BinomialPD", [](auto& a, auto& out) { BinomialRecord r{a[1], a[2], a[0], {}}; auto e = StatBinomialPD(r); out = {r.result}; return e; }},
      {"BinomialCD", [](auto& a, auto& out) { BinomialRecord r{a[1], a[2], a[0], {}}; auto e = StatBinomialCD(r); out = {r.result}; return e; }},
      {"PoissonPD", [](auto& a, auto& out) { PoissonRecord r{a[1], a[0], {}}; auto e = StatPoissonPD(r); out = {r.result}; return e; }},
      {"PoissonCD", [](auto& a, auto& out) { PoissonRecord r{a[1], a[0], {}}; auto e = StatPoissonCD(r); out = {r.result}; return e; }},
      {"GeoPD", [](auto& a, auto& out) { GeoRecord r{a[1], a[0], {}}; auto e = StatGeoPD(r); out = {r.result}; return e; }},
      {"GeoCD", [](auto& a, auto& out) { GeoRecord r{a[1], a[0], {}}; auto e = StatGeoCD(r); out = {r.result}; return e; }},
  };
  return table;
}

uint16_t Compute1(const std::string& name, std::initializer_list<double> args, std::vector<Real>& out) {
  std::vector<Real> reals;
  for (double a : args) reals.push_back(ArgReal(a));
  return Computations().at(name)(reals, out);
}

void ExpectEveryLine(const std::vector<OracleLine>& lines) {
  for (const OracleLine& line : lines) {
    std::vector<Real> args;
    for (double a : line.args) args.push_back(ArgReal(a));
    std::vector<Real> out;
    const uint16_t e = Computations().at(line.name)(args, out);
    if (line.error != 0) {
      EXPECT_EQ(e, line.error) << line.text;
      continue;
    }
    ASSERT_EQ(e, 0) << line.text;
    for (size_t i = 0; i < line.expected.size(); ++i) EXPECT_TRUE(Matches(line, out[i], line.expected[i]));
  }
}

// The rows of tails.txt for the normal near the number range and near the
// median.
bool NearTheRange(const OracleLine& line) { return line.name == "NormCD" || line.name == "NormCDZ"; }
bool NearTheMedian(const OracleLine& line) {
  return line.name == "InvNorm" && line.args[0] != 0 && std::fabs(line.args[1] - 0.5) <= 0.0101;
}

TEST(DistributionOracle, EveryVectorLine) {
  const std::vector<OracleLine> lines = stattest::ReadOracle("distributions.txt");
  ASSERT_GT(lines.size(), 90u);
  ExpectEveryLine(lines);
}

// The t critical values up to C = 0.999999 for df 1 to 1000, and the
// binomial and Poisson probabilities for n and mu from 1E6 to 1E13, from
// 40-digit oracles (tools/oracles/stats_far_tail_oracle.py).
TEST(DistributionOracle, FarTailsAndLargeParameters) {
  const std::vector<OracleLine> lines = stattest::ReadOracle("far_tails.txt");
  ASSERT_GT(lines.size(), 500u);
  ExpectEveryLine(lines);
}

// Chi-square for df from 1E4 to 1E13, F and t up to df 2E6 and the t
// critical values above it: the incomplete gamma and beta there (ChiCD
// 0,1000002000000,10^12 once came out -366.7).
TEST(DistributionOracle, LargeDegreesOfFreedom) {
  const std::vector<OracleLine> lines = stattest::ReadOracle("large_df.txt");
  ASSERT_GT(lines.size(), 150u);
  ExpectEveryLine(lines);
}

// Chi-square at df from 2E11 up to the limit 1E16 (the series once ran out
// of steps from df 1.5E15 and answered 53), from R's pchisq
// (tools/oracles/stats_limits_oracle.py).
TEST(DistributionOracle, ChiSquareUpToTheDegreesOfFreedomLimit) {
  std::vector<OracleLine> lines;
  for (const OracleLine& line : stattest::ReadOracle("limits.txt")) {
    if (line.name == "ChiCD") lines.push_back(line);
  }
  ASSERT_GT(lines.size(), 60u);
  ExpectEveryLine(lines);
}

// Student's t tails for |t| up to 1E6 and df 1 to 1E6, InvNorm down to
// areas of 1E-300, short binomial tails at n up to 2E9 and the counts past
// the exact range whose answer is settled, from 50-digit mpmath
// (tools/oracles/stats_tail_oracle.py). The t tails once came out
// negative (-2E-13 for TCD 15,inf,30) and InvNorm of 1E-20 infinite.
TEST(DistributionOracle, FarTailsOfTheTAndNormalAndSettledCounts) {
  std::vector<OracleLine> lines;
  for (const OracleLine& line : stattest::ReadOracle("tails.txt")) {
    if (Computations().count(line.name) != 0 && !NearTheRange(line) && !NearTheMedian(line)) lines.push_back(line);
  }
  ASSERT_GT(lines.size(), 600u);
  ExpectEveryLine(lines);
}

// NormCD with an infinite bound while sigma or |mu| nears the range, dense
// and random, with the standardized bounds: a stand-in of ±1E299 for the
// infinity gave 0 for the whole line at sigma 9E299, 0.68 at sigma 1E299,
// and -2.9E-7 for (-inf, -2E299) at sigma 2E298.
TEST(DistributionOracle, NormCDInfiniteBoundsNearTheRange) {
  std::vector<OracleLine> lines;
  for (const OracleLine& line : stattest::ReadOracle("tails.txt")) {
    if (NearTheRange(line)) lines.push_back(line);
  }
  ASSERT_GT(lines.size(), 300u);
  ExpectEveryLine(lines);
}

// InvNorm's left and right tails with the area within 1E-2 of ½, dense and
// random: 2·area - 1 cancelled (0.5000000000001 gave 0, 0.50000001 eight
// digits).
TEST(DistributionOracle, InvNormNearTheMedianKeepsItsDigits) {
  std::vector<OracleLine> lines;
  for (const OracleLine& line : stattest::ReadOracle("tails.txt")) {
    if (NearTheMedian(line)) lines.push_back(line);
  }
  ASSERT_GT(lines.size(), 300u);
  ExpectEveryLine(lines);
}

// Beyond the counts that are exact in the extended evaluation the answer
// is 53 unless it is settled, never a guessed number; up to there a wrong
// guard would show.
TEST(Distributions, LargeCountsEitherExactOr53) {
  struct Row {
    const char* name;
    std::initializer_list<double> args;
    uint16_t error;
  } rows[] = {
      {"BinomialPD", {5e15, 1e16, 0.5}, 53}, {"BinomialCD", {5e15, 1e16, 0.5}, 53},
      {"PoissonPD", {2e15, 2e15}, 53},       {"PoissonCD", {2e15, 2e15}, 53},
      {"BinomialCD", {1, 1e15, 0.5}, 0},
  };
  for (const Row& row : rows) {
    std::vector<Real> out;
    EXPECT_EQ(Compute1(row.name, row.args, out), row.error) << row.name << " " << *row.args.begin();
  }
}

TEST(Distributions, ArgumentErrors) {
  struct Row {
    const char* name;
    std::initializer_list<double> args;
    uint16_t error;
  };
  const Row rows[] = {
      {"NormPD", {0, 0, 0}, 53},        {"NormPD", {0, -1, 0}, 53},      {"NormPD", {INFINITY, 1, 0}, 8},
      {"NormCD", {0, 1, 0, 0}, 53},     {"InvNorm", {0, 1.2, 1, 0}, 53}, {"InvNorm", {0, -0.1, 1, 0}, 53},
      {"TPD", {0, 0}, 53},              {"TCD", {0, 1, -1}, 53},         {"ChiPD", {1, 2.5}, 53},
      {"ChiCD", {1e17, 1e18, 2}, 53},   {"FPD", {1, 1e10, 1}, 53},       {"FCD", {0, 1, 3, 2000001}, 53},
      {"BinomialPD", {2.5, 10, 0.5}, 53}, {"BinomialPD", {3, 10, 1e-16}, 53}, {"BinomialPD", {0, 0, 0.5}, 53},
      {"PoissonPD", {1, 0}, 53},        {"GeoPD", {1.5, 0.3}, 53},       {"GeoCD", {2, 1.1}, 53},
  };
  for (const Row& row : rows) {
    std::vector<Real> out;
    EXPECT_EQ(Compute1(row.name, row.args, out), row.error) << row.name << " " << *row.args.begin();
  }
}

TEST(Distributions, ExactEdgeValues) {
  std::vector<Real> out;
  ASSERT_EQ(Compute1("FCD", {0, 2000000, 3, 2000000}, out), 0);
  ASSERT_EQ(Compute1("FPD", {1e10, 1, 1}, out), 0);
  EXPECT_EQ(out[0].ToDouble(), 0.0);
  ASSERT_EQ(Compute1("NormPD", {1e60, 1, 0}, out), 0);
  EXPECT_EQ(out[0].ToDouble(), 0.0);
  // InvNorm's infinite answers.
  ASSERT_EQ(Compute1("InvNorm", {1, 0, 1, 0}, out), 0);
  EXPECT_EQ(out[0].Kind(), BcdKind::PlusInfinity);
  ASSERT_EQ(Compute1("InvNorm", {-1, 1, 1, 0}, out), 0);
  EXPECT_EQ(out[0].Kind(), BcdKind::PlusInfinity);
  ASSERT_EQ(Compute1("BinomialCD", {10, 10, 0}, out), 0);
  EXPECT_EQ(out[0].ToDouble(), 1.0);
  ASSERT_EQ(Compute1("GeoPD", {200, 0.9}, out), 0);
  EXPECT_EQ(out[0].ToDouble(), 0.0);
  ASSERT_EQ(Compute1("GeoCD", {300, 0.9}, out), 0);
  EXPECT_EQ(out[0].ToDouble(), 1.0);
}

// An infinite bound's z is infinite whatever sigma: a finite stand-in gave
// -5E298 here, and -1 with sigma 1E299.
TEST(Distributions, NormCDBoundsOfInfiniteLimits) {
  NormCDRecord r{Real::MinusInf(), Real::Int(0), Real::Int(2), Real::Int(0), {}, {}, {}};
  ASSERT_EQ(StatNormCD(r), 0);
  EXPECT_EQ(r.prob.ToDouble(), 0.5);
  EXPECT_EQ(r.zLower.Kind(), BcdKind::MinusInfinity);
  EXPECT_EQ(r.zUpper.ToDouble(), 0.0);
  NormCDRecord all{Real::MinusInf(), Real::PlusInf(), Real::Int(1), Real::Int(0), {}, {}, {}};
  ASSERT_EQ(StatNormCD(all), 0);
  EXPECT_EQ(all.prob.ToDouble(), 1.0);
  EXPECT_EQ(all.zLower.Kind(), BcdKind::MinusInfinity);
  EXPECT_EQ(all.zUpper.Kind(), BcdKind::PlusInfinity);
}

TEST(SpecialFunctions, GammaIterationsConvergeOrReport) {
  // Near a = x the series needs far more than a fixed 49 terms, and the
  // continued fraction more than 100 steps.
  Real q;
  ASSERT_EQ(StatGammaQ(Real::Int(990), Real::Int(990), q), 0);
  EXPECT_NEAR(q.ToDouble(), 0.4957735703, 1e-9);  // PoissonCD 989,990
  Real p;
  ASSERT_EQ(StatGammaP(Real::Int(3), Real::Int(2), p), 0);
  EXPECT_NEAR(p.ToDouble(), 0.3233235838, 1e-10);
  ASSERT_EQ(StatGammaP(Real::Int(3), Real::Int(5), p), 0);
  EXPECT_NEAR(p.ToDouble(), 0.8753479805, 1e-10);
  // So large an a that the cap is reached: 53, never a wrong probability.
  Real series;
  EXPECT_EQ(StatGammaSeries(Real::Of(1e9), Real::Of(1e9), series), 53);
  EXPECT_EQ(series.ErrorCode(), 53);
}

// x - ½ from the digits: the arithmetic reads x as a double first, and
// 0.50000001 - 0.5 came out 1.0000000006E-8.
TEST(SpecialFunctions, OffsetFromHalfIsExact) {
  const struct {
    double x, offset;
  } rows[] = {
      {0.50000001, 1e-8},       {0.4999999999999, -1e-13}, {0.5000000000001, 1e-13}, {0.5, 0},
      {0.1, -0.4},              {0.9999999999999, 0.4999999999999}, {0.1234567890123, -0.3765432109877},
      {0.05, -0.45},            {1, 0.5},                  {0.7000000000003, 0.2000000000003},
  };
  for (const auto& row : rows) {
    const Real offset = StatOffsetFromHalf(Real::Of(row.x));
    EXPECT_TRUE(Equal(offset, Real::Of(row.offset))) << row.x << ": " << offset.ToDouble();
  }
}

TEST(SpecialFunctions, ErfEdges) {
  Real e;
  StatErf(Real::Of(0.5), 0, e);
  EXPECT_NEAR(e.ToDouble(), 0.520499877813047, 1e-12);
  StatErf(Real::Of(0.4999), 0, e);
  EXPECT_NEAR(e.ToDouble(), 0.520411995161387, 1e-12);  // mpmath
  StatErf(Real::Int(16), 0, e);
  EXPECT_EQ(e.ToDouble(), 1.0);
  StatErf(Real::Int(-16), 1, e);
  EXPECT_EQ(e.ToDouble(), 2.0);
  Real y;
  StatInvErf(Real::Int(0), y);
  EXPECT_EQ(y.ToDouble(), 0.0);
  StatInvErf(Real::Of(0.7), y);
  StatErf(y, 0, e);
  EXPECT_NEAR(e.ToDouble(), 0.7, 1e-12);
  Real lg;
  StatLnGamma(Real::Of(0.5), lg);
  EXPECT_NEAR(lg.ToDouble(), 0.5723649429247, 1e-10);
  Real below, above;
  StatLnBetaHalf(Real::Int(15), below);
  StatLnBetaHalf(Real::Of(15.000001), above);
  EXPECT_NEAR(below.ToDouble(), above.ToDouble(), 1e-6);
  Real i, c;
  EXPECT_EQ(StatIncompleteBeta(Real::Int(0), Real::Int(1), Real::Of(0.5), Real::Of(0.5), i, c), 53);
  EXPECT_EQ(StatIncompleteBeta(Real::Int(1), Real::Int(1), Real::Of(0.3), Real::Of(0.8), i, c), 53);
  EXPECT_EQ(StatIncompleteBeta(Real::Int(1), Real::Int(1), Real::Int(0), Real::Int(1), i, c), 0);
  EXPECT_EQ(i.ToDouble(), 0.0);
  EXPECT_EQ(c.ToDouble(), 1.0);
}

}  // namespace
