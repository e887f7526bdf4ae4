// Student's t distribution: the upper tail (exact finite sum for whole df
// below 500, the incomplete beta, or the normal approximation for very
// large df), its inverse, the log density kernel, TPD, TCD and the
// critical values of the intervals.
#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/distributions/stat_distributions.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/distributions/stat_special.h"

namespace statcalc {

namespace {

Real StudentReal(double d) { return Real::Of(d); }

Real Pi() {
  Real pi;
  BcdMakePi(pi.v);
  return pi;
}

const Real kTwoMillion = Real::Int(2000000);

}  // namespace

uint16_t StatTUpperTail(const Real& t, const Real& df, Real& out) {
  const Real y = Abs(t);
  const Real one = Real::Int(1), two = Real::Int(2), half = StudentReal(0.5);
  if (Equal(df, Floor(df)) && Less(df, Real::Int(500))) {
    const Real theta = Atan(y / Sqrt(df));
    const Real c = Cos(theta);
    const Real c2 = Square(c);
    Real k = df - one;
    Real m = df;
    Real s = one;
    while (Greater(k, two)) {
      k = k - two;
      m = m - two;
      s = ((k * s) / m) * c2 + one;
      if (const uint16_t brk = StatPollBreak()) {
        out = Real::Error(brk);
        return brk;
      }
    }
    if (IsZero(k)) {
      out = half - theta / Pi();
    } else if (Equal(k, one)) {
      out = half - half * Sin(theta) * s;
    } else {
      out = half - (theta + Sin(theta) * Cos(theta) * s) / Pi();
    }
    return out.ErrorCode();
  }
  if (Less(df, kTwoMillion)) {
    const Real r = Sqrt(df);
    Real z;
    if (LessEq(r, y)) {
      const Real w = Square(r / y);
      z = w / (one + w);
    } else {
      const Real w = Square(y / r);
      z = one / (one + w);
    }
    Real i, c;
    if (const uint16_t e = StatIncompleteBeta(df / two, half, z, one - z, i, c)) {
      out = i;
      return e;
    }
    out = half * i;
    return out.ErrorCode();
  }
  const Real bigR = StatConstSqrt2() * Sqrt(df);
  const Real quarter = Square(half / Sqrt(df));
  Real u;
  if (LessEq(bigR, y)) {
    const Real ratio = bigR / y;
    u = y * (one - quarter) * ratio / Sqrt(one + Square(ratio));
  } else {
    u = y * (one - quarter) / Sqrt(one + Square(y / bigR));
  }
  Real e;
  StatErfc(u / StatConstSqrt2(), e);
  out = half * e;
  return out.ErrorCode();
}

uint16_t StatTLogKernel(const Real& t, const Real& df, Real& out) {
  const Real y = Abs(t);
  const Real r = Sqrt(df);
  const Real one = Real::Int(1);
  Real a, b;
  if (Greater(y, r)) {
    const Real v = r / y;
    const Real w = Sqrt(one + Square(v));
    a = df * Ln(v / w);
    b = Ln(w * y);
  } else {
    const Real u = Square(y / r);
    const Real w = Sqrt(one + u);
    if (Less(y / r, StudentReal(0.1))) {
      Real s = u / Real::Int(7);
      for (int k = 6; k >= 2; --k) {
        const Real term = one / Real::Int(k);
        s = (k % 2 == 0) ? (s - term) * u : (s + term) * u;
      }
      s = s + one;
      a = -((y * StudentReal(0.5) * y) * s);
    } else {
      a = -(df * Ln(w));
    }
    b = Ln(r * w);
  }
  out = a - b;
  return out.ErrorCode();
}

uint16_t StatInvTUpper(const Real& p, const Real& df, Real& out) {
  const Real one = Real::Int(1), two = Real::Int(2), half = StudentReal(0.5);
  if (Equal(p, half)) {
    out = Real::Int(0);
    return 0;
  }
  const bool upperHalf = Greater(p, half);
  const Real q = upperHalf ? one - p : p;
  Real e;
  StatInvErf(one - two * q, e);
  const Real z = StatConstSqrt2() * e;
  const Real bigR = StatConstSqrt2() * Sqrt(df);
  Real t = z;
  if (Less(z, bigR)) t = z / Sqrt(Square(one - one / (Real::Int(4) * df)) - Square(z / bigR));
  if (Less(df, kTwoMillion)) {
    if (Less(df, Real::Int(10)) || GreaterEq(z, bigR)) {
      const Real t1 = Tan(Pi() * (one - two * q) / two);
      const Real t2 = (one - two * q) / (StatConstSqrt2() * Sqrt(q) * Sqrt(one - q));
      if (Equal(df, one)) {
        out = upperHalf ? -t1 : t1;
        return out.ErrorCode();
      }
      if (Equal(df, two)) {
        out = upperHalf ? -t2 : t2;
        return out.ErrorCode();
      }
      const Real a = Sqrt(Sqrt(Sqrt(t1)));
      const Real b = Sqrt(Sqrt(Sqrt(t2)));
      const Real zz = Sqrt(Sqrt(Sqrt(z)));
      const Real rho = (b - zz) / (a - b);
      t = Square(Square(Square(((rho * a - zz) + zz * df) / ((rho - one) + df))));
    }
    Real lnB;
    StatLnBetaHalf(df / two, lnB);
    static const Real kTolerance = StudentReal(5e-13);
    for (int iteration = 0; iteration < 13; ++iteration) {
      Real tail, kernel;
      if (const uint16_t e2 = StatTUpperTail(t, df, tail)) {
        out = tail;
        return e2;
      }
      StatTLogKernel(t, df, kernel);
      const Real density = Exp(kernel - lnB);
      const Real delta = (q - tail) / density;
      t = t - delta;
      if (Less(Abs(delta), kTolerance * t)) break;
      if (const uint16_t brk = StatPollBreak()) {
        out = Real::Error(brk);
        return brk;
      }
    }
  }
  out = upperHalf ? -t : t;
  return out.ErrorCode();
}

uint16_t StatTPD(TPDRecord& r) {
  if (const uint16_t e = RequireFinite(r.x)) return e;
  if (const uint16_t e = RequireFinite(r.df)) return e;
  if (const uint16_t e = StatCheckPositive(r.df)) return e;
  Real kernel, lnB;
  StatTLogKernel(r.x, r.df, kernel);
  StatLnBetaHalf(r.df / Real::Int(2), lnB);
  r.result = Exp(kernel - lnB);
  return CheckDensityResult(r.result);
}

uint16_t StatTCD(TCDRecord& r) {
  if (const uint16_t e = RequireFinite(r.df)) return e;
  if (const uint16_t e = StatCheckPositive(r.df)) return e;
  auto working = [](const Real& bound) {
    if (bound.Kind() == BcdKind::PlusInfinity) return StatConstE299();
    if (bound.Kind() == BcdKind::MinusInfinity) return StatConstMinusE299();
    return bound;
  };
  const Real a = working(r.lower);
  const Real b = working(r.upper);
  r.tLower = r.lower;
  r.tUpper = r.upper;
  if (Equal(a, b)) {
    r.prob = Real::Int(0);
    return 0;
  }
  const Real one = Real::Int(1), zero = Real::Int(0);
  Real pb;
  if (const uint16_t e = StatTUpperTail(b, r.df, pb)) return e;
  if (Equal(-a, b)) {
    r.prob = one - Real::Int(2) * pb;
    if (Greater(a, b)) r.prob = -r.prob;
    return CheckValue(r.prob);
  }
  Real pa;
  if (const uint16_t e = StatTUpperTail(a, r.df, pa)) return e;
  Real prob;
  if (LessEq(a, b)) {
    if (LessEq(b, zero)) {
      prob = pb - pa;
    } else if (LessEq(a, zero)) {
      prob = one - pa - pb;
    } else {
      prob = pa - pb;
    }
  } else {
    if (LessEq(a, zero)) {
      prob = pb - pa;
    } else if (LessEq(b, zero)) {
      prob = -(one - pa - pb);
    } else {
      prob = pa - pb;
    }
  }
  if (Greater(Abs(prob), one)) return 53;
  r.prob = prob;
  if (const uint16_t e = CheckValue(r.prob)) return e;
  return StatFlushTiny(r.prob);
}

uint16_t StatTCritical(TCriticalRecord& r) {
  if (const uint16_t e = StatCheckPositive(r.df)) return e;
  if (const uint16_t e = StatCheckProbability(r.c)) return e;
  Real t;
  if (const uint16_t e = StatInvTUpper((Real::Int(1) - r.c) / Real::Int(2), r.df, t)) return e;
  if (const uint16_t e = StatCheckNonNegative(t)) return e;
  r.upper = t;
  if (const uint16_t e = CheckValue(r.upper)) return e;
  r.lower = -t;
  return CheckValue(r.lower);
}

}  // namespace statcalc
