// The numeric extremum of an expression that repeats with a known period:
// over a range with an infinite end one period of it, moved by whole
// periods to lie near 0, and the point found moved back.

#include <cmath>
#include <vector>

#include "backup/algebra/calculus/extrema/cas_extremum_numeric.h"
#include "backup/algebra/calculus/extrema/cas_extremum_sample.h"
#include "backup/algebra/calculus/shared/cas_numeric_stored.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/numeric/num_complex.h"

namespace {

BcdReal FromDouble(double d) {
  BcdReal r{};
  BcdFromDouble(d, r);
  return r;
}

// Whole periods past this many are too many points to list.
constexpr double kMostTranslates = 100;
// Values this close (relative) are one value to the digits shown; below
// the floor they are both 0 to rounding.
constexpr double kSameValue = 1e-10;
constexpr double kZeroFloor = 1e-22;

}  // namespace

std::vector<double> CasPeriodTranslatesAttaining(const CasNode* expression, const CasNode* variable, double period,
                                                 double lower, double upper, double x, double value,
                                                 int complexMode) {
  std::vector<double> found;
  if (!(period > 0) || !std::isfinite(lower) || !std::isfinite(upper)) return found;
  const double first = std::ceil((lower - x) / period);
  const double last = std::floor((upper - x) / period);
  if (!(last - first <= kMostTranslates)) return found;
  cas::ModeScope scope(1, complexMode);
  CasRunOnStoredExpr(expression, variable, [&](NumStoredExprPoint& f) {
    for (double k = first; k <= last; ++k) {
      const double at = std::fmin(upper, std::fmax(lower, x + k * period));
      double v = 0;
      if (k == 0 || cas::extrema::SampleAt(f, at, v) != cas::extrema::Sampled::Usable) continue;
      if (std::fabs(v - value) <= kSameValue * std::fmax(kZeroFloor, std::fmax(std::fabs(v), std::fabs(value))))
        found.push_back(at);
    }
    return 0;
  });
  return found;
}

int CasExtremumOverPeriod(int mode, NumPointFunction& f, const BcdReal& lower, const BcdReal& upper, double period,
                          const BcdReal& digits, int complexMode, int mostIntervals, BcdReal& x, BcdReal& value) {
  const bool lowerFinite = BcdKindOf(lower) == BcdKind::Finite;
  const bool upperFinite = BcdKindOf(upper) == BcdKind::Finite;
  // The search runs over [a, b]: a range with an infinite end keeps the
  // period next to its finite end (the one around 0 when no end is
  // finite), and that or a finite range is moved by `periods` whole
  // periods toward 0.
  double periods = 0;
  BcdReal a = lower, b = upper;
  if (lowerFinite) {
    const double lo = BcdToDouble(lower);
    periods = std::floor(lo / period);
    if (periods != 0) a = FromDouble(lo - periods * period);
    if (!upperFinite) b = FromDouble(BcdToDouble(a) + period);
    else if (periods != 0) b = FromDouble(BcdToDouble(upper) - periods * period);
  } else if (upperFinite) {
    const double hi = BcdToDouble(upper);
    periods = std::ceil(hi / period);
    if (periods != 0) b = FromDouble(hi - periods * period);
    a = FromDouble(BcdToDouble(b) - period);
  } else {
    a = FromDouble(-period / 2);
    b = FromDouble(period / 2);
  }
  const int status = CasExtremumOverFiniteRange(mode, f, a, b, digits, complexMode, mostIntervals, x, value);
  if (status == 0 && periods != 0 && BcdKindOf(x) == BcdKind::Finite) {
    // A point at a moved end is the range's own end, and its value is
    // taken there: the moved end carries the rounding of the period.
    const BcdReal* end = nullptr;
    BcdReal found = x;
    if (lowerFinite && BcdCompare(found, a) == BcdEqual) end = &lower;
    found = x;
    if (upperFinite && BcdCompare(found, b) == BcdEqual) end = &upper;
    // Radians, as the search evaluates its waves.
    cas::ModeScope scope(1, complexMode);
    BcdComplex v{};
    if (end != nullptr && f.Evaluate(num::Complex(*end), v) == 0 && BcdComplexKind(v) == BcdComplexIsReal &&
        BcdKindOf(v.re) == BcdKind::Finite) {
      x = *end;
      value = v.re;
      return status;
    }
    // Moved back, a point found at an end stays inside the range.
    double at = BcdToDouble(x) + periods * period;
    if (lowerFinite) at = std::fmax(at, BcdToDouble(lower));
    if (upperFinite) at = std::fmin(at, BcdToDouble(upper));
    x = FromDouble(at);
  }
  return status;
}
