// Student's t distribution: the upper tail (exact finite sum for whole df
// below 500 where the tail is not small, the incomplete beta, or the
// normal approximation for very large df), its inverse, the log density
// kernel, TPD, TCD and the critical values of the intervals.
#include <cmath>

#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/distributions/stat_distributions.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/distributions/stat_discrete_wide.h"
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
// Where the finite sum's absolute error stops being small against the tail.
const Real kSumTailFloor = Real::Of(0.01);

// P(T > y), y >= 0, as ½·I_z(df/2, ½) with z = df/(df + y²) formed
// without overflow.
uint16_t TailFromBeta(const Real& y, const Real& df, Real& out) {
  const Real one = Real::Int(1), half = StudentReal(0.5);
  if (GreaterEq(df, Real::Int(1000))) {
    // Large df: z and 1 - z in the extended type (at df 1E6, 1 - z is
    // about 4E-6 and a 13-digit z keeps only 8 of its digits).
    long double wy = 0, wdf = 0;
    if (!StatWideRead(y, wy) || !StatWideRead(df, wdf)) return 53;
    const long double w = wy * wy / wdf;
    const long double z = w > 1 ? 1 / w / (1 + 1 / w) : 1 / (1 + w);
    const long double z1 = w > 1 ? 1 / (1 + 1 / w) : w / (1 + w);
    long double i = 0, c = 0;
    if (const uint16_t e = StatWideBeta(wdf / 2, 0.5L, z, z1, i, c)) {
      out = Real::Error(e);
      return e;
    }
    out = StatWideToReal(i / 2);
    return out.ErrorCode();
  }
  const Real r = Sqrt(df);
  Real z, z1;
  if (LessEq(r, y)) {
    const Real w = Square(r / y);
    z = w / (one + w);
    z1 = one - z;
  } else {
    const Real w = Square(y / r);
    z = one / (one + w);
    // Near t = 0, 1 - z as a difference keeps none of the digits that
    // the tail's distance from ½ is made of (TCD 1E-6,inf,500 gave ½).
    z1 = Less(w, StudentReal(1e-3)) ? w / (one + w) : one - z;
  }
  Real i, c;
  if (const uint16_t e = StatIncompleteBeta(df / Real::Int(2), half, z, z1, i, c)) {
    out = i;
    return e;
  }
  out = half * i;
  return out.ErrorCode();
}

// The normal value whose tail stands for the t tail beyond y >= 0 at very
// large df.
Real NormalArgument(const Real& y, const Real& df) {
  const Real one = Real::Int(1), half = StudentReal(0.5);
  const Real bigR = StatConstSqrt2() * Sqrt(df);
  const Real quarter = Square(half / Sqrt(df));
  if (LessEq(bigR, y)) {
    const Real ratio = bigR / y;
    return y * (one - quarter) * ratio / Sqrt(one + Square(ratio));
  }
  return y * (one - quarter) / Sqrt(one + Square(y / bigR));
}

// P(0 < T < y), y >= 0, whose tail beyond y is `tail`. Near 0 the area is
// ½·I_x(½, df/2) with x = y²/(df + y²): ½ - tail keeps only the digits of
// the area that survive the subtraction (7.6E-11 came out 7.599998E-11).
uint16_t Central(const Real& y, const Real& df, const Real& tail, Real& out) {
  const Real one = Real::Int(1), half = StudentReal(0.5);
  if (Less(tail, StudentReal(0.25))) {
    out = half - tail;
    return out.ErrorCode();
  }
  if (!Less(df, kTwoMillion)) {
    Real e;
    StatErf(NormalArgument(y, df) / StatConstSqrt2(), 0, e);
    out = half * e;
    return out.ErrorCode();
  }
  if (GreaterEq(df, Real::Int(1000))) {
    long double wy = 0, wdf = 0;
    if (!StatWideRead(y, wy) || !StatWideRead(df, wdf)) return 53;
    const long double w = wy * wy / wdf;
    long double i = 0, c = 0;
    if (const uint16_t e = StatWideBeta(0.5L, wdf / 2, w / (1 + w), 1 / (1 + w), i, c)) {
      out = Real::Error(e);
      return e;
    }
    out = StatWideToReal(i / 2);
    return out.ErrorCode();
  }
  const Real w = Square(y) / df;
  Real i, c;
  if (const uint16_t e = StatIncompleteBeta(half, df / Real::Int(2), w / (one + w), one / (one + w), i, c)) {
    out = i;
    return e;
  }
  out = half * i;
  return out.ErrorCode();
}

}  // namespace

