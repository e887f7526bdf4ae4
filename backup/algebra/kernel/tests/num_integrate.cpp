// Numeric integration: integrands written in decimal reals against mpmath's
// quad (tools/oracles/integrate_oracle.py), infinite and swapped bounds,
// the argument rules and the integrand's special values.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/numeric/num_integrate.h"
#include "backup/algebra/kernel/tests/num_fixture.h"
#include "backup/memstore/system/sys_setup_flags.h"

using namespace numtest;

namespace {

using RealFn = BcdStatus (*)(BcdReal&);

BcdStatus Square(BcdReal& x) { return BcdSquare(x); }
BcdStatus Sin(BcdReal& x) { return BcdSin(x, BcdRadians); }
BcdStatus Gauss(BcdReal& x) {
  if (const BcdStatus s = BcdSquare(x)) return s;
  BcdNegate(x);
  return BcdExp(x);
}
BcdStatus Lorentz(BcdReal& x) {
  BcdReal one = bcd_test::Value("1");
  if (const BcdStatus s = BcdSquare(x)) return s;
  BcdAdd(x, one);
  BcdReal r = one;
  const BcdStatus s = BcdDiv(r, x);
  x = r;
  return s;
}
BcdStatus XExp(BcdReal& x) {
  BcdReal e = x;
  BcdNegate(e);
  if (const BcdStatus s = BcdExp(e)) return s;
  return BcdMul(x, e);
}
BcdStatus Recip(BcdReal& x) {
  BcdReal r = bcd_test::Value("1");
  const BcdStatus s = BcdDiv(r, x);
  x = r;
  return s;
}
BcdStatus Cos2(BcdReal& x) {
  if (const BcdStatus s = BcdCos(x, BcdRadians)) return s;
  return BcdSquare(x);
}

// Infinite points give the integrand's limit there (0 for all of these).
NumLambdaFunction Real(RealFn fn) {
  return NumLambdaFunction([fn](const BcdComplex& x, BcdComplex& value) -> CasErrorCode {
    value = BcdComplex{};
    if (BcdKindOf(x.re) != BcdKind::Finite) return 0;
    value.re = x.re;
    return fn(value.re);
  });
}

// e^(ix) = cos x + i sin x.
NumLambdaFunction ExpI() {
  return NumLambdaFunction([](const BcdComplex& x, BcdComplex& value) -> CasErrorCode {
    value = BcdComplex{x.re, x.re};
    if (const BcdStatus s = BcdCos(value.re, BcdRadians)) return s;
    return BcdSin(value.im, BcdRadians);
  });
}

NumLambdaFunction Named(const std::string& name) {
  static const std::map<std::string, RealFn> real = {
      {"square", Square}, {"sin", Sin},     {"gauss", Gauss}, {"lorentz", Lorentz}, {"sqrt", BcdSqrt},
      {"xexp", XExp},     {"ln", BcdLn},    {"recip", Recip}, {"cos2", Cos2}};
  if (name == "expi") return ExpI();
  return Real(real.at(name));
}

class IntegrateTest : public NumTest {
 protected:
  int Run(NumPointFunction& f, const std::string& lower, const std::string& upper, const std::string& tol = "0") {
    return NumIntegrate(f, bcd_test::Value(lower), bcd_test::Value(upper), bcd_test::Value(tol), 1, 2, out_);
  }
  BcdComplex out_{};
};

TEST_F(IntegrateTest, AgreesWithMpmathQuad) {
  std::ifstream file(ROMWRIGHT_SOURCE_DIR "/backup/algebra/kernel/tests/data/integrate_vectors.txt");
  ASSERT_TRUE(file.is_open());
  std::string line;
  int rows = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line);
    std::istringstream in(line);
    std::string name, lower, upper, tol;
    double re = 0, im = 0;
    in >> name >> lower >> upper >> tol >> re >> im;
    NumLambdaFunction f = Named(name);
    ASSERT_EQ(Run(f, lower, upper, tol), 0);
    // Ten digits where the tolerance asks for them; otherwise the error
    // stays within what the tolerance allows.
    const double allowed = std::max(2e-9, 10 * std::stod(tol));
    const double tolerance = allowed * std::max(1.0, std::hypot(re, im));
    EXPECT_NEAR(BcdToDouble(out_.re), re, tolerance);
    EXPECT_NEAR(BcdToDouble(out_.im), im, tolerance);
    ++rows;
  }
  EXPECT_GT(rows, 20);
}

