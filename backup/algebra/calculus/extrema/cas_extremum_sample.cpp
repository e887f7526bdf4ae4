// Values of the function under an extremum search as doubles, and the
// refinement of one sampled peak (a one-dimensional Brent search).

#include "backup/algebra/calculus/extrema/cas_extremum_sample.h"

#include <cmath>
#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/numeric/num_break.h"
#include "backup/algebra/kernel/numeric/num_complex.h"

namespace cas::extrema {

namespace {

// These three codes mean the point has no real value, whether Evaluate returns one or the value
// itself carries it; other nonzero codes make the sample Unusual.
constexpr int kOverflow = 15;
constexpr int kDomain = 16;
constexpr int kNotReal = 17;
// Each step costs one value; a smooth peak settles in about a dozen.
constexpr int kMostRefineSteps = 60;
// (3 - sqrt 5) / 2, the share of the longer side that a golden-section step takes.
constexpr double kGoldenPart = 0.3819660112501051;

}  // namespace

Sampled SampleAt(NumPointFunction& f, double at, double& value) {
  // Polled before each evaluation, so a long search can be interrupted between samples.
  if (NumPollBreak() != 0) return Sampled::Unusual;
  BcdReal x{};
  BcdFromDouble(at, x);
  BcdComplex v{};
  const CasErrorCode code = f.Evaluate(num::Complex(x), v);
  if (code == kOverflow || code == kDomain || code == kNotReal) return Sampled::Unusable;
  if (code != 0) return Sampled::Unusual;
  const BcdKind k = BcdKindOf(v.re);
  // Evaluate can succeed and still hand back an error as the value, so the same three codes are
  // sorted again here.
  if (k == BcdKind::Error) {
    const std::uint16_t c = BcdErrorCode(v.re);
    return c == kOverflow || c == kDomain || c == kNotReal ? Sampled::Unusable : Sampled::Unusual;
  }
  if (k != BcdKind::Finite) return k == BcdKind::PlusInfinity || k == BcdKind::MinusInfinity ? Sampled::Unusable
                                                                                             : Sampled::Unusual;
  if (BcdComplexKind(v) != BcdComplexIsReal) return Sampled::Unusable;
  value = BcdToDouble(v.re);
  return std::isfinite(value) ? Sampled::Usable : Sampled::Unusable;
}

bool UndefinedAt(NumPointFunction& f, double at) {
  BcdReal x{};
  BcdFromDouble(at, x);
  BcdComplex v{};
  return f.Evaluate(num::Complex(x), v) == 0 && BcdKindOf(v.re) == BcdKind::Undefined;
}

bool InfiniteToward(NumPointFunction& f, double side, double at) {
  BcdReal x{};
  BcdFromDouble(at, x);
  BcdComplex v{};
  if (f.Evaluate(num::Complex(x), v) != 0 || BcdComplexKind(v) != BcdComplexIsReal) return false;
  return BcdKindOf(v.re) == (side > 0 ? BcdKind::PlusInfinity : BcdKind::MinusInfinity);
}

RefinedPeak RefinePeak(NumPointFunction& f, double side, double a, double b, double at, double valueAt) {
  // Brent's search for the least of -side * f.
  double x = at, w = at, v = at;
  // valueAt already includes side, so negating it alone gives the quantity being minimized.
  double fx = -valueAt, fw = fx, fv = fx;
  double d = 0, e = 0;
  bool reached = false;
  for (int step = 0; step < kMostRefineSteps; ++step) {
    const double middle = 0.5 * (a + b);
    const double tol = 1e-11 * std::fabs(x) + 1e-13;
    const double tol2 = 2 * tol;
    // Stops once both a and b lie within tol2 of x; with x in the middle, that is b - a <= 4 tol.
    if (std::fabs(x - middle) <= tol2 - 0.5 * (b - a)) break;
    bool golden = true;
    // e holds the step before last. It starts at 0, so the first pass is a golden step.
    if (std::fabs(e) > tol) {
      const double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2 * (q - r);
      if (q > 0) p = -p;
      q = std::fabs(q);
      const double before = e;
      e = d;
      // The parabola's step p / q must stay inside (a, b) and be under half the step before last.
      // An infinite fw or fv makes these comparisons fail, which leaves the golden step.
      if (std::fabs(p) < std::fabs(0.5 * q * before) && p > q * (a - x) && p < q * (b - x)) {
        d = p / q;
        const double u = x + d;
        if (u - a < tol2 || b - u < tol2) d = x < middle ? tol : -tol;
        golden = false;
      }
    }
    if (golden) {
      // Steps into the longer side: a = 0, b = 1, x = 0.5 gives e = -0.5, d about -0.19 and u
      // about 0.31.
      e = x >= middle ? a - x : b - x;
      d = kGoldenPart * e;
    }
    // Points closer than tol to x would differ only by rounding, so the step is at least tol.
    const double u = std::fabs(d) >= tol ? x + d : x + (d > 0 ? tol : -tol);
    double value = 0;
    const Sampled s = SampleAt(f, u, value);
    if (s == Sampled::Unusual) return {Sampled::Unusual, u, 0};
    if (s == Sampled::Unusable && !reached) reached = InfiniteToward(f, side, u);
    const double fu = s == Sampled::Usable ? -side * value : HUGE_VAL;
    // x stays the best point, w the second best and v the previous w; the old x becomes an end of
    // the bracket.
    if (fu <= fx) {
      if (u >= x) a = x;
      else b = x;
      v = w;
      fv = fw;
      w = x;
      fw = fx;
      x = u;
      fx = fu;
    } else {
      if (u < x) a = u;
      else b = u;
      if (fu <= fw || w == x) {
        v = w;
        fv = fw;
        w = u;
        fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u;
        fv = fu;
      }
    }
  }
  return {Sampled::Usable, x, -fx, reached};
}

double PeakNear(NumPointFunction& f, double side, double at, double reach) {
  constexpr int kSteps = 4;
  double points[2 * kSteps + 1] = {};
  double values[2 * kSteps + 1] = {};
  int best = -1;
  for (int i = 0; i <= 2 * kSteps; ++i) {
    // Nine points: at = 2 and reach = 0.4 give 1.6, 1.7, up to 2.4.
    points[i] = at + reach * (i - kSteps) / kSteps;
    double v = 0;
    if (SampleAt(f, points[i], v) != Sampled::Usable) return at;
    values[i] = side * v;
    if (best < 0 || values[i] > values[best]) best = i;
  }
  // A best value at either end has no neighbour beyond it, so nothing brackets a peak.
  if (best == 0 || best == 2 * kSteps) return at;
  const RefinedPeak peak =
      RefinePeak(f, side, points[best - 1], points[best + 1], points[best], values[best]);
  return peak.sampled == Sampled::Usable && peak.value >= values[best] ? peak.at : points[best];
}

}  // namespace cas::extrema
