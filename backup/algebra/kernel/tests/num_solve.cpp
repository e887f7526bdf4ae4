// Numeric solve: equations written in decimal reals against mpmath's
// findroot (tools/oracles/solve_oracle.py), the exact snaps, the bounds and
// the argument rules, evaluation errors and the solved flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/numeric/num_solve.h"
#include "backup/algebra/kernel/tests/num_fixture.h"
#include "backup/memstore/system/sys_setup_flags.h"

using namespace numtest;

namespace {

using Step = BcdStatus (*)(BcdReal&);

BcdReal RealOf(const char* text) { return bcd_test::Value(text); }

// lhs - rhs of each equation, as a function of x that returns a status.
const std::map<std::string, Step>& Equations() {
  static const std::map<std::string, Step> table = {
      {"square2", [](BcdReal& x) -> BcdStatus { BcdSquare(x); return BcdSub(x, RealOf("2")); }},
      {"cosfix", [](BcdReal& x) -> BcdStatus { BcdReal c = x; BcdCos(c, BcdRadians); BcdSub(c, x); x = c; return 0; }},
      {"exp3x", [](BcdReal& x) -> BcdStatus { BcdReal e = x; BcdExp(e); BcdMul(x, RealOf("3")); BcdSub(e, x); x = e; return 0; }},
      {"cubic", [](BcdReal& x) -> BcdStatus {
         BcdReal c = x; BcdSquare(c); BcdMul(c, x); BcdReal t = x; BcdMul(t, RealOf("2"));
         BcdSub(c, t); BcdSub(c, RealOf("5")); x = c; return 0; }},
      {"lnone", [](BcdReal& x) -> BcdStatus { if (BcdStatus s = BcdLn(x)) return s; return BcdSub(x, RealOf("1")); }},
      {"xexp", [](BcdReal& x) -> BcdStatus { BcdReal e = x; BcdExp(e); BcdMul(x, e); return BcdSub(x, RealOf("1")); }},
      {"atan", [](BcdReal& x) -> BcdStatus { BcdAtan(x, BcdRadians); return BcdSub(x, RealOf("0.5")); }},
  };
  return table;
}

NumLambdaFunction StepFunction(Step step) {
  return NumLambdaFunction([step](const BcdComplex& x, BcdComplex& value) -> CasErrorCode {
    value = BcdComplex{x.re, BcdReal{}};
    return step(value.re);
  });
}

NumLambdaFunction Constant(const char* text) {
  const BcdReal c = RealOf(text);
  return NumLambdaFunction([c](const BcdComplex&, BcdComplex& value) -> CasErrorCode {
    value = BcdComplex{c, BcdReal{}};
    return 0;
  });
}

class SolveTest : public NumTest {
 protected:
  int Run(NumPointFunction& lhs, NumPointFunction& rhs, const char* lower, const char* upper, const char* start) {
    return NumSolveEquation(lhs, rhs, RealOf(lower), RealOf(upper), 1, 1, RealOf(start), result_, lhs_, rhs_);
  }
  BcdReal result_{}, lhs_{}, rhs_{};
};

TEST_F(SolveTest, AgreesWithMpmathFindroot) {
  std::ifstream file(ROMWRIGHT_SOURCE_DIR "/backup/algebra/kernel/tests/data/solve_vectors.txt");
  ASSERT_TRUE(file.is_open());
  std::string line;
  int rows = 0;
  NumLambdaFunction zero = Constant("0");
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line);
    std::istringstream in(line);
    std::string name, start, lower, upper;
    double root = 0;
    in >> name >> start >> lower >> upper >> root;
    NumLambdaFunction f = StepFunction(Equations().at(name));
    ASSERT_EQ(Run(f, zero, lower.c_str(), upper.c_str(), start.c_str()), 0);
    EXPECT_NEAR(BcdToDouble(result_), root, 1e-11 * std::max(1.0, std::fabs(root)));
    EXPECT_LT(std::fabs(BcdToDouble(lhs_)), 1e-10);
    ++rows;
  }
  EXPECT_GT(rows, 10);
}

