// The normal distribution: density, interval probability and quantiles.
#include <utility>

#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/distributions/stat_distributions.h"
#include "backup/apps/statistics/calc/distributions/stat_special.h"

namespace statcalc {

namespace {

const Real& Half() {
  static const Real half = Real::Of(0.5);
  return half;
}

}  // namespace

uint16_t StatNormPD(NormPDRecord& r) {
  if (const uint16_t e = RequireFiniteAll({&r.x, &r.sigma, &r.mu})) return e;
  if (const uint16_t e = StatCheckPositive(r.sigma)) return e;
  const Real d = Less(r.sigma, Real::Int(16)) ? Abs(r.x / Real::Int(2) - r.mu / Real::Int(2))
                                              : Abs(r.x / r.sigma - r.mu / r.sigma);
  if (Greater(d, Real::Of(1e50))) {
    r.result = Real::Int(0);
    return 0;
  }
  const Real z = (r.x - r.mu) / (r.sigma * StatConstSqrt2());
  r.result = Exp(-Pow(z, Real::Int(2))) / (r.sigma * StatConstSqrt2Pi());
  return CheckDensityResult(r.result);
}

uint16_t StatNormCD(NormCDRecord& r) {
  if (const uint16_t e = RequireFiniteAll({&r.sigma, &r.mu})) return e;
  if (const uint16_t e = StatCheckPositive(r.sigma)) return e;
  // An infinite bound keeps its infinity through the standardization, so
  // its tail is 0 or 1 whatever σ and μ: a stand-in of ±1E299 stops being
  // far out once σ or |μ| nears the range (σ = 9E299 gave the whole line
  // probability 0, and a finite bound past the stand-in a negative one).
  const bool sigmaBelowOne = Less(r.sigma, Real::Int(1));
  auto standardize = [&](const Real& bound) {
    if (bound.IsInfinite()) return bound;
    return sigmaBelowOne ? (bound - r.mu) / r.sigma : bound / r.sigma - r.mu / r.sigma;
  };
  Real zl = standardize(r.lower);
  Real zu = standardize(r.upper);
  r.zLower = zl;
  r.zUpper = zu;
  r.prob = Real::Int(0);
  CheckError(r.zLower);
  CheckError(r.zUpper);
  if (!r.zLower.IsInfinite()) {
    if (const uint16_t e = StatCheckResult(r.zLower)) return e;
  }
  if (!r.zUpper.IsInfinite()) {
    if (const uint16_t e = StatCheckResult(r.zUpper)) return e;
  }
  // Two infinities of one sign bound nothing; the comparison cannot order
  // them.
  const bool empty = zl.IsInfinite() && zl.Kind() == zu.Kind();
  Real area = Real::Int(0);
  if (!empty && !Equal(zl, zu)) {
    Real sign = Half();
    if (Greater(r.lower, r.upper)) {
      std::swap(zl, zu);
      sign = -Half();
    }
    auto scaled = [](const Real& z) { return z.IsInfinite() ? z : z / StatConstSqrt2(); };
    const Real uL = scaled(zl);
    const Real uU = scaled(zu);
    const Real sixteen = Real::Int(16);
    const Real one = Real::Int(1), two = Real::Int(2);
    if (!(Less(uU, -sixteen) || Greater(uL, sixteen))) {
      // u = z/√2; its square is taken as z²/2, exact where z is. Only the
      // ends within ±16 are evaluated: the table takes none of the others.
      auto erfPart = [&](const Real& u, const Real& z) {
        Real out;
        if (LessEq(Abs(u), Half())) {
          StatErf(u, 0, out);
        } else {
          StatErfWithSquare(Abs(u), Square(z) / two, 1, out);
        }
        return out;
      };
      const bool uLSmall = LessEq(uL, -sixteen);
      const bool uUBig = GreaterEq(uU, sixteen);
      const Real eL = uLSmall ? Real::Int(0) : erfPart(uL, zl);
      const Real eU = uUBig ? Real::Int(0) : erfPart(uU, zu);
      Real t;
      if (uLSmall) {
        if (Less(uU, -Half())) {
          t = eU;
        } else if (LessEq(uU, Half())) {
          t = one + eU;
        } else {
          t = uUBig ? two : two - eU;
        }
      } else if (Less(uL, -Half())) {
        if (Less(uU, -Half())) {
          t = eU - eL;
        } else if (LessEq(uU, Half())) {
          t = one + eU - eL;
        } else {
          t = uUBig ? two - eL : two - (eU + eL);
        }
      } else if (LessEq(uL, Half())) {
        if (LessEq(uU, Half())) {
          t = eU - eL;
        } else {
          t = uUBig ? one - eL : one - (eU + eL);
        }
      } else {
        t = uUBig ? eL : eL - eU;
      }
      area = t * sign;
    }
  }
  if (r.lower.IsInfinite() || r.upper.IsInfinite()) {
    for (Real* z : {&r.zLower, &r.zUpper}) {
      if (z->IsFinite() && GreaterEq(Abs(*z), StatConstE299())) {
        *z = Less(*z, Real::Int(0)) ? Real::MinusInf() : Real::PlusInf();
      }
    }
  }
  if (const uint16_t e = StatCheckProbability(Abs(area))) return e;
  r.prob = area;
  if (const uint16_t e = CheckValue(r.prob)) return e;
  return StatFlushTiny(r.prob);
}

uint16_t StatInvNorm(InvNormRecord& r) {
  r.x1 = r.x2 = Real::Int(0);
  if (const uint16_t e = RequireFiniteAll({&r.area, &r.sigma, &r.mu})) return e;
  if (const uint16_t e = StatCheckPositive(r.sigma)) return e;
  if (const uint16_t e = StatCheckProbability(r.area)) return e;
  const Real one = Real::Int(1);
  // 2·area - 1 cancels near the median, so the left and right tails take
  // the area's offset from ½ off its decimal digits.
  const Real w = r.tail == 0 ? r.area : Real::Int(2) * StatOffsetFromHalf(r.area);
  // The infinite answers come from the area itself: 2·area - 1 is -1 to
  // 13 digits for every area below 5E-14.
  if (r.tail == 0 ? Equal(w, one) : Equal(r.area, one)) {
    r.x1 = r.tail == 1 ? Real::MinusInf() : Real::PlusInf();
    if (r.tail == 0) r.x2 = Real::MinusInf();
    return 0;
  }
  if (r.tail != 0 && IsZero(r.area)) {
    r.x1 = r.tail == -1 ? Real::MinusInf() : Real::PlusInf();
    return 0;
  }
  Real e;
  if (r.tail != 0 && !Less(Abs(w), Real::Of(0.7))) {
    // A far tail: erf(e) = 2·area - 1 is erfc(|e|) = 2·min(area, 1 - area),
    // taken from the area so that its digits stay.
    const bool lowerHalf = Less(r.area, Half());
    StatInvErfc(Real::Int(2) * (lowerHalf ? r.area : StatComplement(r.area)), e);
    if (lowerHalf) e = -e;
  } else {
    StatInvErf(w, e);
  }
  const Real h = StatConstHuge() / StatConstSqrt2();
  const bool overflow = GreaterEq(r.sigma, one) ? GreaterEq(Abs(e), h / r.sigma) : GreaterEq(Abs(r.sigma * e), h);
  if (overflow) {
    // The infinity takes the quantile's own sign: x1 is mu + d on the left
    // tail and mu - d on the right, d having the sign of e.
    const bool negative = Less(e, Real::Int(0));
    if (r.tail == -1) {
      r.x1 = negative ? Real::MinusInf() : Real::PlusInf();
    } else if (r.tail == 1) {
      r.x1 = negative ? Real::PlusInf() : Real::MinusInf();
    } else {
      r.x1 = Real::PlusInf();
      r.x2 = Real::MinusInf();
    }
    return 0;
  }
  const Real d = r.sigma * e * StatConstSqrt2();
  const Real bound = Half() * StatConstHuge();
  const Real two = Real::Int(2);
  // Beyond the range the infinity takes the sign of the half sum, the
  // quantile's own (mu far below 0 with a small d stays below it).
  auto plus = [&](Real& out) {
    const Real half = r.mu / two + d / two;
    if (GreaterEq(Abs(half), bound)) {
      out = Less(half, Real::Int(0)) ? Real::MinusInf() : Real::PlusInf();
      return false;
    }
    out = r.mu + d;
    return true;
  };
  auto minus = [&](Real& out) {
    const Real half = r.mu / two - d / two;
    if (GreaterEq(Abs(half), bound)) {
      out = Less(half, Real::Int(0)) ? Real::MinusInf() : Real::PlusInf();
      return false;
    }
    out = r.mu - d;
    return true;
  };
  if (r.tail == -1) {
    if (!plus(r.x1)) return 0;
    return CheckValue(r.x1);
  }
  if (r.tail == 1) {
    if (!minus(r.x1)) return 0;
    return CheckValue(r.x1);
  }
  if (plus(r.x1)) {
    if (const uint16_t c = CheckValue(r.x1)) return c;
  }
  if (!minus(r.x2)) return 0;
  return CheckValue(r.x2);
}

}  // namespace statcalc
