// Extremum search: minima and maxima inside the interval and at its ends,
// infinite bounds, points that cannot be evaluated, and the argument rules.
#include <gtest/gtest.h>

#include <cmath>

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/numeric/num_solve.h"
#include "backup/algebra/kernel/tests/num_fixture.h"

using namespace numtest;

namespace {

using Step = BcdStatus (*)(BcdReal&);

BcdReal V(const char* text) { return bcd_test::Value(text); }

// Adapts a one-argument real step to the point function the search calls. The step works in place
// on a copy of the real part, any imaginary part of x is dropped, and the step's status becomes
// the callback's error code.
NumLambdaFunction Of(Step step) {
  return NumLambdaFunction([step](const BcdComplex& x, BcdComplex& value) -> CasErrorCode {
    value = BcdComplex{x.re, BcdReal{}};
    return step(value.re);
  });
}

// For x = -10 this gives -12, then 144.
BcdStatus ShiftedSquare(BcdReal& x) {
  BcdSub(x, V("2"));
  return BcdSquare(x);
}

class ExtremumTest : public NumTest {
 protected:
  // Mode 0 asks for a minimum and 1 for a maximum. Each call passes the same x_ and value_ for the
  // answers, so check them before the next Run. The digits are text so that tests can also pass
  // fractions and infinities.
  int Run(int mode, NumPointFunction& f, const char* lower, const char* upper, const char* digits = "9") {
    return NumFindExtremum(mode, f, V(lower), V(upper), V(digits), 1, 1, x_, value_);
  }
  BcdReal x_{}, value_{};
};

TEST_F(ExtremumTest, FindsInteriorAndEndPoints) {
  struct Row {
    const char* what;
    int mode;
    Step f;
    const char* lower;
    const char* upper;
    double x;
    double value;
    // 0 demands the exact double.
    double tolerance;  // on x
  };
  // Where both ends compete the larger must win: (x-2)^2 is 144 at -10 but only 64 at 10.
  const Row rows[] = {
      {"min (x-2)^2", 0, ShiftedSquare, "-10", "10", 2, 0, 0},
      {"max (x-2)^2 at the lower end", 1, ShiftedSquare, "-10", "10", -10, 144, 0},
      {"min e^x at the lower end", 0, [](BcdReal& x) { return BcdExp(x); }, "0", "3", 0, 1, 0},
      {"max sin x", 1, [](BcdReal& x) { return BcdSin(x, BcdRadians); }, "0", "3", M_PI / 2, 1, 1e-6},
      {"min sin x", 0, [](BcdReal& x) { return BcdSin(x, BcdRadians); }, "-3", "1", -M_PI / 2, -1, 1e-6},
      {"min (x-2)^2 on a wide interval", 0, ShiftedSquare, "-12345", "678", 2, 0, 0},
      // The width is no whole number of steps and the end has more digits
      // than the refinement reaches.
      {"max e^x at an upper end off the grid", 1, [](BcdReal& x) { return BcdExp(x); }, "0", "2.3456789123",
       2.3456789123, std::exp(2.3456789123), 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    NumLambdaFunction f = Of(r.f);
    ASSERT_EQ(Run(r.mode, f, r.lower, r.upper), 0);
    EXPECT_NEAR(BcdToDouble(x_), r.x, r.tolerance);
    // This can be far tighter than the tolerance on x because a smooth extremum is flat: an x off
    // by 1e-6 changes sin x by only about 5e-13.
    EXPECT_NEAR(BcdToDouble(value_), r.value, 1e-12);
  }
}

TEST_F(ExtremumTest, InfiniteBounds) {
  NumLambdaFunction exp = Of([](BcdReal& x) { return BcdExp(x); });
  ASSERT_EQ(Run(1, exp, "0", "+inf"), 0);
  // The kinds are compared because neither answer is a finite number.
  EXPECT_EQ(BcdKindOf(x_), BcdKind::PlusInfinity);
  EXPECT_EQ(BcdKindOf(value_), BcdKind::PlusInfinity);
  // The minimum of (x-2)^2 over the whole line: the bounds become +-9E299.
  NumLambdaFunction square = Of(ShiftedSquare);
  ASSERT_EQ(Run(0, square, "-inf", "+inf"), 0);
  EXPECT_NEAR(BcdToDouble(x_), 2, 1e-6);
}

TEST_F(ExtremumTest, PointsThatCannotBeEvaluatedAreSkipped) {
  // ln x on [-5, 5]: not real below 0, -infinity at 0 ends a minimum there.
  NumLambdaFunction ln = Of([](BcdReal& x) { return BcdLn(x); });
  ASSERT_EQ(Run(1, ln, "-5", "5"), 0);
  // ln x rises, so the maximum is the upper end itself, expected exactly although half the
  // interval has no real value.
  EXPECT_NEAR(BcdToDouble(x_), 5, 0);
  NumLambdaFunction notReal([](const BcdComplex&, BcdComplex&) -> CasErrorCode { return 17; });
  // With 17 at every point nothing is left to compare, and the search reports 27 instead. Code 34
  // below is not skipped: it comes back unchanged, in value_ as well.
  EXPECT_EQ(Run(0, notReal, "0", "1"), 27);
  NumLambdaFunction failing([](const BcdComplex&, BcdComplex&) -> CasErrorCode { return 34; });
  EXPECT_EQ(Run(0, failing, "0", "1"), 34);
  EXPECT_EQ(BcdErrorCode(value_), 34);
}

TEST_F(ExtremumTest, ArgumentRules) {
  NumLambdaFunction square = Of(ShiftedSquare);
  struct Row {
    const char* lower;
    const char* upper;
    const char* digits;
    int status;
  };
  // The lower bound must be strictly below the upper, an error value as a bound returns its own
  // code, and digits must be a whole number, with 0 and 10 already out of range.
  const Row rows[] = {{"5", "5", "9", 16}, {"6", "5", "9", 16},   {"true", "5", "9", 8}, {"err21", "5", "9", 21},
                      {"0", "1", "0", 8},  {"0", "1", "10", 8},   {"0", "1", "2.5", 8},  {"0", "1", "+inf", 8}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.lower) + " " + r.upper + " digits " + r.digits);
    EXPECT_EQ(Run(0, square, r.lower, r.upper, r.digits), r.status);
    EXPECT_EQ(BcdErrorCode(x_), r.status);
    EXPECT_EQ(BcdErrorCode(value_), r.status);
  }
}

TEST_F(ExtremumTest, FewerDigitsStopTheRefinementEarlier) {
  NumLambdaFunction sine = Of([](BcdReal& x) { return BcdSin(x, BcdRadians); });
  ASSERT_EQ(Run(1, sine, "0", "3", "2"), 0);
  EXPECT_NEAR(BcdToDouble(x_), M_PI / 2, 0.01);
  // The lower limit on the error proves the early stop: with 9 digits the same search lands within
  // 1e-6.
  EXPECT_GT(std::fabs(BcdToDouble(x_) - M_PI / 2), 1e-6);
}

}  // namespace
