// The numeric extremum over a range with an infinite end of an expression
// that repeats with a known period: one period is searched, moved by whole
// periods to lie near 0, and the point found is moved back.

#include <cmath>

#include "backup/algebra/calculus/extrema/cas_extremum_numeric.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"

namespace {

BcdReal FromDouble(double d) {
  BcdReal r{};
  BcdFromDouble(d, r);
  return r;
}

}  // namespace

int CasExtremumOverPeriod(int mode, NumPointFunction& f, const BcdReal& lower, const BcdReal& upper, double period,
                          const BcdReal& digits, int complexMode, int mostIntervals, BcdReal& x, BcdReal& value) {
  const bool lowerFinite = BcdKindOf(lower) == BcdKind::Finite;
  const bool upperFinite = BcdKindOf(upper) == BcdKind::Finite;
  // The search runs over [a, b], which is the period next to the finite
  // end moved by `periods` whole periods toward 0 (the one around 0 when
  // no end is finite).
  double periods = 0;
  BcdReal a{}, b{};
  if (lowerFinite) {
    const double lo = BcdToDouble(lower);
    periods = std::floor(lo / period);
    a = periods == 0 ? lower : FromDouble(lo - periods * period);
    b = FromDouble(BcdToDouble(a) + period);
  } else if (upperFinite) {
    const double hi = BcdToDouble(upper);
    periods = std::ceil(hi / period);
    b = periods == 0 ? upper : FromDouble(hi - periods * period);
    a = FromDouble(BcdToDouble(b) - period);
  } else {
    a = FromDouble(-period / 2);
    b = FromDouble(period / 2);
  }
  const int status = CasExtremumOverFiniteRange(mode, f, a, b, digits, complexMode, mostIntervals, x, value);
  if (status == 0 && periods != 0 && BcdKindOf(x) == BcdKind::Finite) {
    // Moved back, a point found at the end stays inside the range.
    double at = BcdToDouble(x) + periods * period;
    if (lowerFinite) at = std::fmax(at, BcdToDouble(lower));
    else at = std::fmin(at, BcdToDouble(upper));
    x = FromDouble(at);
  }
  return status;
}