// The finite sum for whole df, ½ less a nearly equal quantity, carries an
// absolute error of about 3E-13: right for the middle, but its small
// tails came out negative or 0 (-2E-13 for a true 8.8E-16). Below 0.01
// the tail comes from the incomplete beta, which keeps relative digits
// down to the smallest tail.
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
    if (out.IsError() || GreaterEq(out, kSumTailFloor)) return out.ErrorCode();
    return TailFromBeta(y, df, out);
  }
  if (Less(df, kTwoMillion)) return TailFromBeta(y, df, out);
  Real e;
  StatErfc(NormalArgument(y, df) / StatConstSqrt2(), e);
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
      // -(df/2)·ln(1 + y²/df) from log1p in the extended type: w rounded
      // to 13 digits is off by 1E-13 of 1, which df times ln w makes 5E-10
      // of the density at df 1E4.
      long double wy = 0, wdf = 0;
      if (!StatWideRead(y, wy) || !StatWideRead(df, wdf)) {
        out = Real::Error(53);
        return 53;
      }
      a = StatWideToReal(-wdf / 2 * std::log1p(wy * wy / wdf));
    }
    b = Ln(r * w);
  }
  out = a - b;
  return out.ErrorCode();
}

namespace {

// The upper tail for the inverse. The finite sum and the normal form
// give the tail as one half less a nearly equal quantity, which leaves
// few relative digits where the tail is small (2E-8 relative at 5E-6,
// df 250); the incomplete beta's continued fraction keeps them, so the
// search always takes the tail from there (df below 2E6).
uint16_t InverseTTail(const Real& t, const Real& df, Real& out) {
  if (!Less(df, kTwoMillion)) return StatTUpperTail(t, df, out);
  return TailFromBeta(Abs(t), df, out);
}

// The start value of the search: the normal quantile corrected for df,
// and below df 10 (or where that correction breaks down) the value
// interpolated between the exact df 1 and df 2 quantiles and the normal
// one. 0 when nothing usable comes out.
Real InverseTStart(const Real& q, const Real& z, const Real& df) {
  const Real one = Real::Int(1), two = Real::Int(2);
  const Real bigR = StatConstSqrt2() * Sqrt(df);
  Real t = z;
  if (Less(z, bigR)) t = z / Sqrt(Square(one - one / (Real::Int(4) * df)) - Square(z / bigR));
  if (Less(df, Real::Int(10)) || GreaterEq(z, bigR)) {
    const Real t1 = one / Tan(Pi() * q);
    const Real t2 = (one - two * q) / (StatConstSqrt2() * Sqrt(q) * Sqrt(one - q));
    const Real a = Sqrt(Sqrt(Sqrt(t1)));
    const Real b = Sqrt(Sqrt(Sqrt(t2)));
    const Real zz = Sqrt(Sqrt(Sqrt(z)));
    const Real rho = (b - zz) / (a - b);
    t = Square(Square(Square(((rho * a - zz) + zz * df) / ((rho - one) + df))));
  }
  if (!t.IsFinite() || LessEq(t, Real::Int(0))) return Real::Int(0);
  return t;
}

}  // namespace

