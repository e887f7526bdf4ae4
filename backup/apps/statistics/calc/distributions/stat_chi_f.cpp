// The chi-square and F distributions, and the F ratio of an analysis of
// variance with its p-value.
#include <utility>

#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/distributions/stat_distributions.h"
#include "backup/apps/statistics/calc/distributions/stat_discrete_wide.h"
#include "backup/apps/statistics/calc/distributions/stat_special.h"

namespace statcalc {

namespace {

Real R(double d) { return Real::Of(d); }

// From this many degrees of freedom in all the densities are taken from the
// cancellation-free weights in the extended type: their logarithmic form
// subtracts terms of size df and loses digits to ln Γ.
const Real& ChiFWideFrom() {
  static const Real from = Real::Int(2000);
  return from;
}

}  // namespace

uint16_t StatChiPD(ChiPDRecord& r) {
  if (const uint16_t e = RequireFiniteAll({&r.x, &r.df})) return e;
  if (const uint16_t e = StatCheckPositiveInteger(r.df)) return e;
  if (LessEq(r.x, Real::Int(0))) {
    r.result = Real::Int(0);
    return 0;
  }
  if (GreaterEq(r.df, ChiFWideFrom())) {
    long double df = 0, x = 0;
    if (!StatWideRead(r.df, df) || !StatWideRead(r.x, x)) return 53;
    r.result = StatWideToReal(StatWideGammaWeight(df / 2 - 1, x / 2) / 2);
    return CheckDensityResult(r.result);
  }
  static const Real kLn2 = R(0.693147180559945);
  const Real k = r.df / Real::Int(2);
  Real lg;
  StatLnGamma(k, lg);
  r.result = Exp(-k * kLn2 + (k - Real::Int(1)) * Ln(r.x) - r.x / Real::Int(2) - lg);
  return CheckDensityResult(r.result);
}

uint16_t StatChiCD(ChiCDRecord& r) {
  if (const uint16_t e = RequireFinite(r.df)) return e;
  if (const uint16_t e = StatCheckPositiveInteger(r.df)) return e;
  static const Real kLimit = R(1e16);
  if (GreaterEq(r.df, kLimit)) return 53;
  auto working = [](const Real& bound) {
    if (bound.Kind() == BcdKind::PlusInfinity) return Real::Of(1e50);
    if (bound.Kind() == BcdKind::MinusInfinity) return Real::Of(-1e50);
    return bound;
  };
  Real lower = working(r.lower);
  Real upper = working(r.upper);
  const Real zero = Real::Int(0);
  if (Less(lower, zero)) {
    if (Less(upper, zero)) {
      r.result = zero;
      return 0;
    }
    lower = zero;
  }
  if (Less(upper, zero)) upper = zero;
  if (GreaterEq(lower, kLimit) && GreaterEq(upper, kLimit)) return 53;
  if (Equal(lower, upper)) {
    r.result = zero;
    return 0;
  }
  const Real k = r.df / Real::Int(2);
  // A bound from 1E16 on counts as the whole distribution below it only
  // where it lies far beyond the bulk: at df near the limit 1E16 a bound of
  // 1.00000001E16 is still within a few deviations of the mean, and its
  // probability is taken as it is (the infinite bounds' stand-in stays 1).
  static const Real kNearLimit = R(1e15);
  const bool bulkNearLimit = Greater(r.df, kNearLimit);
  auto beyond = [&](const Real& v) { return GreaterEq(v, kLimit) && (!bulkNearLimit || GreaterEq(v, R(1e50))); };
  auto probability = [&](const Real& v, Real& p) -> uint16_t {
    if (IsZero(v)) {
      p = zero;
      return 0;
    }
    if (beyond(v)) {
      p = Real::Int(1);
      return 0;
    }
    return StatGammaP(k, v / Real::Int(2), p);
  };
  // Above the mean both bounds lie in the upper tail: P(upper) - P(lower)
  // of two values near 1 keeps none of a small tail's digits (0 for a true
  // 5E-20), so the tail is taken from the complement, Q(lower) - Q(upper).
  auto complement = [&](const Real& v, Real& q) -> uint16_t {
    if (beyond(v)) {
      q = zero;
      return 0;
    }
    return StatGammaQ(k, v / Real::Int(2), q);
  };
  if (Greater(lower, r.df) && Greater(upper, r.df)) {
    Real qu, ql;
    if (const uint16_t e = complement(upper, qu)) return e;
    if (const uint16_t e = complement(lower, ql)) return e;
    r.result = ql - qu;
  } else {
    Real pu, pl;
    if (const uint16_t e = probability(upper, pu)) return e;
    if (const uint16_t e = probability(lower, pl)) return e;
    r.result = pu - pl;
  }
  // Never a probability outside [-1, 1], nor a negative one for an
  // increasing interval.
  if (Greater(Abs(r.result), Real::Int(1)) || (Less(lower, upper) && Less(r.result, zero))) return 53;
  if (const uint16_t e = CheckValue(r.result)) return e;
  return StatFlushTiny(r.result);
}

uint16_t StatFPD(FPDRecord& r) {
  if (const uint16_t e = RequireFiniteAll({&r.x, &r.df1, &r.df2})) return e;
  if (const uint16_t e = StatCheckPositiveInteger(r.df1)) return e;
  if (const uint16_t e = StatCheckPositiveInteger(r.df2)) return e;
  static const Real kLimit = R(1e10);
  if (GreaterEq(r.df1, kLimit) || GreaterEq(r.df2, kLimit)) return 53;
  if (LessEq(r.x, Real::Int(0)) || GreaterEq(r.x, kLimit)) {
    r.result = Real::Int(0);
    return 0;
  }
  if (GreaterEq(r.df1 + r.df2, ChiFWideFrom())) {
    long double d1 = 0, d2 = 0, x = 0;
    if (!StatWideRead(r.df1, d1) || !StatWideRead(r.df2, d2) || !StatWideRead(r.x, x)) return 53;
    const long double s = d1 * x + d2;
    r.result = StatWideToReal(StatWideBetaWeight(d1 / 2, d2 / 2, d1 * x / s, d2 / s) / x);
    return CheckDensityResult(r.result);
  }
  const Real a = r.df1 / Real::Int(2);
  const Real b = r.df2 / Real::Int(2);
  Real lnB;
  StatLnBeta(a, b, lnB);
  r.result = Exp(a * Ln(r.df1) + b * Ln(r.df2) - lnB + (a - Real::Int(1)) * Ln(r.x) -
                 (a + b) * Ln(r.df1 * r.x + r.df2));
  return CheckDensityResult(r.result);
}

uint16_t StatFCD(FCDRecord& r) {
  if (const uint16_t e = RequireFiniteAll({&r.df1, &r.df2})) return e;
  if (const uint16_t e = StatCheckPositiveInteger(r.df1)) return e;
  if (const uint16_t e = StatCheckPositiveInteger(r.df2)) return e;
  static const Real kLimit = Real::Int(2000000);
  if (Greater(r.df1, kLimit) || Greater(r.df2, kLimit)) return 53;
  r.result = Real::Int(0);
  if (Equal(r.lower, r.upper)) return 0;
  Real lo = r.lower, hi = r.upper;
  Real sign = Real::Int(1);
  if (!Less(r.lower, r.upper)) {
    std::swap(lo, hi);
    sign = Real::Int(-1);
  }
  const Real zero = Real::Int(0), one = Real::Int(1);
  if (LessEq(hi, zero)) return 0;
  if (Less(lo, zero)) lo = zero;
  if (hi.Kind() == BcdKind::PlusInfinity) hi = StatConstE299();
  const Real rho = r.df1 / r.df2;
  const bool wide = GreaterEq(r.df1 + r.df2, ChiFWideFrom());
  auto upperTail = [&](const Real& f, Real& u, Real& c) -> uint16_t {
    if (wide) {
      // x and y formed in the extended type: at df near 2E6 a 13-digit
      // rounding of x moves the tail in the 10th digit.
      long double d1 = 0, d2 = 0, wf = 0;
      if (!StatWideRead(r.df1, d1) || !StatWideRead(r.df2, d2) || !StatWideRead(f, wf)) return 53;
      const long double cf = d1 / d2 * wf;
      long double wu = 0, wc = 0;
      if (const uint16_t e = StatWideBeta(d2 / 2, d1 / 2, 1 / (1 + cf), cf / (1 + cf), wu, wc)) return e;
      u = StatWideToReal(wu);
      c = StatWideToReal(wc);
      return 0;
    }
    Real x, y;
    if (Greater(f, one) && Greater(rho, StatConstHuge() / f)) {
      x = zero;
      y = one;
    } else {
      const Real cf = rho * f;
      x = one / (one + cf);
      y = cf / (one + cf);
    }
    return StatIncompleteBeta(r.df2 / Real::Int(2), r.df1 / Real::Int(2), x, y, u, c);
  };
  Real uLo, cLo, uHi, cHi;
  if (const uint16_t e = upperTail(lo, uLo, cLo)) return e;
  if (const uint16_t e = upperTail(hi, uHi, cHi)) return e;
  const Real t = LessEq(uLo, Real::Of(0.5)) ? uLo - uHi : cHi - cLo;
  if (const uint16_t e = StatCheckProbability(t)) return e;
  r.result = sign * t;
  if (const uint16_t e = CheckValue(r.result)) return e;
  return StatFlushTiny(r.result);
}

uint16_t StatAnovaFTest(const Real& msEffect, const Real& dfEffect, const Real& msError, const Real& dfError,
                        const Real& limit, Real& outF, Real& outP) {
  if (IsZero(msEffect)) {
    if (IsZero(msError)) {
      outP = Real::Error(53);
    } else {
      outF = Real::Int(0);
      outP = Real::Int(1);
    }
    return outP.ErrorCode();
  }
  if (Less(msError, Real::Int(1)) && Greater(msEffect, msError * limit)) {
    outF = limit;
    outP = Real::Int(0);
    return 0;
  }
  outF = msEffect / msError;
  if (outF.IsError() || !outF.IsFinite()) {
    outP = Real::Error(53);
    return 53;
  }
  FCDRecord f;
  f.lower = outF;
  f.upper = limit;
  f.df1 = dfEffect;
  f.df2 = dfError;
  if (const uint16_t e = StatFCD(f)) {
    outP = Real::Error(e);
    return e;
  }
  outP = f.result;
  return 0;
}

}  // namespace statcalc
