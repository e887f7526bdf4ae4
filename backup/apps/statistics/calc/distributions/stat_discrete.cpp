// Binomial, Poisson and geometric probabilities.
#include <cmath>
#include <utility>

#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/distributions/stat_distributions.h"
#include "backup/apps/statistics/calc/distributions/stat_discrete_wide.h"
#include "backup/apps/statistics/calc/distributions/stat_special.h"

namespace statcalc {

namespace {

Real DiscreteReal(double d) { return Real::Of(d); }

bool Whole(const Real& x) { return Equal(x, Floor(x)); }

// x must be whole; Floor takes non-negative values, so a negative x is
// tested through its magnitude.
bool WholeSigned(const Real& x) { return Whole(Abs(x)); }

// The Poisson arguments checked (finite, mu positive, x whole). Both
// probabilities are 0 when x < 0: then the result is set and `done` is true.
uint16_t PoissonArgs(PoissonRecord& r, bool& done) {
  if (const uint16_t e = RequireFiniteAll({&r.mu, &r.x})) return e;
  const Real zero = Real::Int(0);
  if (LessEq(r.mu, zero)) return 53;
  if (!WholeSigned(r.x)) return 53;
  if (Less(r.x, zero)) {
    r.result = zero;
    done = true;
  }
  return 0;
}

// The geometric arguments checked (finite, p a probability, x whole). Both
// probabilities are 0 when x <= 0 or p = 0: then the result is set and
// `done` is true.
uint16_t GeoArgs(GeoRecord& r, bool& done) {
  if (const uint16_t e = RequireFiniteAll({&r.p, &r.x})) return e;
  if (const uint16_t e = StatCheckProbability(r.p)) return e;
  if (!WholeSigned(r.x)) return 53;
  const Real zero = Real::Int(0);
  if (LessEq(r.x, zero) || IsZero(r.p)) {
    r.result = zero;
    done = true;
  }
  return 0;
}

// P(X <= x) as the sum of the shorter tail's probabilities, each from the
// one before by the ratio of neighbouring terms, from the small end up.
// The continued fraction of the incomplete beta ends on a quotient whose
// last digit is rounded (0.1718749999999 for 3,10,0.5 where the sum is
// exactly 0.171875). False when the tail has over 200 terms, its first
// term lies near the end of the range or an upper tail is over one half
// (its complement would lose digits); the caller then takes the
// incomplete beta. 0 < p < 1, 0 <= x < n, all whole where they must be.
bool BinomialTailSum(const Real& n, const Real& x, const Real& p, Real& out) {
  const double nd = n.ToDouble(), xd = x.ToDouble(), pd = p.ToDouble();
  const bool lower = xd + 1 <= nd - xd;
  const double terms = lower ? xd + 1 : nd - xd;
  if (terms > 200) return false;
  const Real one = Real::Int(1);
  const Real q = one - p;
  // The first term: q^n for the lower tail, p^n for the upper one.
  const double firstLog = nd * std::log10(lower ? 1 - pd : pd);
  if (!(firstLog > -280)) return false;
  const Real base = lower ? q : p;
  Real term = one;
  Real power = base;
  for (long e = static_cast<long>(nd); e > 0; e >>= 1) {
    if ((e & 1) != 0) term = term * power;
    if (e > 1) power = Square(power);
  }
  const Real ratio = lower ? p / q : q / p;
  Real sum = term;
  const long count = static_cast<long>(terms);
  const long nn = static_cast<long>(nd);
  for (long i = 1; i < count; ++i) {
    // Lower tail: k = i - 1 to i, factor (n - k)/(k + 1); upper tail:
    // k = n - i + 1 to n - i, factor k/(n - k + 1).
    const long num = lower ? nn - (i - 1) : nn - i + 1;
    term = term * Real::Int(static_cast<int32_t>(num)) / Real::Int(static_cast<int32_t>(i)) * ratio;
    sum = sum + term;
  }
  // 1 - sum keeps its digits only while the upper tail is at most half.
  if (!lower && Greater(sum, DiscreteReal(0.5))) return false;
  out = lower ? sum : one - sum;
  return out.IsFinite();
}

// The checked arguments in extended precision. False when a whole value
// lies beyond the range where it is exact there: the caller then answers
// only what is settled without those digits, else 53.
bool WideArgs(const Real& xIn, const Real& nIn, const Real& pIn, long double& x, long double& n, long double& p) {
  if (!StatWideRead(xIn, x) || !StatWideRead(nIn, n) || !StatWideRead(pIn, p)) return false;
  return n <= kStatWideCountLimit;
}

bool WideArgs(const Real& xIn, const Real& muIn, long double& x, long double& mu) {
  if (!StatWideRead(xIn, x) || !StatWideRead(muIn, mu)) return false;
  return x <= kStatWideCountLimit;
}

}  // namespace

uint16_t StatBinomialPD(BinomialRecord& r) {
  if (const uint16_t e = RequireFiniteAll({&r.n, &r.x, &r.p})) return e;
  if (const uint16_t e = StatCheckProbability(r.p)) return e;
  const Real zero = Real::Int(0), one = Real::Int(1);
  if (Greater(r.p, zero) && Less(r.p, DiscreteReal(1e-15))) return 53;
  if (!WholeSigned(r.x)) return 53;
  if (const uint16_t e = StatCheckPositiveInteger(r.n)) return e;
  if (Greater(r.n, DiscreteReal(1e297))) return 53;
  if (IsZero(r.p)) {
    r.result = IsZero(r.x) ? one : zero;
    return 0;
  }
  if (Equal(r.p, one)) {
    r.result = Equal(r.x, r.n) ? one : zero;
    return 0;
  }
  if (Less(r.x, zero) || Greater(r.x, r.n)) {
    r.result = zero;
    return 0;
  }
  // ln P as x·ln p + (n - x)·ln(1 - p) - ln B(...) cancels to nothing at
  // large n; the saddle-point form keeps the digits.
  long double x = 0, n = 0, p = 0;
  if (!WideArgs(r.x, r.n, r.p, x, n, p)) return StatWideBinomialSettled(x, n, p, false, r.result) ? 0 : 53;
  if (const uint16_t e = StatWideBinomialPD(x, n, p, r.result)) return e;
  return CheckProbabilityResult(r.result);
}

uint16_t StatBinomialCD(BinomialRecord& r) {
  if (const uint16_t e = RequireFiniteAll({&r.n, &r.x, &r.p})) return e;
  if (const uint16_t e = StatCheckProbability(r.p)) return e;
  const Real zero = Real::Int(0), one = Real::Int(1);
  if (Greater(r.p, zero) && Less(r.p, DiscreteReal(1e-15))) return 53;
  if (!WholeSigned(r.x)) return 53;
  if (const uint16_t e = StatCheckPositiveInteger(r.n)) return e;
  if (Less(r.x, zero)) {
    r.result = zero;
    return 0;
  }
  if (GreaterEq(r.x, r.n)) {
    r.result = one;
    return 0;
  }
  if (IsZero(r.x) && IsZero(r.p)) {
    r.result = one;
    return 0;
  }
  if (IsZero(r.x) && Equal(r.p, one)) {
    r.result = zero;
    return 0;
  }
  // The first term of the sum, q^n or p^n by repeated 13-digit squaring,
  // loses about n rounding units (1.2E-7 relative at n = 1E7): beyond 100
  // trials the extended evaluation sums the tail.
  if (Greater(r.p, zero) && Less(r.p, one) && LessEq(r.n, Real::Int(100)) && BinomialTailSum(r.n, r.x, r.p, r.result)) {
    return CheckProbabilityResult(r.result);
  }
  // 0 <= x < n here: all the mass lies at 0 (p = 0) or at n (p = 1).
  if (IsZero(r.p) || Equal(r.p, one)) {
    r.result = IsZero(r.p) ? one : zero;
    return 0;
  }
  long double x = 0, n = 0, p = 0;
  if (!WideArgs(r.x, r.n, r.p, x, n, p)) return StatWideBinomialSettled(x, n, p, true, r.result) ? 0 : 53;
  if (const uint16_t e = StatWideBinomialCD(x, n, p, r.result)) return e;
  return CheckProbabilityResult(r.result);
}

uint16_t StatPoissonPD(PoissonRecord& r) {
  bool done = false;
  if (const uint16_t e = PoissonArgs(r, done); e != 0 || done) return e;
  const Real zero = Real::Int(0);
  if (IsZero(r.x)) {
    r.result = Exp(-r.mu);
    return CheckProbabilityResult(r.result);
  }
  if (LessEq(Ln(r.mu), Real::Int(1)) && GreaterEq(r.x, Real::Int(90))) {
    r.result = zero;
    return 0;
  }
  // -ln x! - mu + x·ln mu cancels at large mu (9.36E-14 for the true
  // 3.99E-7 at 1E12); the saddle-point form does not.
  long double x = 0, mu = 0;
  if (!WideArgs(r.x, r.mu, x, mu)) return StatWidePoissonSettled(x, mu, false, r.result) ? 0 : 53;
  if (const uint16_t e = StatWidePoissonPD(x, mu, r.result)) return e;
  return CheckProbabilityResult(r.result);
}

uint16_t StatPoissonCD(PoissonRecord& r) {
  bool done = false;
  if (const uint16_t e = PoissonArgs(r, done); e != 0 || done) return e;
  if (IsZero(r.x)) {
    r.result = Exp(-r.mu);
    return CheckProbabilityResult(r.result);
  }
  long double x = 0, mu = 0;
  if (!WideArgs(r.x, r.mu, x, mu)) return StatWidePoissonSettled(x, mu, true, r.result) ? 0 : 53;
  if (const uint16_t e = StatWidePoissonCD(x, mu, r.result)) return e;
  return CheckProbabilityResult(r.result);
}

namespace {

// ln(1 - p), kept whole for tiny p: 1 - p rounded to the kernel's digits
// loses p's own digits before the logarithm sees them.
Real GeoLogOfComplement(const Real& p) { return Real::Of(std::log1p(-p.ToDouble())); }

}  // namespace

uint16_t StatGeoPD(GeoRecord& r) {
  bool done = false;
  if (const uint16_t e = GeoArgs(r, done); e != 0 || done) return e;
  const Real zero = Real::Int(0), one = Real::Int(1);
  if (Equal(r.x, one)) {
    r.result = r.p;
    if (Equal(r.p, one)) return 0;
    return CheckProbabilityResult(r.result);
  }
  if (Equal(r.p, one)) {
    r.result = zero;
    return 0;
  }
  const Real lambda = GeoLogOfComplement(r.p);
  if (Greater(r.p, DiscreteReal(0.63)) && Greater(r.x - one, Real::Int(-230) / lambda)) {
    r.result = zero;
    return 0;
  }
  r.result = r.p * Exp((r.x - one) * lambda);
  return CheckProbabilityResult(r.result);
}

uint16_t StatGeoCD(GeoRecord& r) {
  bool done = false;
  if (const uint16_t e = GeoArgs(r, done); e != 0 || done) return e;
  const Real one = Real::Int(1);
  if (Equal(r.p, one)) {
    r.result = one;
    return 0;
  }
  if (Equal(r.x, one)) {
    r.result = r.p;
    return CheckProbabilityResult(r.result);
  }
  const Real lambda = GeoLogOfComplement(r.p);
  if (Greater(r.p, DiscreteReal(0.63)) && Greater(r.x, Real::Int(-230) / lambda)) {
    r.result = one;
    return 0;
  }
  // 1 - (1 - p)^x without the cancellation of 1 minus a number near 1.
  r.result = Real::Of(-std::expm1(r.x.ToDouble() * lambda.ToDouble()));
  return CheckProbabilityResult(r.result);
}

}  // namespace statcalc