// x·e^x = c from 0: the first Newton step lands at about c, where e^x
// overflows or sits far out on the exponential's flank. The search must come
// back to where |x·e^x - c| shrinks instead of creeping down one unit a step.
// Roots: mpmath lambertw(c) at 30 digits.
TEST_F(SolveTest, OvershootIntoAnExponentialComesBack) {
  NumLambdaFunction xexp = StepFunction([](BcdReal& x) -> BcdStatus {
    BcdReal e = x;
    if (BcdStatus s = BcdExp(e)) return s;
    return BcdMul(x, e);
  });
  const struct {
    const char* c;
    double root;
  } rows[] = {
      {"1000", 5.2496028524015962}, {"7000", 6.9193444024292855}, {"1E6", 11.383358086140053},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.c);
    NumLambdaFunction c = Constant(row.c);
    ASSERT_EQ(Run(xexp, c, "-inf", "+inf", "0"), 0);
    EXPECT_NEAR(BcdToDouble(result_), row.root, 1e-11 * row.root);
  }
}

// a·x - cos(x) = c where Newton wanders: near the turns where a + sin(x)
// nearly vanishes a step flies off and the step limit or a turn of the
// derivative's sign ends each start, though the steps crossed the root or
// the trend of the far values points at it. Roots: mpmath at 40 digits
// (tools/oracles/exact_real_roots_volume_check.py --cosine).
TEST_F(SolveTest, LinearMinusCosineFoundWhereNewtonWanders) {
  const struct {
    const char* a;
    const char* c;
    std::vector<double> roots;
  } rows[] = {
      {"0.1", "2", {14.696214028914925, 16.971028439561973, 20.382129947489233, 23.97021414005716, 26.053350786852054}},
      {"0.2", "1", {2.171965356014943, 4.640408548991452, 7.361975424055297}},
      {"0.8", "-2", {-3.6134225667019604}},
      {"-0.6", "-5", {9.850935051233346}},
      {"0.25", "5000000", {19999997.002737183, 19999999.06011193, 20000001.934191052}},
      {"0.1607", "-10000000",
       {-62227759.61021069, -62227758.78153823, -62227754.500811525, -62227751.098134905, -62227749.15669183}},
      {"0.4", "58890550", {147226374.6200605}},
      {"-0.8", "-99689376", {124611718.75101063}},
      {"0.719", "100000000", {139082058.98452753}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.a) + "x - cos(x) = " + row.c);
    const BcdReal a = RealOf(row.a);
    NumLambdaFunction line([a](const BcdComplex& x, BcdComplex& value) -> CasErrorCode {
      BcdReal ax = x.re;
      BcdReal cosine = x.re;
      BcdMul(ax, a);
      if (const BcdStatus s = BcdCos(cosine, BcdRadians)) return static_cast<CasErrorCode>(s);
      BcdSub(ax, cosine);
      value = BcdComplex{ax, BcdReal{}};
      return 0;
    });
    NumLambdaFunction c = Constant(row.c);
    ASSERT_EQ(Run(line, c, "-inf", "+inf", "0"), 0);
    const double got = BcdToDouble(result_);
    double nearest = std::fabs(got - row.roots.front());
    for (double r : row.roots) nearest = std::min(nearest, std::fabs(got - r));
    EXPECT_LE(nearest, 1e-11 * std::fabs(got));
  }
}

// x - 3.5 + 5·sign(x - 3) changes sign at 3 without a root (-0.5 there):
// the sign change the steps pass over is narrowed to 3, and must not be
// taken for one.
TEST_F(SolveTest, AJumpAcrossZeroIsNoRoot) {
  NumLambdaFunction jump = StepFunction([](BcdReal& x) -> BcdStatus {
    BcdReal side = x;
    BcdSub(side, RealOf("3"));
    BcdSignum(side);
    BcdMul(side, RealOf("5"));
    BcdSub(x, RealOf("3.5"));
    return BcdAdd(x, side);
  });
  NumLambdaFunction zero = Constant("0");
  EXPECT_NE(Run(jump, zero, "-inf", "+inf", "0"), 0) << numtest::Text(result_);
}

