// Fixed-point bounds of tan^-1: checked against identities of pi, whose
// digits come from elsewhere (tan^-1 1 = pi/4, tan^-1 x + tan^-1 1/x =
// pi/2, Machin's 4 tan^-1 1/5 - tan^-1 1/239 = pi/4), at the digits the
// comparisons use, on both sides of 1 and of 0.

#include <gtest/gtest.h>

#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/simplify/approx/cas_arctan_series.h"

namespace {

using cas::big::Add;
using cas::big::ArcTanBounds;
using cas::big::Big;
using cas::big::Bounds;
using cas::big::Compare;
using cas::big::Divide;
using cas::big::Int;
using cas::big::Mul;
using cas::big::Negated;
using cas::big::Pow10;
using cas::big::Sub;

class ArcTanSeriesBounds : public EngineTest {};

// x·10^digits exactly, for x = top/bottom with bottom dividing 10^digits.
Bounds Exact(int top, int bottom, int digits) {
  const Big v = Divide(Mul(Int(top), Pow10(digits)), Int(bottom), false);
  return {v, v};
}

Bounds ArcTan(const Bounds& x, int digits) {
  Bounds out;
  EXPECT_TRUE(ArcTanBounds(x, digits, &out));
  return out;
}

// The bounds hold the value within width units, and are that narrow.
void ExpectHolds(const Bounds& b, const Bounds& value, int width, const char* what) {
  EXPECT_NE(Compare(b.low, value.high), 1) << what;
  EXPECT_NE(Compare(b.high, value.low), 2) << what;
  EXPECT_EQ(Compare(Sub(b.high, b.low), Int(width)), 2) << what;
}

Bounds QuarterPi(int digits) {
  const Bounds pi = cas::big::PiBounds(digits);
  return {Divide(pi.low, Int(4), false), Divide(pi.high, Int(4), true)};
}

TEST_F(ArcTanSeriesBounds, OneIsAQuarterOfPiOnEitherSide) {
  for (const int digits : {40, 80, 120, 150}) {
    ExpectHolds(ArcTan(Exact(1, 1, digits), digits), QuarterPi(digits), 4, "tan^-1 1");
    const Bounds q = QuarterPi(digits);
    ExpectHolds(ArcTan(Exact(-1, 1, digits), digits), {Negated(q.high), Negated(q.low)}, 4, "tan^-1 -1");
  }
}

TEST_F(ArcTanSeriesBounds, AValueAndItsReciprocalMakeAHalfPi) {
  // x below 1 goes by the series, 1/x past 1 by pi/2 less the series: the
  // ends past 1 are put together the right way round.
  struct Row {
    int top;
    int bottom;
  };
  const Row rows[] = {{1, 5}, {1, 2}, {1, 4}, {1, 8}, {2, 5}, {16, 25}, {1, 625}, {4, 5}, {1, 1000000}};
  for (const int digits : {40, 120}) {
    for (const Row& r : rows) {
      const Bounds small = ArcTan(Exact(r.top, r.bottom, digits), digits);
      const Bounds large = ArcTan(Exact(r.bottom, r.top, digits), digits);
      const Bounds sum{Add(small.low, large.low), Add(small.high, large.high)};
      const Bounds q = QuarterPi(digits);
      const Bounds half{Mul(q.low, Int(2)), Mul(q.high, Int(2))};
      ExpectHolds(sum, half, 8, "tan^-1 x + tan^-1 1/x");
      const Bounds negative = ArcTan(Exact(-r.bottom, r.top, digits), digits);
      EXPECT_EQ(Compare(negative.low, Negated(large.high)), 0);
      EXPECT_EQ(Compare(negative.high, Negated(large.low)), 0);
    }
  }
}

TEST_F(ArcTanSeriesBounds, MachinsSumAndAWideOperandAreHeld) {
  const int digits = 100;
  // 1/239 is no fixed-point value: its bounds are two ends one unit apart.
  const Big scale = Pow10(digits);
  const Bounds r239{Divide(scale, Int(239), false), Divide(scale, Int(239), true)};
  const Bounds a5 = ArcTan(Exact(1, 5, digits), digits);
  const Bounds a239 = ArcTan(r239, digits);
  const Bounds machin{Sub(Mul(a5.low, Int(4)), a239.high), Sub(Mul(a5.high, Int(4)), a239.low)};
  ExpectHolds(machin, QuarterPi(digits), 16, "Machin");
  // tan^-1 1/2 + tan^-1 1/3 and tan^-1 3 - tan^-1 1/2 are pi/4: the second
  // takes 3 past 1, each checks the series at a value other than 1.
  const Bounds r3{Divide(scale, Int(3), false), Divide(scale, Int(3), true)};
  const Bounds a2 = ArcTan(Exact(1, 2, digits), digits);
  const Bounds a3 = ArcTan(r3, digits);
  ExpectHolds({Add(a2.low, a3.low), Add(a2.high, a3.high)}, QuarterPi(digits), 16, "1/2 and 1/3");
  const Bounds three = ArcTan(Exact(3, 1, digits), digits);
  ExpectHolds({Sub(three.low, a2.high), Sub(three.high, a2.low)}, QuarterPi(digits), 16, "3 less 1/2");
  // tan^-1 0 is 0, and a tiny operand's value is itself to its square.
  ExpectHolds(ArcTan(Exact(0, 1, digits), digits), Exact(0, 1, digits), 4, "tan^-1 0");
  const Bounds tiny{Int(-613184101), Int(-613184101)};
  ExpectHolds(ArcTan(tiny, digits), tiny, 4, "tan^-1 of -6.1E-92");
}

TEST_F(ArcTanSeriesBounds, MoreDigitsThanPiCarriesAreRefused) {
  Bounds out;
  EXPECT_FALSE(ArcTanBounds(Exact(1, 2, 155), 155, &out));
  EXPECT_FALSE(ArcTanBounds({Big(), Big()}, 40, &out));
}

}  // namespace