// The t with upper tail q is found inside a bracket [lo, hi] with
// P(lo) > q >= P(hi): Newton steps from the start value while they stay
// inside the bracket and halve it at least every second step, bisection
// otherwise. An unguarded Newton run from the start value overshoots in
// the far tail (t* 2.8 for a true 10.5 at C 0.999999, df 10) and a fixed
// step count hands back a diverged iterate; here every answer is checked
// against the bracket, and a search that does not settle answers 53.
uint16_t StatInvTUpper(const Real& p, const Real& df, Real& out) {
  const Real one = Real::Int(1), two = Real::Int(2), half = StudentReal(0.5), zero = Real::Int(0);
  if (Equal(p, half)) {
    out = zero;
    return 0;
  }
  const bool upperHalf = Greater(p, half);
  const Real q = upperHalf ? one - p : p;
  if (!(Greater(q, zero) && Less(q, half)) || !df.IsFinite() || LessEq(df, zero)) {
    out = Real::Error(53);
    return 53;
  }
  Real e;
  // The normal value with upper area q, from q itself (1 - 2q keeps few
  // of a small q's digits).
  if (LessEq(two * q, StudentReal(0.3))) {
    StatInvErfc(two * q, e);
  } else {
    StatInvErf(one - two * q, e);
  }
  const Real z = StatConstSqrt2() * e;
  Real t;
  if (!Less(df, kTwoMillion)) {
    // The normal quantile corrected for df: accurate to about 1E-11 here.
    t = InverseTStart(q, z, df);
    if (IsZero(t)) t = z;
  } else if (Equal(df, one)) {
    t = one / Tan(Pi() * q);  // cot(πq) = tan(π(1 - 2q)/2), without the pole's cancellation
  } else if (Equal(df, two)) {
    t = (one - two * q) / (StatConstSqrt2() * Sqrt(q) * Sqrt(one - q));
  } else {
    Real lnB;
    StatLnBetaHalf(df / two, lnB);
    static const Real kTolerance = StudentReal(5e-13);
    Real lo = zero, hi;
    bool haveHi = false;
    t = InverseTStart(q, z, df);
    if (IsZero(t)) t = one;
    Real tail;
    auto evaluate = [&](const Real& at) -> uint16_t {
      if (const uint16_t e2 = InverseTTail(at, df, tail)) return e2;
      if (Greater(tail, q)) {
        lo = at;
      } else {
        hi = at;
        haveHi = true;
      }
      return StatPollBreak();
    };
    if (const uint16_t e2 = evaluate(t)) {
      out = Real::Error(e2);
      return e2;
    }
    // Widen until the bracket closes: the tail falls below q eventually.
    for (int widen = 0; !haveHi; ++widen) {
      if (widen == 1100) {
        out = Real::Error(53);
        return 53;
      }
      t = t * two;
      if (const uint16_t e2 = evaluate(t)) {
        out = Real::Error(e2);
        return e2;
      }
    }
    Real width = hi - lo;
    bool converged = false;
    for (int step = 0; step < 200 && !converged; ++step) {
      Real kernel;
      StatTLogKernel(t, df, kernel);
      const Real density = Exp(kernel - lnB);
      Real next = t + (tail - q) / density;
      const Real previousWidth = width;
      if (!next.IsFinite() || LessEq(next, lo) || GreaterEq(next, hi)) next = half * (lo + hi);
      if (Equal(next, t)) {
        converged = true;
        break;
      }
      const Real change = Abs(next - t);
      t = next;
      if (const uint16_t e2 = evaluate(t)) {
        out = Real::Error(e2);
        return e2;
      }
      converged = Less(change, kTolerance * t) || !Greater(hi - lo, kTolerance * hi);
      width = hi - lo;
      // A Newton step that left most of the bracket standing is followed
      // by a bisection.
      if (!converged && Greater(width, half * previousWidth) && step % 2 == 1) {
        t = half * (lo + hi);
        if (const uint16_t e2 = evaluate(t)) {
          out = Real::Error(e2);
          return e2;
        }
        width = hi - lo;
      }
    }
    if (!converged && Greater(hi - lo, StudentReal(1e-10) * hi)) {
      out = Real::Error(53);
      return 53;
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
  const Real one = Real::Int(1), zero = Real::Int(0), quarter = StudentReal(0.25);
  const bool increasing = Less(a, b);
  const Real lo = increasing ? a : b;
  const Real hi = increasing ? b : a;
  // The tails beyond |lo| and |hi|, and the areas between 0 and them.
  Real tLo, tHi, cLo, cHi;
  if (const uint16_t e = StatTUpperTail(hi, r.df, tHi)) return e;
  if (Equal(-lo, hi)) {
    tLo = tHi;
  } else if (const uint16_t e = StatTUpperTail(lo, r.df, tLo)) {
    return e;
  }
  Real prob;
  if (LessEq(lo, zero) && GreaterEq(hi, zero)) {
    // Across 0: the two areas on either side, each kept to its own digits
    // (1 less two tails loses a small area's).
    if (const uint16_t e = Central(Abs(lo), r.df, tLo, cLo)) return e;
    if (const uint16_t e = Central(Abs(hi), r.df, tHi, cHi)) return e;
    prob = cLo + cHi;
  } else {
    // One side of 0: the tail beyond the nearer bound less that beyond
    // the farther one, or near 0 the areas from 0 the other way round.
    const bool loNear = Greater(lo, zero);
    const Real& nearBound = loNear ? lo : hi;
    const Real& farBound = loNear ? hi : lo;
    const Real& tNear = loNear ? tLo : tHi;
    const Real& tFar = loNear ? tHi : tLo;
    if (GreaterEq(tNear, quarter)) {
      Real cNear, cFar;
      if (const uint16_t e = Central(Abs(nearBound), r.df, tNear, cNear)) return e;
      if (const uint16_t e = Central(Abs(farBound), r.df, tFar, cFar)) return e;
      prob = cFar - cNear;
    } else {
      prob = tNear - tFar;
    }
  }
  if (!increasing) prob = -prob;
  if (Greater(Abs(prob), one)) return 53;
  r.prob = prob;
  if (const uint16_t e = CheckValue(r.prob)) return e;
  return StatFlushTiny(r.prob);
}

uint16_t StatTCritical(TCriticalRecord& r) {
  if (const uint16_t e = StatCheckPositive(r.df)) return e;
  if (const uint16_t e = StatCheckProbability(r.c)) return e;
  Real t;
  if (const uint16_t e = StatInvTUpper(StatComplement(r.c) / Real::Int(2), r.df, t)) return e;
  if (const uint16_t e = StatCheckNonNegative(t)) return e;
  r.upper = t;
  if (const uint16_t e = CheckValue(r.upper)) return e;
  r.lower = -t;
  return CheckValue(r.lower);
}

}  // namespace statcalc
