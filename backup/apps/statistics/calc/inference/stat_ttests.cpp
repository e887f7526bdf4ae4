// The one- and two-sample T tests (pooled or Welch) and the
// linear-regression T test of slope and correlation.
#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/inference/stat_list_summary.h"
#include "backup/apps/statistics/calc/inference/stat_tests.h"
#include "backup/apps/statistics/calc/inference/stat_two_sample_echo.h"

namespace statcalc {

namespace {

Real TTestBig() { return StatConstHuge(); }

// The p-value of t. The two-sided p is twice the tail beyond |t|, not the
// complement of the middle: 1 less a probability near 1 is 0 for every
// p below 5E-14 (t = 30.7 at df 28 has p = 4.2E-23).
uint16_t TP(int32_t alternative, const Real& t, const Real& df, Real& p) {
  uint16_t e = 0;
  if (alternative == 0) {
    e = StatTBetween(Abs(t), TTestBig(), df, p);
    p = Real::Int(2) * p;
  } else if (alternative == 1) {
    // Code 1 takes the lower tail; any code other than 0 and 1 takes the upper one.
    e = StatTBetween(-TTestBig(), t, df, p);
  } else {
    e = StatTBetween(t, TTestBig(), df, p);
  }
  if (e != 0) return e;
  return CheckProbabilityResult(p);
}

uint16_t Standardise(const Real& a, const Real& b, const Real& s, Real& t) {
  // For s of 1 or more, dividing first keeps a - b from overflowing; for a smaller s, subtracting
  // first avoids enlarging a and b separately. With a = 5, b = 3, s = 4 this is 1.25 - 0.75 = 0.5.
  t = GreaterEq(s, Real::Int(1)) ? a / s - b / s : (a - b) / s;
  return CheckValue(t) != 0 ? 53 : 0;
}

}  // namespace

uint16_t StatOneSampleTTest(int16_t form, OneSampleTTestRecord& r) {
  if (form == 1) {
    if (const uint16_t e = StatSummariseSample(r.data)) return e;
  } else {
    if (const uint16_t e = RequireFinite(r.data.mean)) return e;
    if (const uint16_t e = RequireFinite(r.data.sx)) return e;
  }
  r.meanOut = r.data.mean;
  r.sxOut = r.data.sx;
  r.nOut = r.data.n;
  if (const uint16_t e = StatCheckPositive(r.data.sx)) return e;
  if (const uint16_t e = StatCheckPositiveInteger(r.data.n)) return e;
  // A single value would leave zero degrees of freedom.
  if (Equal(r.data.n, Real::Int(1))) return 53;
  if (form == 1) {
    if (const uint16_t e = CheckValue(r.meanOut)) return e;
    if (const uint16_t e = CheckValue(r.sxOut)) return e;
  }
  // With mean 12, mu0 10, sx 4 and n 16 the standard error is 1, so t = 2 with 15 degrees of
  // freedom.
  const Real se = r.data.sx / Sqrt(r.data.n);
  if (const uint16_t e = Standardise(r.data.mean, r.mu0, se, r.t)) return e;
  const Real df = r.data.n - Real::Int(1);
  return TP(r.alternative, r.t, df, r.p);
}

namespace {

// sp, t and df of two samples, pooled or by Welch's rule.
uint16_t TwoSampleStatistic(const StatSampleArgs& d1, const StatSampleArgs& d2, int32_t pooled, Real& t, Real& df,
                            Real& sp) {
  const Real one = Real::Int(1);
  if (pooled != 0) {
    df = d1.n + d2.n - Real::Int(2);
    // The weights go under the root, so no deviation is squared on its own. Equal sample sizes
    // with deviations 7 and 1 give sp = √((49 + 1)/2) = 5.
    const Real a = d1.sx * Sqrt((d1.n - one) / df);
    const Real c = d2.sx * Sqrt((d2.n - one) / df);
    if (const uint16_t e = StatHypotenuse(a, c, sp)) return e;
    Real d;
    if (Standardise(d1.mean, d2.mean, sp, d) != 0) return 53;
    const Real w = Sqrt(one / d1.n + one / d2.n);
    // Compared by multiplication, so that an excessive quotient is caught before the division by
    // w.
    if (Greater(d, w * TTestBig())) return 53;
    t = d / w;
    if (const uint16_t e = CheckValue(sp)) return e;
    if (Less(sp, Real::Int(0))) sp = Real::Error(53);
  } else {
    sp = Real::Int(0);
    const Real u1 = d1.sx / Sqrt(d1.n);
    const Real u2 = d2.sx / Sqrt(d2.n);
    Real se;
    if (const uint16_t e = StatHypotenuse(u1, u2, se)) return e;
    if (Standardise(d1.mean, d2.mean, se, t) != 0) return 53;
    // w1 is the first sample's share of the squared standard error, and the second's is 1 - w1.
    // Equal shares with n = 11 each give v = 0.25/10 + 0.25/10 = 0.05 and df = 20.
    const Real w1 = Square(u1 / se);
    const Real v = Square(w1) / (d1.n - one) + Square(one - w1) / (d2.n - one);
    if (Greater(one, v * TTestBig())) return 53;
    df = one / v;
  }
  if (const uint16_t e = CheckValue(t)) return e;
  return CheckValue(df);
}

// The sample checks shared by the two-sample T test and interval.
uint16_t TwoSampleChecks(int16_t form, StatSampleArgs& d1, StatSampleArgs& d2) {
  // In list form the summaries must run first, because the checks below read the n and sx they
  // fill in.
  if (form == 1) {
    if (const uint16_t e = StatSummariseSample(d1)) return e;
    if (const uint16_t e = StatSummariseSample(d2)) return e;
  } else {
    if (const uint16_t e = RequireFiniteAll({&d1.mean, &d1.sx, &d2.mean, &d2.sx})) return e;
  }
  if (const uint16_t e = StatCheckNonNegative(d1.sx)) return e;
  if (const uint16_t e = StatCheckPositiveInteger(d1.n)) return e;
  if (const uint16_t e = StatCheckNonNegative(d2.sx)) return e;
  if (const uint16_t e = StatCheckPositiveInteger(d2.n)) return e;
  const Real one = Real::Int(1);
  // Both methods need n - 1 above zero: Welch's rule divides by it, and the pooled weights use it.
  if (Equal(d1.n, one) || Equal(d2.n, one)) return 53;
  // One zero deviation is allowed, but two would make the standard error zero, and StatHypotenuse
  // would divide by zero.
  if (IsZero(d1.sx) && IsZero(d2.sx)) return 53;
  return 0;
}

}  // namespace

uint16_t StatTwoSampleTTest(int16_t form, TwoSampleTTestRecord& r) {
  // The checks come first since they also fill the samples in list form, which the echo and the
  // statistic then use.
  if (const uint16_t e = TwoSampleChecks(form, r.data1, r.data2)) return e;
  if (const uint16_t e = StatEchoTwoSamples(r, true)) return e;
  if (const uint16_t e = TwoSampleStatistic(r.data1, r.data2, r.pooled, r.t, r.df, r.sp)) return e;
  return TP(r.alternative, r.t, r.df, r.p);
}

uint16_t StatLinRegTTest(int16_t, LinRegTTestRecord& r) {
  const StatListRef* freq = r.freqIsList ? &r.freq : nullptr;
  Real n, xbar, sx;
  if (const uint16_t e = StatListSummary(r.xList, freq, n, xbar, sx)) return e;
  const Real one = Real::Int(1), two = Real::Int(2);
  // The residual deviation divides by n - 2, so at least three points are needed, counted with
  // their frequencies.
  if (LessEq(n, two)) return 53;
  // The sample deviation squared is the sum of squares over n - 1; multiplying back recovers the
  // sum.
  const Real sxx = Square(sx) * (n - one);
  Real ny, ybar, sy;
  if (const uint16_t e = StatListSummary(r.yList, freq, ny, ybar, sy)) return e;
  if (!Equal(ny, n)) return 9;
  const Real syy = Square(sy) * (n - one);
  Real sxy;
  if (const uint16_t e = StatSumCoDeviation(r.xList, r.yList, freq, xbar, ybar, sxy)) return e;
  // Only an sxx below 1 can make the slope larger than sxy, so only then is overflow tested before
  // dividing. It also stops a zero sxx with a nonzero sxy.
  if (Less(sxx, one) && Greater(Abs(sxy), sxx * TTestBig())) return 53;
  r.b = sxy / sxx;
  r.a = ybar - r.b * xbar;
  if (const uint16_t e = CheckValue(r.a)) return e;
  if (const uint16_t e = CheckValue(r.b)) return e;
  r.r = sxy / ((n - one) * sx * sy);
  if (r.r.IsError()) return r.r.ErrorCode();
  r.df = n - two;
  // A residual sum of squares cannot be negative; rounding makes it so
  // for points on a line, whose square root would then fail.
  Real residual = syy - r.b * sxy;
  if (Less(residual, Real::Int(0))) residual = Real::Int(0);
  r.s = Sqrt(residual / (n - two));
  if (const uint16_t e = CheckValue(r.s)) return e;
  r.r2 = r.r * r.r;
  if (r.r2.IsError()) return r.r2.ErrorCode();
  const Real rootDf = Sqrt(n - two);
  // Rounding can push r² just above 1 for points on a line, and the root below needs a value that
  // is not negative.
  Real unexplained = one - r.r2;
  if (Less(unexplained, Real::Int(0))) unexplained = Real::Int(0);
  const Real saturated = Real::Of(9.99999999999999e299);
  // For a perfect fit the right side is 0, so this branch is taken and the division by zero
  // avoided. The finite saturated t keeps the sign of r and can still serve as a bound in TP.
  if (GreaterEq(Abs(r.r * rootDf), TTestBig() * Sqrt(unexplained))) {
    r.t = Less(r.r, Real::Int(0)) ? -saturated : saturated;
  } else {
    // With r = 0.6 and df = 16, t = 0.6·4/√0.64 = 3.
    r.t = r.r * rootDf / Sqrt(unexplained);
  }
  CheckError(r.t);
  if (!r.t.IsInfinite()) {
    if (const uint16_t e = StatCheckResult(r.t)) return e;
  }
  for (Real* v : {&r.df, &r.r, &r.r2}) {
    if (const uint16_t e = CheckValue(*v)) return e;
  }
  if (const uint16_t e = TP(r.alternative, r.t, r.df, r.p)) return e;
  // Done after TP, which has to work with the finite t; the reported t of a perfect fit is
  // infinite with the sign of r.
  if (Equal(r.r2, one)) r.t = Greater(r.r, Real::Int(0)) ? Real::PlusInf() : Real::MinusInf();
  return 0;
}

uint16_t StatTwoSampleTStatistic(const StatSampleArgs& d1, const StatSampleArgs& d2, int32_t pooled, Real& t, Real& df,
                                 Real& sp) {
  // Does not check the samples itself: an n of 1 or two zero deviations must have been ruled out,
  // as StatTwoSampleTChecks does.
  return TwoSampleStatistic(d1, d2, pooled, t, df, sp);
}

uint16_t StatTwoSampleTChecks(int16_t form, StatSampleArgs& d1, StatSampleArgs& d2) {
  return TwoSampleChecks(form, d1, d2);
}

}  // namespace statcalc
