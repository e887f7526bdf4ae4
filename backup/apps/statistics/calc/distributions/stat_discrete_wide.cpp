// Binomial and Poisson probabilities in extended precision, free of the
// cancellation that the logarithmic form suffers at large parameters:
// ln P = x·ln p + (n - x)·ln q - ln B(...) subtracts quantities of size n
// to leave one of size ln √n, so at n = 1E12 the 13-digit logarithms have
// no digit of the answer left. Here a probability is the saddle-point
// form exp(-stirlerr - bd0) / √(2πx), where bd0(x, m) = x·ln(x/m) + m - x is
// summed as a series when x is near m, and stirlerr(k) = ln k! - ln of
// Stirling's approximation comes from its asymptotic series. A cumulative
// probability sums the terms of its smaller side from x outward by the
// ratio of neighbours, until they no longer add to the sum.
//
// Arguments arrive as decimal reals and are read through their text, so
// that a 13-digit probability is taken exactly; the results are rounded to
// the decimal reals' 13 digits by the caller.
#include "backup/apps/statistics/calc/distributions/stat_discrete_wide.h"

#include <cmath>
#include <cstdlib>

#include "backup/algebra/kernel/decimal/bcd_text.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"

namespace statcalc {

namespace {

using Wide = long double;

constexpr Wide kLnSqrt2Pi = 0.918938533204672741780329736405617639861L;
constexpr Wide kTwoPi = 6.283185307179586476925286766559005768394L;

// ln k! - ((k + ½)·ln k - k + ln √(2π)) for k > 0 (0 for k = 0).
Wide StirlingError(Wide k) {
  if (k <= 0) return 0;
  if (k <= 15) return std::lgamma(k + 1) - ((k + 0.5L) * std::log(k) - k + kLnSqrt2Pi);
  const Wide s0 = 1.0L / 12, s1 = 1.0L / 360, s2 = 1.0L / 1260, s3 = 1.0L / 1680, s4 = 1.0L / 1188;
  const Wide kk = k * k;
  if (k > 500) return (s0 - s1 / kk) / k;
  if (k > 80) return (s0 - (s1 - s2 / kk) / kk) / k;
  if (k > 35) return (s0 - (s1 - (s2 - s3 / kk) / kk) / kk) / k;
  return (s0 - (s1 - (s2 - (s3 - s4 / kk) / kk) / kk) / kk) / k;
}

// x·ln(x/m) + m - x, x >= 0, m > 0, without cancellation when x is near m.
Wide DevianceTerm(Wide x, Wide m) {
  if (std::fabs(x - m) < 0.1L * (x + m)) {
    Wide v = (x - m) / (x + m);
    Wide s = (x - m) * v;
    Wide ej = 2 * x * v;
    v = v * v;
    for (int j = 1; j < 1000; ++j) {
      ej *= v;
      const Wide next = s + ej / (2 * j + 1);
      if (next == s) return next;
      s = next;
    }
    return s;
  }
  if (x == 0) return m;
  return x * std::log(x / m) + m - x;
}

Wide BinomialTerm(Wide x, Wide n, Wide p, Wide q) {
  if (x == 0) return std::exp(p < 0.1L ? -DevianceTerm(n, n * q) - n * p : n * std::log(q));
  if (x == n) return std::exp(q < 0.1L ? -DevianceTerm(n, n * p) - n * q : n * std::log(p));
  const Wide lc = StirlingError(n) - StirlingError(x) - StirlingError(n - x) - DevianceTerm(x, n * p) -
                  DevianceTerm(n - x, n * q);
  return std::exp(lc) * std::sqrt(n / (kTwoPi * x * (n - x)));
}

// The logarithms of the terms, and a bound on their error: at counts
// beyond kStatWideCountLimit the deviance subtracts quantities as large as
// the counts, each good to the extended type's relative precision only.
struct LogTerm {
  Wide value;
  Wide error;
};

Wide DevianceError(Wide x, Wide m) { return 1e-17L * (std::fabs(x * std::log(x > 0 ? x / m : 1)) + m + x); }

LogTerm BinomialLogTerm(Wide x, Wide n, Wide p, Wide q) {
  const Wide slack = 1e-17L * n * (p + q) + 1e-12L;
  if (x == 0) return {p < 0.1L ? -DevianceTerm(n, n * q) - n * p : n * std::log(q), DevianceError(n, n * q) + slack};
  if (x == n) return {q < 0.1L ? -DevianceTerm(n, n * p) - n * q : n * std::log(p), DevianceError(n, n * p) + slack};
  const Wide value = StirlingError(n) - StirlingError(x) - StirlingError(n - x) - DevianceTerm(x, n * p) -
                     DevianceTerm(n - x, n * q) + 0.5L * std::log(n / (kTwoPi * x * (n - x)));
  return {value, DevianceError(x, n * p) + DevianceError(n - x, n * q) + slack};
}

LogTerm PoissonLogTerm(Wide x, Wide mu) {
  if (x == 0) return {-mu, 1e-17L * mu};
  return {-StirlingError(x) - DevianceTerm(x, mu) - 0.5L * std::log(kTwoPi * x), DevianceError(x, mu) + 1e-12L};
}

// A mass is settled when it lies below 1E-100 even at the far end of its
// error bound: its probability then flushes to 0 and its complement
// rounds to 1. The mass of a side is at most its first term over 1 less
// the ratio of neighbouring terms there (the ratios fall outwards).
bool Settled(const LogTerm& first, Wide ratio) {
  constexpr Wide kLnFlush = -235;  // below ln 1E-100 with room
  if (!(ratio >= 0 && ratio < 1 - 1e-9L)) return false;
  const Wide bound = first.value + first.error - std::log1p(-ratio);
  return bound < kLnFlush;
}

Wide PoissonTerm(Wide x, Wide mu) {
  if (x == 0) return std::exp(-mu);
  return std::exp(-StirlingError(x) - DevianceTerm(x, mu)) / std::sqrt(kTwoPi * x);
}

// Sums terms from `first` on while each next term is the last one times
// ratio(k) and they still change the sum. The number of terms is bounded
// by kMaxTerms (false when reached) and the break is polled now and then.
constexpr long kMaxTerms = 200000000;

template <typename Ratio>
bool SumOutward(Wide first, Ratio ratio, long available, Wide& sum, uint16_t& brk) {
  sum = first;
  Wide term = first;
  for (long i = 0; i < available; ++i) {
    if (i == kMaxTerms) return false;
    if ((i & 0xFFFF) == 0xFFFF) {
      brk = StatPollBreak();
      if (brk != 0) return false;
    }
    term *= ratio(i);
    const Wide next = sum + term;
    if (next == sum) break;
    sum = next;
  }
  return true;
}

// The continued fractions of the incomplete gamma and beta are evaluated
// forward by the modified Lentz method: a denominator that comes out 0 is
// replaced by a tiny value, and the fraction has converged when the last
// factor is 1 to the extended type's precision.
constexpr Wide kLentzTiny = 1e-4000L;
constexpr Wide kLentzTolerance = 4e-19L;

Wide LentzGuard(Wide v) { return std::fabs(v) < kLentzTiny ? kLentzTiny : v; }

// From this a on the incomplete gamma takes its uniform expansion in a:
// the series and the fraction need about 10·√a steps near x = a and ran
// out of steps at a = 7.5E14 (chi-square df 1.5E15), while the expansion's
// first neglected term is below 1E-30 here.
constexpr Wide kUniformFrom = 1e11L;

// λ - 1 - ln λ for λ = 1 + mu, without cancellation near mu = 0.
Wide LogDeviance(Wide mu) {
  if (std::fabs(mu) >= 0.01L) return mu - std::log1p(mu);
  Wide s = 0;
  Wide power = mu;
  for (int k = 2; k < 40; ++k) {
    power *= -mu;
    const Wide next = s + power / k;
    if (next == s) break;
    s = next;
  }
  return -s;
}

// Q(a, x) = ½·erfc(η·√(a/2)) + e^(-a·η²/2) / √(2πa) · (C0(η) + C1(η)/a),
// η² = 2(λ - 1 - ln λ), λ = x/a, η of the sign of λ - 1. C0 and C1 by their
// series near η = 0, where every probability that does not flush lies.
void UniformGamma(Wide a, Wide x, Wide& p, Wide& q) {
  const Wide mu = (x - a) / a;
  const Wide eta = std::copysign(std::sqrt(2 * LogDeviance(mu)), mu);
  const Wide y = eta * std::sqrt(a / 2);
  Wide c0;
  if (std::fabs(eta) < 1e-3L) {
    c0 = -1.0L / 3 + eta * (1.0L / 12 + eta * (-2.0L / 135 + eta * (1.0L / 864 + eta * (1.0L / 2835))));
  } else {
    c0 = 1 / mu - 1 / eta;
  }
  const Wide c1 = -1.0L / 540 + eta * (-1.0L / 288 + eta * (1.0L / 378));
  const Wide r = std::exp(-y * y) / std::sqrt(kTwoPi * a) * (c0 + c1 / a);
  if (eta >= 0) {
    q = std::erfc(y) / 2 + r;
    p = 1 - q;
  } else {
    p = std::erfc(-y) / 2 - r;
    q = 1 - p;
  }
}

}  // namespace

long double StatWideGammaWeight(long double a, long double x) { return PoissonTerm(a, x); }

long double StatWideBetaWeight(long double a, long double b, long double x, long double y) {
  return a * b / (a + b) * BinomialTerm(a, a + b, x, y);
}

uint16_t StatWideGamma(long double a, long double x, long double& p, long double& q) {
  if (x <= 0) {
    p = 0;
    q = 1;
    return 0;
  }
  if (a >= kUniformFrom) {
    UniformGamma(a, x, p, q);
    return 0;
  }
  uint16_t brk = 0;
  if (x < a + 1) {
    Wide sum = 0;
    const bool finished = SumOutward(1.0L, [&](long i) { return x / (a + 1 + i); }, kMaxTerms + 1, sum, brk);
    if (brk != 0) return brk;
    if (!finished) return 53;
    p = PoissonTerm(a, x) * sum;
    q = 1 - p;
    return 0;
  }
  // Q = x^a·e^(-x)/Γ(a) · 1/(x + 1 - a - 1·(1 - a)/(x + 3 - a - ...)).
  Wide b = x + 1 - a;
  Wide c = 1 / kLentzTiny;
  Wide d = 1 / b;
  Wide h = d;
  for (long i = 1;; ++i) {
    if (i == kMaxTerms) return 53;
    if ((i & 0xFFFF) == 0) {
      brk = StatPollBreak();
      if (brk != 0) return brk;
    }
    const Wide an = -i * (i - a);
    b += 2;
    d = 1 / LentzGuard(an * d + b);
    c = LentzGuard(b + an / c);
    const Wide del = d * c;
    h *= del;
    if (std::fabs(del - 1) < kLentzTolerance) break;
  }
  q = a * PoissonTerm(a, x) * h;
  p = 1 - q;
  return 0;
}

uint16_t StatWideBeta(long double a, long double b, long double x, long double y, long double& i, long double& c) {
  if (x <= 0) {
    i = 0;
    c = 1;
    return 0;
  }
  if (y <= 0) {
    i = 1;
    c = 0;
    return 0;
  }
  const bool direct = x < (a + 1) / (a + b + 2);
  const Wide p = direct ? a : b, r = direct ? b : a, z = direct ? x : y, z1 = direct ? y : x;
  const Wide pq = p + r, pp = p + 1, pm = p - 1;
  Wide cc = 1;
  Wide d = 1 / LentzGuard(1 - pq * z / pp);
  Wide h = d;
  uint16_t brk = 0;
  for (long m = 1;; ++m) {
    if (m == kMaxTerms) return 53;
    if ((m & 0xFFFF) == 0) {
      brk = StatPollBreak();
      if (brk != 0) return brk;
    }
    const Wide m2 = 2.0L * m;
    Wide an = m * (r - m) * z / ((pm + m2) * (p + m2));
    d = 1 / LentzGuard(1 + an * d);
    cc = LentzGuard(1 + an / cc);
    h *= d * cc;
    an = -(p + m) * (pq + m) * z / ((p + m2) * (pp + m2));
    d = 1 / LentzGuard(1 + an * d);
    cc = LentzGuard(1 + an / cc);
    const Wide del = d * cc;
    h *= del;
    if (std::fabs(del - 1) < kLentzTolerance) break;
  }
  const Wide v = StatWideBetaWeight(p, r, z, z1) / p * h;
  i = direct ? v : 1 - v;
  c = direct ? 1 - v : v;
  return 0;
}

bool StatWideRead(const Real& value, long double& out) {
  if (!value.IsFinite()) return false;
  char text[kBcdTextBytes];
  BcdToText(value.v, text);  // "-d.ddddE-n": C's form
  char* end = nullptr;
  out = std::strtold(text, &end);
  if (end == text || *end != '\0') out = value.ToDouble();
  return true;
}

Real StatWideToReal(long double v) { return Real::Of(static_cast<double>(v)); }

uint16_t StatWideBinomialPD(long double x, long double n, long double p, Real& out) {
  out = StatWideToReal(BinomialTerm(x, n, p, 1 - p));
  return 0;
}

uint16_t StatWideBinomialCD(long double x, long double n, long double p, Real& out) {
  const Wide q = 1 - p;
  const Wide mean = n * p;
  Wide sum = 0;
  uint16_t brk = 0;
  bool finished = false;
  if (x < mean) {
    // P(X <= x): terms fall from x downwards.
    finished = SumOutward(
        BinomialTerm(x, n, p, q),
        [&](long i) {
          const Wide k = x - i;
          return k / (n - k + 1) * (q / p);
        },
        static_cast<long>(x), sum, brk);
    out = StatWideToReal(sum);
  } else {
    // 1 - P(X > x): terms fall from x + 1 upwards.
    finished = SumOutward(
        BinomialTerm(x + 1, n, p, q),
        [&](long i) {
          const Wide k = x + 1 + i;
          return (n - k) / (k + 1) * (p / q);
        },
        static_cast<long>(n - x - 1), sum, brk);
    out = StatWideToReal(1 - sum);
  }
  if (brk != 0) return brk;
  return finished ? 0 : 53;
}

bool StatWideBinomialSettled(long double x, long double n, long double p, bool cumulative, Real& out) {
  const Wide q = 1 - p;
  const LogTerm at = BinomialLogTerm(x, n, p, q);
  const bool below = x < n * p;
  // The ratio of the next term outwards to the one at x.
  const Wide ratio = below ? x / (n - x + 1) * (q / p) : (n - x) / (x + 1) * (p / q);
  if (!cumulative) {
    if (at.value + at.error >= -235) return false;
    out = Real::Int(0);
    return true;
  }
  if (!Settled(at, ratio)) return false;
  out = Real::Int(below ? 0 : 1);
  return true;
}

bool StatWidePoissonSettled(long double x, long double mu, bool cumulative, Real& out) {
  const LogTerm at = PoissonLogTerm(x, mu);
  const bool below = x < mu;
  if (!cumulative) {
    if (at.value + at.error >= -235) return false;
    out = Real::Int(0);
    return true;
  }
  if (!Settled(at, below ? x / mu : mu / (x + 1))) return false;
  out = Real::Int(below ? 0 : 1);
  return true;
}

uint16_t StatWidePoissonPD(long double x, long double mu, Real& out) {
  out = StatWideToReal(PoissonTerm(x, mu));
  return 0;
}

uint16_t StatWidePoissonCD(long double x, long double mu, Real& out) {
  Wide sum = 0;
  uint16_t brk = 0;
  bool finished = false;
  if (x < mu) {
    finished = SumOutward(
        PoissonTerm(x, mu), [&](long i) { return (x - i) / mu; }, static_cast<long>(x), sum, brk);
    out = StatWideToReal(sum);
  } else {
    finished = SumOutward(
        PoissonTerm(x + 1, mu), [&](long i) { return mu / (x + 2 + i); }, kMaxTerms + 1, sum, brk);
    out = StatWideToReal(1 - sum);
  }
  if (brk != 0) return brk;
  return finished ? 0 : 53;
}

}  // namespace statcalc