// Near x = 5E10 a unit in the 13th digit is 0.01: 0.2x - cos(x) = 1E10
// changes sign between the neighbours 49999999998.20 and .21, where |D|
// cannot come down from either end and Newton's differences span turns of
// cos(x). That sign change is the root as far as 13 digits tell; a jump
// between neighbours far out is still none.
TEST_F(SolveTest, SignChangeBetweenNeighbouringDigitsFarOut) {
  NumLambdaFunction line = StepFunction([](BcdReal& x) -> BcdStatus {
    BcdReal cosine = x;
    if (const BcdStatus s = BcdWideRadianCos(cosine)) return s;
    BcdMul(x, RealOf("0.2"));
    return BcdSub(x, cosine);
  });
  NumLambdaFunction c = Constant("1E10");
  ASSERT_EQ(Run(line, c, "-inf", "+inf", "0"), 0) << numtest::Text(result_);
  // Every root of 0.2x - cos(x) = 1E10 (mpmath).
  const double got = BcdToDouble(result_);
  double nearest = 1e300;
  for (double r : {49999999998.201675, 50000000001.222328, 50000000003.375778})
    nearest = std::min(nearest, std::fabs(got - r));
  EXPECT_LE(nearest, 0.02);

  NumLambdaFunction jump = StepFunction([](BcdReal& x) -> BcdStatus {
    BcdReal side = x;
    BcdSub(side, RealOf("50000000000.005"));
    BcdSignum(side);
    BcdSub(x, RealOf("50000000000.005"));
    return BcdAdd(x, side);
  });
  NumLambdaFunction zero = Constant("0");
  EXPECT_NE(Run(jump, zero, "-inf", "+inf", "0"), 0) << numtest::Text(result_);
}

TEST_F(SolveTest, SquareRootOfTwoFromEitherSide) {
  NumLambdaFunction square = StepFunction([](BcdReal& x) -> BcdStatus { return BcdSquare(x); });
  NumLambdaFunction two = Constant("2");
  ASSERT_EQ(Run(square, two, "-inf", "+inf", "1"), 0);
  EXPECT_EQ(numtest::Text(result_), numtest::Text(RealOf("1.414213562373")));
  EXPECT_EQ(numtest::Text(rhs_), numtest::Text(RealOf("2")));
  ASSERT_EQ(Run(square, two, "-inf", "+inf", "-1"), 0);
  EXPECT_EQ(numtest::Text(result_), numtest::Text(RealOf("-1.414213562373")));
}

TEST_F(SolveTest, SnapsToZeroAndToShortRoundedRoots) {
  NumLambdaFunction sine = StepFunction([](BcdReal& x) -> BcdStatus { return BcdSin(x, BcdRadians); });
  NumLambdaFunction zero = Constant("0");
  ASSERT_EQ(Run(sine, zero, "-inf", "+inf", "1E-14"), 0);
  EXPECT_EQ(numtest::Text(result_), numtest::Text(RealOf("0")));
  // 3x = 0.75 from far away lands a little off 0.25; the snap finds 0.25.
  NumLambdaFunction triple = StepFunction([](BcdReal& x) -> BcdStatus { return BcdMul(x, RealOf("3")); });
  NumLambdaFunction quarter = Constant("0.75");
  ASSERT_EQ(Run(triple, quarter, "-inf", "+inf", "123456.789"), 0);
  EXPECT_EQ(numtest::Text(result_), numtest::Text(RealOf("0.25")));
}

TEST_F(SolveTest, RootOutsideTheBoundsIsRejected) {
  NumLambdaFunction x = StepFunction([](BcdReal&) -> BcdStatus { return 0; });
  NumLambdaFunction three = Constant("3");
  EXPECT_EQ(Run(x, three, "5", "10", "7"), 27);
  EXPECT_EQ(BcdErrorCode(result_), 27);
  EXPECT_EQ(numtest::Text(lhs_), numtest::Text(RealOf("0")));
  EXPECT_EQ(numtest::Text(rhs_), numtest::Text(RealOf("0")));
  ASSERT_EQ(Run(x, three, "-10", "5", "7"), 0);
  EXPECT_EQ(numtest::Text(result_), numtest::Text(RealOf("3")));
}

