// The six confidence intervals. Bounds too large for the arithmetic are
// results (±infinity), not errors.
#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/distributions/stat_distributions.h"
#include "backup/apps/statistics/calc/distributions/stat_special.h"
#include "backup/apps/statistics/calc/inference/stat_tests.h"
#include "backup/apps/statistics/calc/inference/stat_two_sample_echo.h"

namespace statcalc {

namespace {

Real B() { return StatConstHuge(); }

// z* with probability (1 + C)/2 below it, found as the point with the tail
// (1 - C)/2 beyond it: 1 + C in 13 digits drops C's last digit, so C near 1
// came out a level lower (a narrower interval) or as an area of 1 (an
// infinite z*).
uint16_t ZStar(const Real& c, Real& z) {
  InvNormRecord r;
  r.tail = -1;
  // For C = 0.95 the area is 0.025, whose left-tail point is about -1.96; the sign is turned below
  // to give z* = 1.96. z is assigned even when StatInvNorm fails, so callers must look at the
  // returned code first.
  r.area = StatComplement(c) / Real::Int(2);
  r.sigma = Real::Int(1);
  r.mu = Real::Int(0);
  const uint16_t e = StatInvNorm(r);
  z = IsZero(r.x1) ? Real::Int(0) : -r.x1;
  return e;
}

uint16_t TStar(const Real& c, const Real& df, Real& t) {
  TCriticalRecord r{c, df, {}, {}};
  const uint16_t e = StatTCritical(r);
  t = r.upper;
  return e;
}

// Bounds from a centre and a margin.
uint16_t Bounds(const Real& centre, const Real& margin, Real& lower, Real& upper) {
  // Halving both terms keeps the trial sum in range, and each bound is judged by itself. With a
  // centre of 0.9 and a margin of 0.3 times the limit, the upper trial is 0.6 against 0.5 and
  // gives infinity, while the lower trial is 0.3 and the bound is computed as 0.6 times the limit.
  const Real two = Real::Int(2);
  const Real half = B() / two;
  if (GreaterEq(Abs(centre / two + margin / two), half)) {
    upper = Real::PlusInf();
  } else {
    upper = centre + margin;
    if (const uint16_t e = CheckValue(upper)) return e;
  }
  if (GreaterEq(Abs(centre / two - margin / two), half)) {
    lower = Real::MinusInf();
  } else {
    lower = centre - margin;
    if (const uint16_t e = CheckValue(lower)) return e;
  }
  return 0;
}

// For margins too large to form at all. Callers return 0 afterwards, as the infinite interval is a
// result.
void Unbounded(Real& lower, Real& upper) {
  lower = Real::MinusInf();
  upper = Real::PlusInf();
}

// A list sample into the result fields, with the interval's checks.
uint16_t ListSample(StatSampleArgs& d, Real& sx, Real& mean, Real& n) {
  if (const uint16_t e = StatSummariseSample(d)) return e;
  sx = d.sx;
  mean = d.mean;
  n = d.n;
  // The code of this check is not returned: the z intervals take sigma from the record and only
  // report sx, so a sample without a usable deviation can still have an interval. A bad mean does
  // end the computation.
  CheckValue(sx);
  if (const uint16_t e = CheckValue(mean)) return e;
  if (sx.IsFinite() && Less(sx, Real::Int(0))) sx = Real::Error(53);
  return 0;
}

}  // namespace

uint16_t StatOneSampleZInt(int16_t form, OneSampleZIntRecord& r) {
  if (const uint16_t e = StatCheckConfidence(r.c)) return e;
  if (const uint16_t e = StatCheckPositive(r.sigma)) return e;
  if (form == 0) {
    if (const uint16_t e = RequireFinite(r.data.mean)) return e;
    // The statistics form has no sample deviation, so -1 fills the field; a real deviation cannot
    // be negative.
    r.sx = Real::Int(-1);
    r.meanOut = r.data.mean;
    r.nOut = r.data.n;
  } else if (const uint16_t e = ListSample(r.data, r.sx, r.meanOut, r.nOut)) {
    return e;
  }
  if (const uint16_t e = StatCheckPositiveInteger(r.data.n)) return e;
  Real z;
  if (const uint16_t e = ZStar(r.c, z)) return e;
  const Real e0 = z / Sqrt(r.data.n);
  // Asks whether e0 * sigma would reach the limit without multiplying. The division is done only
  // for sigma of at least 1, where it cannot overflow; a smaller sigma makes the product smaller
  // than e0.
  if (GreaterEq(r.sigma, Real::Int(1)) && GreaterEq(e0, B() / r.sigma)) {
    Unbounded(r.lower, r.upper);
    return 0;
  }
  return Bounds(r.data.mean, e0 * r.sigma, r.lower, r.upper);
}

uint16_t StatTwoSampleZInt(int16_t form, TwoSampleZIntRecord& r) {
  if (const uint16_t e = StatCheckConfidence(r.c)) return e;
  if (const uint16_t e = StatCheckPositive(r.sigma1)) return e;
  if (const uint16_t e = StatCheckPositive(r.sigma2)) return e;
  if (form == 0) {
    if (const uint16_t e = RequireFiniteAll({&r.data1.mean, &r.data2.mean})) return e;
    r.sx1 = r.sx2 = Real::Int(-1);
    r.mean1Out = r.data1.mean;
    r.mean2Out = r.data2.mean;
    r.n1Out = r.data1.n;
    r.n2Out = r.data2.n;
  } else {
    if (const uint16_t e = ListSample(r.data1, r.sx1, r.mean1Out, r.n1Out)) return e;
    if (const uint16_t e = ListSample(r.data2, r.sx2, r.mean2Out, r.n2Out)) return e;
  }
  if (const uint16_t e = StatCheckPositiveInteger(r.data1.n)) return e;
  if (const uint16_t e = StatCheckPositiveInteger(r.data2.n)) return e;
  Real z;
  if (const uint16_t e = ZStar(r.c, z)) return e;
  Real se;
  // A standard error that cannot be formed counts here as an unlimited margin, unlike in
  // StatTwoSampleTInt, where the same failure is returned as an error.
  if (StatHypotenuse(r.sigma1 / Sqrt(r.data1.n), r.sigma2 / Sqrt(r.data2.n), se) != 0) {
    Unbounded(r.lower, r.upper);
    return 0;
  }
  if (GreaterEq(se, Real::Int(1)) && GreaterEq(z, B() / se)) {
    Unbounded(r.lower, r.upper);
    return 0;
  }
  const Real two = Real::Int(2);
  // An interval needs a centre: when the difference of the means is itself out of range the answer
  // is 53, not an infinite bound. The means are halved first so that the test cannot overflow.
  if (GreaterEq(Abs(r.data1.mean / two - r.data2.mean / two), B() / two)) return 53;
  return Bounds(r.data1.mean - r.data2.mean, z * se, r.lower, r.upper);
}

uint16_t StatOnePropZInt(int16_t, OnePropZIntRecord& r) {
  if (const uint16_t e = RequireFiniteAll({&r.x, &r.n})) return e;
  if (const uint16_t e = StatCheckConfidence(r.c)) return e;
  // Whatever code the check gives, a negative or fractional count of successes answers 53, while a
  // bad n keeps the code of its own check.
  if (StatCheckNonNegInteger(r.x) != 0) return 53;
  if (const uint16_t e = StatCheckPositiveInteger(r.n)) return e;
  if (Greater(r.x, r.n)) return 53;
  Real z;
  if (const uint16_t e = ZStar(r.c, z)) return e;
  r.phat = r.x / r.n;
  if (const uint16_t e = CheckValue(r.phat)) return e;
  // The bounds are not clipped to 0..1: x = 1 and n = 4 at 95 % give phat 0.25 and a margin of
  // about 0.424, so the lower bound is about -0.174.
  const Real margin = z * Sqrt(r.phat) * Sqrt(Real::Int(1) - r.phat) / Sqrt(r.n);
  r.lower = r.phat - margin;
  r.upper = r.phat + margin;
  if (const uint16_t e = CheckValue(r.lower)) return e;
  return CheckValue(r.upper);
}

uint16_t StatTwoPropZInt(int16_t, TwoPropZIntRecord& r) {
  if (const uint16_t e = RequireFiniteAll({&r.x1, &r.x2, &r.n1, &r.n2})) return e;
  if (const uint16_t e = StatCheckConfidence(r.c)) return e;
  if (StatCheckNonNegInteger(r.x1) != 0) return 53;
  if (const uint16_t e = StatCheckPositiveInteger(r.n1)) return e;
  if (StatCheckNonNegInteger(r.x2) != 0) return 53;
  if (const uint16_t e = StatCheckPositiveInteger(r.n2)) return e;
  if (Greater(r.x1, r.n1) || Greater(r.x2, r.n2)) return 53;
  Real z;
  if (const uint16_t e = ZStar(r.c, z)) return e;
  r.phat1 = r.x1 / r.n1;
  r.phat2 = r.x2 / r.n2;
  if (const uint16_t e = CheckValue(r.phat1)) return e;
  if (const uint16_t e = CheckValue(r.phat2)) return e;
  const Real one = Real::Int(1);
  const Real p = r.phat1 * (one - r.phat1);
  const Real q = r.phat2 * (one - r.phat2);
  // This is Sqrt(p/n1 + q/n2) with the larger sample size taken out of the root. For p = 0.24, q =
  // 0.25, n1 = 100 and n2 = 50 it is Sqrt(0.24 + 0.5)/10, about 0.086, the same as Sqrt(0.0024 +
  // 0.005).
  const Real se = GreaterEq(r.n1, r.n2) ? Sqrt(p + r.n1 * q / r.n2) / Sqrt(r.n1) : Sqrt(r.n2 * p / r.n1 + q) / Sqrt(r.n2);
  const Real margin = z * se;
  const Real d = r.phat1 - r.phat2;
  r.lower = d - margin;
  r.upper = d + margin;
  if (const uint16_t e = CheckValue(r.lower)) return e;
  return CheckValue(r.upper);
}

uint16_t StatOneSampleTInt(int16_t form, OneSampleTIntRecord& r) {
  if (const uint16_t e = StatCheckConfidence(r.c)) return e;
  if (form == 0) {
    if (const uint16_t e = RequireFiniteAll({&r.data.mean, &r.data.sx})) return e;
  } else {
    if (const uint16_t e = StatSummariseSample(r.data)) return e;
    for (Real* v : {&r.data.sx, &r.data.mean, &r.data.n}) {
      if (const uint16_t e = CheckValue(*v)) return e;
    }
  }
  r.sxOut = r.data.sx;
  r.meanOut = r.data.mean;
  r.nOut = r.data.n;
  if (const uint16_t e = StatCheckNonNegative(r.data.sx)) return e;
  if (const uint16_t e = StatCheckPositiveInteger(r.data.n)) return e;
  // One observation leaves 0 degrees of freedom, so it must be refused before TStar is asked for a
  // critical value.
  if (Equal(r.data.n, Real::Int(1))) return 53;
  Real t;
  if (const uint16_t e = TStar(r.c, r.data.n - Real::Int(1), t)) return e;
  const Real e0 = t / Sqrt(r.data.n);
  // The same overflow test as in StatOneSampleZInt, with the sample deviation in the place of
  // sigma.
  if (GreaterEq(r.data.sx, Real::Int(1)) && GreaterEq(e0, B() / r.data.sx)) {
    Unbounded(r.lower, r.upper);
    return 0;
  }
  return Bounds(r.data.mean, e0 * r.data.sx, r.lower, r.upper);
}

// Both branches must set df, sp and se before the shared end computes t* and the margin; sp is 0
// when the samples are not pooled.
uint16_t StatTwoSampleTInt(int16_t form, TwoSampleTIntRecord& r) {
  if (const uint16_t e = StatCheckConfidence(r.c)) return e;
  if (const uint16_t e = StatTwoSampleTChecks(form, r.data1, r.data2)) return e;
  if (const uint16_t e = StatEchoTwoSamples(r, form == 1)) return e;
  const Real one = Real::Int(1);
  Real se;
  if (r.pooled != 0) {
    r.df = r.data1.n + r.data2.n - Real::Int(2);
    if (const uint16_t e = CheckValue(r.df)) return e;
    // Each deviation is weighted by the root of its share of df, so the pooled deviation comes
    // from a hypotenuse without squaring sx here. Deviations 3 and 4 with n = 5 each have df 8 and
    // weights Sqrt(0.5), giving sp = Sqrt(4.5 + 8), about 3.54.
    const Real a = r.data1.sx * Sqrt((r.data1.n - one) / r.df);
    const Real c = r.data2.sx * Sqrt((r.data2.n - one) / r.df);
    if (const uint16_t e = StatHypotenuse(a, c, r.sp)) return e;
    if (const uint16_t e = CheckValue(r.sp)) return e;
    se = r.sp * Sqrt(one / r.data1.n + one / r.data2.n);
  } else {
    r.sp = Real::Int(0);
    const Real u1 = r.data1.sx / Sqrt(r.data1.n);
    const Real u2 = r.data2.sx / Sqrt(r.data2.n);
    if (const uint16_t e = StatHypotenuse(u1, u2, se)) return e;
    // w1 is the first sample's share of se² and one - w1 the second's, so v, the reciprocal of the
    // Welch degrees of freedom, is built from shares between 0 and 1. Equal shares with n = 10
    // each give v = 2 * 0.25/9 and df = 18.
    const Real w1 = Square(u1 / se);
    const Real v = Square(w1) / (r.data1.n - one) + Square(one - w1) / (r.data2.n - one);
    // Refuses a df beyond the limit, and a v of 0, before the reciprocal is taken.
    if (Greater(one, v * B())) return 53;
    r.df = one / v;
    if (const uint16_t e = CheckValue(r.df)) return e;
  }
  Real t;
  if (const uint16_t e = TStar(r.c, r.df, t)) return e;
  const Real margin = t * se;
  const Real d = r.data1.mean - r.data2.mean;
  r.lower = d - margin;
  r.upper = d + margin;
  for (Real* bound : {&r.lower, &r.upper}) {
    // A bound without a value answers 53 here, ahead of the check for error values.
    if (bound->Kind() == BcdKind::Undefined) return 53;
    if (const uint16_t e = CheckError(*bound)) return e;
  }
  return 0;
}

}  // namespace statcalc