TEST_F(IntegrateTest, ExactCasesComeOutExactly) {
  NumLambdaFunction square = Named("square");
  ASSERT_EQ(Run(square, "0", "3"), 0);
  EXPECT_EQ(numtest::Text(out_), numtest::Text(C("9")));
  ASSERT_EQ(Run(square, "3", "0"), 0);
  EXPECT_EQ(numtest::Text(out_), numtest::Text(C("-9")));
  ASSERT_EQ(Run(square, "2", "2"), 0);
  EXPECT_EQ(numtest::Text(out_), numtest::Text(C("0")));
  NumLambdaFunction lorentz = Named("lorentz");
  ASSERT_EQ(Run(lorentz, "-inf", "+inf"), 0);
  EXPECT_EQ(numtest::Text(out_), numtest::Text(C("3.141592654")));
}

TEST_F(IntegrateTest, ArgumentRules) {
  NumLambdaFunction square = Named("square");
  struct Row {
    const char* lower;
    const char* upper;
    const char* tol;
    int status;
    const char* out;  // the real part of out
  };
  const Row rows[] = {
      {"0", "1", "-1", 8, "err8"},
      {"0", "1", "+inf", 8, "err8"},
      {"0", "1", "true", 8, "err8"},
      {"0", "1", "err33", 33, "err33"},
      {"0", "1", "undef", 0, "undef"},
      {"true", "1", "0", 8, "err8"},
      {"0", "false", "0", 8, "err8"},
      {"undef", "1", "0", 0, "undef"},
      {"0", "err40", "0", 40, "err40"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.lower) + " " + r.upper + " tol " + r.tol);
    EXPECT_EQ(Run(square, r.lower, r.upper, r.tol), r.status);
    EXPECT_EQ(numtest::Text(out_.re), numtest::Text(bcd_test::Value(r.out)));
  }
}

TEST_F(IntegrateTest, ToleranceZeroMeansTheDefault) {
  NumLambdaFunction gauss = Named("gauss");
  ASSERT_EQ(Run(gauss, "-2", "2", "0"), 0);
  const BcdComplex zeroTol = out_;
  ASSERT_EQ(Run(gauss, "-2", "2", "1E-5"), 0);
  EXPECT_EQ(numtest::Text(out_), numtest::Text(zeroTol));
}

TEST_F(IntegrateTest, IntegrandSpecialValues) {
  struct Row {
    const char* what;
    const char* value;
    int status;
  };
  const Row rows[] = {
      {"TRUE at a node", "true", 32},
      {"FALSE at a node", "false", 32},
      {"an infinity at a node", "+inf", 27},
      {"undefined at a node", "undef", 27},
      {"an error value", "err16", 16},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const BcdReal special = bcd_test::Value(r.value);
    // The bounds evaluate to 1; the interior nodes to the special value.
    NumLambdaFunction f([&](const BcdComplex& x, BcdComplex& value) -> CasErrorCode {
      BcdReal probe = x.re;
      BcdReal one = bcd_test::Value("1");
      BcdReal zero{};
      const bool bound = BcdCompareEqual(probe, zero) == BcdEqual || BcdCompareEqual(probe, one) == BcdEqual;
      value = BcdComplex{bound ? one : special, BcdReal{}};
      return 0;
    });
    EXPECT_EQ(Run(f, "0", "1"), r.status);
  }
}

TEST_F(IntegrateTest, EvaluationErrorsEndTheIntegrationButOverflowAtABoundDoesNot) {
  NumLambdaFunction failing([](const BcdComplex&, BcdComplex&) -> CasErrorCode { return 34; });
  EXPECT_EQ(Run(failing, "0", "1"), 34);
  EXPECT_EQ(BcdErrorCode(out_.re), 34);
  // 1/x from 0: the bound overflows, the nodes are fine.
  NumLambdaFunction recipLike([](const BcdComplex& x, BcdComplex& value) -> CasErrorCode {
    value = BcdComplex{};
    BcdReal probe = x.re;
    if (BcdIsZero(probe) == BcdEqual) return 15;
    value.re = bcd_test::Value("1");
    return 0;
  });
  EXPECT_EQ(Run(recipLike, "0", "2"), 0);
  EXPECT_EQ(numtest::Text(out_), numtest::Text(C("2")));
}