TEST_F(SolveTest, BoundRules) {
  NumLambdaFunction x = StepFunction([](BcdReal&) -> BcdStatus { return 0; });
  NumLambdaFunction three = Constant("3");
  struct Row {
    const char* lower;
    const char* upper;
    int status;
  };
  const Row rows[] = {{"5", "5", 16}, {"6", "5", 16}, {"true", "5", 8}, {"0", "false", 8}, {"err21", "5", 21},
                      {"0", "err40", 40}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.lower) + " " + r.upper);
    EXPECT_EQ(Run(x, three, r.lower, r.upper, "1"), r.status);
    EXPECT_EQ(BcdErrorCode(result_), r.status);
  }
}

TEST_F(SolveTest, NoRealRootGivesCantSolve) {
  NumLambdaFunction square = StepFunction([](BcdReal& x) -> BcdStatus { return BcdSquare(x); });
  NumLambdaFunction minusOne = Constant("-1");
  EXPECT_EQ(Run(square, minusOne, "-inf", "+inf", "1"), 27);
}

TEST_F(SolveTest, EvaluationErrorEndsTheSolveButNotRealMovesOn) {
  NumLambdaFunction failing([](const BcdComplex&, BcdComplex&) -> CasErrorCode { return 34; });
  NumLambdaFunction zero = Constant("0");
  EXPECT_EQ(Run(failing, zero, "-inf", "+inf", "1"), 34);
  EXPECT_EQ(BcdErrorCode(result_), 34);
  // sqrt(x) = 2 from -5: not real there, then recovered toward 0 and on.
  NumLambdaFunction root = StepFunction([](BcdReal& x) -> BcdStatus { return BcdSqrt(x); });
  NumLambdaFunction two = Constant("2");
  ASSERT_EQ(Run(root, two, "-inf", "+inf", "-5"), 0);
  EXPECT_EQ(numtest::Text(result_), numtest::Text(RealOf("4")));
  // A complex value counts as not real, TRUE as error 32.
  NumLambdaFunction complexValued([](const BcdComplex&, BcdComplex& v) -> CasErrorCode {
    v = C("1", "1");
    return 0;
  });
  EXPECT_EQ(Run(complexValued, zero, "-inf", "+inf", "1"), 27);
  NumLambdaFunction truth([](const BcdComplex&, BcdComplex& v) -> CasErrorCode {
    v = C("true");
    return 0;
  });
  EXPECT_EQ(Run(truth, zero, "-inf", "+inf", "1"), 32);
}

TEST_F(SolveTest, FlagAndModesAroundTheCall) {
  NumClearSolveUsed();
  EXPECT_FALSE(NumSolveUsed());
  SysSetSetupFlag(kSetupAngleUnit, 0);
  SysSetSetupFlag(kSetupComplexFormat, 2);
  int unit = -1, complex = -1;
  NumLambdaFunction probe([&](const BcdComplex& x, BcdComplex& v) -> CasErrorCode {
    unit = SysGetSetupFlag(kSetupAngleUnit);
    complex = SysGetSetupFlag(kSetupComplexFormat);
    v = x;
    return 0;
  });
  NumLambdaFunction one = Constant("1");
  ASSERT_EQ(Run(probe, one, "-inf", "+inf", "0"), 0);
  EXPECT_TRUE(NumSolveUsed());
  EXPECT_EQ(unit, 1);
  EXPECT_EQ(complex, 1);
  EXPECT_EQ(SysGetSetupFlag(kSetupAngleUnit), 0);
  EXPECT_EQ(SysGetSetupFlag(kSetupComplexFormat), 2);
}

TEST_F(SolveTest, BreakEndsTheSolve) {
  engine_.breakPoll = [] { return true; };
  NumLambdaFunction x = StepFunction([](BcdReal&) -> BcdStatus { return 0; });
  NumLambdaFunction three = Constant("3");
  EXPECT_EQ(Run(x, three, "-inf", "+inf", "1"), 1);
}

}  // namespace
