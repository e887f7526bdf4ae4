// The numeric extremum of an expression that repeats with a known period:
// over a range with an infinite end one period of it, moved by whole
// periods to lie near 0, and the point found moved back.

#include <cmath>
#include <vector>

#include "backup/algebra/calculus/extrema/cas_extremum_numeric.h"
#include "backup/algebra/calculus/extrema/cas_extremum_sample.h"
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

}  // namespace

int CasExtremumOverPeriod(int mode, NumPointFunction& f, const BcdReal& lower, const BcdReal& upper, double period,
                          const BcdReal& digits, int complexMode, int mostIntervals, BcdReal& x, BcdReal& value,
                          std::vector<BcdReal>* ties) {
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
  const int status = CasExtremumOverFiniteRange(mode, f, a, b, digits, complexMode, mostIntervals, x, value, ties);
  if (status == 0 && periods != 0 && ties != nullptr)
    for (BcdReal& tie : *ties) {
      double at = BcdToDouble(tie) + periods * period;
      if (lowerFinite) at = std::fmax(at, BcdToDouble(lower));
      if (upperFinite) at = std::fmin(at, BcdToDouble(upper));
      tie = FromDouble(at);
    }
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
    // Moved back, a point found at an end stays inside the range. The
    // point is rounded to the search's places: moved back as it is, it
    // would show the rounding of where it was found as digits.
    const double step = std::pow(10.0, -BcdToDouble(digits));
    const double peak = cas::extrema::PeakNear(f, mode == 1 ? 1 : -1, BcdToDouble(x), std::fmin(2 * step, period / 4));
    double at = std::round((peak + periods * period) / step) * step;
    if (lowerFinite) at = std::fmax(at, BcdToDouble(lower));
    if (upperFinite) at = std::fmin(at, BcdToDouble(upper));
    x = FromDouble(at);
  }
  return status;
}