// 1/sqrt(x) on [0, 1]: the tolerance accepts an error in the sixth digit,
// and the refinement goes on toward ten digits (five were shown). Where
// not even the finest refinement reaches them (x^(-9/10): the panel at 0
// gains little from each halving) only the digits the error bound
// guarantees are shown, right within one unit of the last.
TEST_F(IntegrateTest, ASingularEndIsRefinedTowardTenDigits) {
  NumLambdaFunction f = Real([](BcdReal& x) -> BcdStatus {
    if (const BcdStatus s = BcdSqrt(x)) return s;
    BcdReal one = bcd_test::Value("1");
    const BcdStatus s = BcdDiv(one, x);
    x = one;
    return s;
  });
  ASSERT_EQ(Run(f, "0", "1"), 0);
  EXPECT_EQ(numtest::Text(out_), numtest::Text(C("2")));
  ASSERT_EQ(Run(f, "0", "1", "1E-12"), 0);
  EXPECT_NEAR(BcdToDouble(out_.re), 2.0, 1e-9);
  NumLambdaFunction shifted = Real([](BcdReal& x) -> BcdStatus {
    if (const BcdStatus s = BcdSqrt(x)) return s;
    BcdReal one = bcd_test::Value("1");
    if (const BcdStatus s = BcdDiv(one, x)) return s;
    x = one;
    return BcdAdd(x, bcd_test::Value("0.123456789"));
  });
  ASSERT_EQ(Run(shifted, "0", "1"), 0);
  EXPECT_NEAR(BcdToDouble(out_.re), 2.123456789, 6e-10);
  NumLambdaFunction steep = Real([](BcdReal& x) -> BcdStatus {
    if (const BcdStatus s = BcdLn(x)) return s;
    if (const BcdStatus s = BcdMul(x, bcd_test::Value("-0.9"))) return s;
    if (const BcdStatus s = BcdExp(x)) return s;
    return BcdAdd(x, bcd_test::Value("0.123456789"));
  });
  ASSERT_EQ(Run(steep, "0", "1"), 0);
  const int digits = BcdSignificantDigits(out_.re);
  EXPECT_LT(digits, 10);
  const double unit = std::pow(10.0, BcdExponent(out_.re) - digits + 1);
  EXPECT_NEAR(BcdToDouble(out_.re), 10.123456789, unit);
}

// With no digit guaranteed (a value 0 hidden under an error bound far
// above the noise of the integral of |f|: x^(-9/10) - 10) the value is
// unknown; 1/sqrt(x) - 2, refined on, comes down to the noise, and is 0.
TEST_F(IntegrateTest, AValueBelowItsErrorBoundIsUnknown) {
  NumLambdaFunction steep = Real([](BcdReal& x) -> BcdStatus {
    if (const BcdStatus s = BcdLn(x)) return s;
    if (const BcdStatus s = BcdMul(x, bcd_test::Value("-0.9"))) return s;
    if (const BcdStatus s = BcdExp(x)) return s;
    return BcdSub(x, bcd_test::Value("10"));
  });
  EXPECT_EQ(Run(steep, "0", "1"), 29);
  EXPECT_EQ(BcdErrorCode(out_.re), 29);
  NumLambdaFunction f = Real([](BcdReal& x) -> BcdStatus {
    if (const BcdStatus s = BcdSqrt(x)) return s;
    BcdReal one = bcd_test::Value("1");
    if (const BcdStatus s = BcdDiv(one, x)) return s;
    x = one;
    return BcdSub(x, bcd_test::Value("2"));
  });
  ASSERT_EQ(Run(f, "0", "1"), 0);
  EXPECT_EQ(numtest::Text(out_), numtest::Text(C("0")));
}

// 1/(x^2 + e) over a range centred on its spike: the first halving puts the
// spike on a panel end, one side closed in on it, and the other half, which
// the wide panel's nodes never came near, was dropped (half the value).
// Closed form: 2 atan(A/sqrt(e))/sqrt(e).
TEST_F(IntegrateTest, ASpikeOnAPanelEndCountsOnBothSides) {
  struct Row {
    const char* e;
    const char* range;
    const char* tol;
    double exact;
  };
  const Row rows[] = {
      {"1E-13", "100", "0", 9934588.2457961},
      {"1E-16", "1", "0", 314159263.35897932},
      {"1E-10", "3", "1E-8", 314158.59869231},
      {"1E-8", "50", "0", 31415.886535898},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.e);
    const BcdReal e = bcd_test::Value(row.e);
    NumLambdaFunction spike([e](const BcdComplex& x, BcdComplex& value) -> CasErrorCode {
      value = BcdComplex{};
      value.re = x.re;
      if (const BcdStatus s = BcdSquare(value.re)) return s;
      if (const BcdStatus s = BcdAdd(value.re, e)) return s;
      BcdReal one = bcd_test::Value("1");
      const BcdStatus s = BcdDiv(one, value.re);
      value.re = one;
      return s;
    });
    ASSERT_EQ(Run(spike, std::string("-") + row.range, row.range, row.tol), 0);
    const double shown = BcdToDouble(out_.re);
    EXPECT_NEAR(shown, row.exact, 1e-5 * row.exact);
  }
}

// 1/(x - r) with r = 0.73908513321516 a hair below the lower bound
// 0.7390851332152: the nodes closing in on the bound differ only in their
// last digits, and the estimates met the tolerance with the sum wrong in
// its second digit. The digits kept are those the
// nodes' own digits allow: here one, of ln((1 - r)/(0.7390851332152 - r))
// = 29.506, which as 30 would read as two, so no value is given (it showed
// 30); a bound further off keeps ten.
TEST_F(IntegrateTest, APolePastABoundKeepsTheDigitsTheNodesPlace) {
  NumLambdaFunction f = Real([](BcdReal& x) -> BcdStatus {
    if (const BcdStatus s = BcdSub(x, bcd_test::Value("0.73908513321516"))) return s;
    BcdReal one = bcd_test::Value("1");
    const BcdStatus s = BcdDiv(one, x);
    x = one;
    return s;
  });
  EXPECT_EQ(Run(f, "0.7390851332152", "1"), 29);
  ASSERT_EQ(Run(f, "0.74", "1"), 0);
  EXPECT_NEAR(BcdToDouble(out_.re), 5.6531709879, 1e-9);
}

// Two narrow peaks over a range whose first panels see them alike (mirror
// images about its middle): once the refinement had closed in on one, the
// tolerance, relative to that peak's area, let the wide panel around the
// other pass, and the sum was half the integral (1/((sin x - 1/2)^2 +
// 10^-16) over 0..180 degrees gave 2.078E10 for 4.157E10). The value shown
// is the truth's (mpmath) within a unit of its last digit, rounded where
// fewer than ten; where those digits would print padded with zeros the
// value is refused (29), as for one peak.
TEST_F(IntegrateTest, APeakBetweenTheNodesOfAPanelCounts) {
  struct Row {
    const char* what;
    const char* e;
    bool degrees;  // 1/((sin x - 1/2)^2 + e), x in degrees; else two Lorentzians
    const char* lower;
    const char* upper;
    double exact;
    bool mayRefuse;
  };
  const Row rows[] = {
      {"sin peaks at 30 and 150 degrees", "1E-16", true, "0", "180", 41569219192.247869586, false},
      {"sin peaks, wider", "1E-14", true, "0", "180", 4156921748.760070163, true},
      {"sin peaks, wider still", "1E-12", true, "0", "180", 415692004.41079637864, true},
      {"peaks at -1 and 1", "1E-16", false, "-3", "3", 628318529.21795864769, true},
      {"peaks at -1 and 1, wider", "1E-12", false, "-3", "3", 6283183.807179586477, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const BcdReal e = bcd_test::Value(row.e);
    const bool degrees = row.degrees;
    NumLambdaFunction f([e, degrees](const BcdComplex& x, BcdComplex& value) -> CasErrorCode {
      value = BcdComplex{};
      BcdReal sum = e;
      if (degrees) {
        BcdReal s = x.re;
        if (const BcdStatus st = BcdMul(s, bcd_test::Value("0.0174532925199433"))) return st;
        if (const BcdStatus st = BcdSin(s, BcdRadians)) return st;
        if (const BcdStatus st = BcdSub(s, bcd_test::Value("0.5"))) return st;
        if (const BcdStatus st = BcdSquare(s)) return st;
        if (const BcdStatus st = BcdAdd(sum, s)) return st;
        value.re = bcd_test::Value("1");
        return BcdDiv(value.re, sum);
      }
      for (const char* c : {"1", "-1"}) {
        BcdReal d = x.re;
        if (const BcdStatus st = BcdSub(d, bcd_test::Value(c))) return st;
        if (const BcdStatus st = BcdSquare(d)) return st;
        if (const BcdStatus st = BcdAdd(d, e)) return st;
        BcdReal one = bcd_test::Value("1");
        if (const BcdStatus st = BcdDiv(one, d)) return st;
        if (const BcdStatus st = BcdAdd(value.re, one)) return st;
      }
      return 0;
    });
    const int status = Run(f, row.lower, row.upper);
    if (row.mayRefuse && status == 29) continue;
    ASSERT_EQ(status, 0);
    const int digits = BcdSignificantDigits(out_.re);
    const double unit = std::pow(10.0, BcdExponent(out_.re) - digits + 1);
    const double shown = BcdToDouble(out_.re);
    EXPECT_LE(std::fabs(shown - row.exact), (digits >= 10 ? 0.6 : 0.5 + 1e-9) * unit) << shown;
  }
}

TEST_F(IntegrateTest, NonConvergingIntegrandHitsTheRefinementLimit) {
  // sin(1/x) near 0 oscillates faster than any panel can follow.
  NumLambdaFunction wild([](const BcdComplex& x, BcdComplex& value) -> CasErrorCode {
    value = BcdComplex{};
    value.re = bcd_test::Value("1");
    if (const BcdStatus s = BcdDiv(value.re, x.re)) return s;
    return BcdSin(value.re, BcdRadians);
  });
  EXPECT_EQ(Run(wild, "1E-6", "1", "1E-12"), 29);
  EXPECT_EQ(BcdErrorCode(out_.re), 29);
}

// f(x) = g(x)/x with no value at 0, the centre of the first panel over a
// symmetric range (0/0 at a removable point, as sin(x)/x): the range is cut
// there and the value comes out; across a pole the pieces do not converge.
TEST_F(IntegrateTest, ANodeWithoutAValueBecomesAnEndOfTwoPanels) {
  struct Row {
    const char* what;
    RealFn g;
    const char* lower;
    const char* upper;
    int status;
    double exact;  // mpmath
  };
  const Row rows[] = {
      {"sin(x)/x", Sin, "-1", "1", 0, 1.8921661407343662},
      {"sin(x)/x off centre", Sin, "-1", "3", 0, 2.7947355983666513},
      {"(e^-x^2 - 1)/x, odd", [](BcdReal& x) -> BcdStatus {
         if (const BcdStatus s = Gauss(x)) return s;
         return BcdSub(x, bcd_test::Value("1"));
       }, "-2", "3", 0, -0.40358165558032893},
      {"1/x, a pole", [](BcdReal& x) -> BcdStatus {
         x = bcd_test::Value("1");
         return 0;
       }, "-1", "1", 29, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    NumLambdaFunction f([&row](const BcdComplex& x, BcdComplex& value) -> CasErrorCode {
      value = BcdComplex{};
      BcdReal probe = x.re;
      if (BcdIsZero(probe) == BcdEqual) {
        BcdMakeUndefined(value.re);
        return 0;
      }
      value.re = x.re;
      if (const BcdStatus s = row.g(value.re)) return s;
      return BcdDiv(value.re, x.re);
    });
    ASSERT_EQ(Run(f, row.lower, row.upper), row.status);
    if (row.status == 0) {
      EXPECT_NEAR(BcdToDouble(out_.re), row.exact, 6e-10 * std::fabs(row.exact));
    }
  }
}

TEST_F(IntegrateTest, ModeIsSetForTheCallAndRestored) {
  SysSetSetupFlag(kSetupAngleUnit, 0);
  SysSetSetupFlag(kSetupComplexFormat, 1);
  int seenUnit = -1, seenComplex = -1;
  NumLambdaFunction f([&](const BcdComplex&, BcdComplex& value) -> CasErrorCode {
    seenUnit = SysGetSetupFlag(kSetupAngleUnit);
    seenComplex = SysGetSetupFlag(kSetupComplexFormat);
    value = C("1");
    return 0;
  });
  ASSERT_EQ(Run(f, "0", "1"), 0);
  EXPECT_EQ(seenUnit, 1);
  EXPECT_EQ(seenComplex, 2);
  EXPECT_EQ(SysGetSetupFlag(kSetupAngleUnit), 0);
  EXPECT_EQ(SysGetSetupFlag(kSetupComplexFormat), 1);
}

TEST_F(IntegrateTest, BreakEndsTheIntegration) {
  engine_.breakPoll = [] { return true; };
  NumLambdaFunction square = Named("square");
  EXPECT_EQ(Run(square, "0", "1"), 1);
}

}  // namespace
