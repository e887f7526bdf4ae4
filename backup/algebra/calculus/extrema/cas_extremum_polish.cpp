// The value of a numeric extremum at its peak, and the pole test.

#include "backup/algebra/calculus/extrema/cas_extremum_polish.h"

#include <cmath>

#include "backup/algebra/calculus/extrema/cas_extremum_sample.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/numeric/num_complex.h"

namespace cas::extrema {

namespace {

// How far from the refined peak the pole test looks (relative), and by
// what factor the peak must rise above the values there. A smooth peak
// barely changes over that distance; next to a pole the refined point
// lies some ten thousand times closer to it than the test's points do.
constexpr double kPoleProbe = 1e-7;
constexpr double kPoleRise = 10;
// How far beside the refined peak its value is read (relative): past the
// last digits of the point, well inside any peak the digits can resolve.
constexpr double kHair = 1e-9;

// The searched side of f grows without bound toward `at`, where it is
// `peak`: the peak towers over the values on either side.
bool IsPole(NumPointFunction& f, double at, double peak) {
  if (!(peak > 0)) return false;
  const double t = kPoleProbe * std::fmax(1.0, std::fabs(at));
  bool seen = false;
  for (const double probe : {at - t, at + t}) {
    double v = 0;
    const Sampled s = SampleAt(f, probe, v);
    if (s == Sampled::Unusual) return false;
    if (s != Sampled::Usable) continue;
    if (kPoleRise * std::fabs(v) >= peak) return false;
    seen = true;
  }
  return seen;
}

}  // namespace

int PolishValue(int mode, NumPointFunction& f, const BcdReal& a, const BcdReal& b, const BcdReal& digits,
                int complexMode, const BcdReal& x, BcdReal& value) {
  if (BcdKindOf(x) != BcdKind::Finite || BcdKindOf(value) != BcdKind::Finite) return 0;
  const double side = mode == 1 ? 1 : -1;
  const double at = BcdToDouble(x);
  const double start = side * BcdToDouble(value);
  // The search's last step: 10^-digits, or its relative floor far out.
  const double step = std::fmax(std::pow(10.0, -BcdToDouble(digits)), 1e-15 * std::fabs(at));
  const double lo = std::fmax(BcdToDouble(a), at - step);
  const double hi = std::fmin(BcdToDouble(b), at + step);
  if (!(lo < hi) || !std::isfinite(start)) return 0;
  // Radians, as the search evaluates its waves.
  cas::ModeScope scope(1, complexMode);
  const RefinedPeak peak = RefinePeak(f, side, lo, hi, at, start);
  if (peak.sampled == Sampled::Unusual) return 0;
  if (peak.value > start && IsPole(f, peak.at, peak.value)) return kUnbounded;
  if (!(peak.value > start)) return 0;
  // The value is read afresh a hair beside the refined peak. The best of
  // the many values the refinement met would not do: far out each carries
  // the rounding of its waves' phases, and the best of them lies above the
  // peak by that rounding. So close to the peak the function itself has
  // not changed in the digits shown.
  const double hair = kHair * std::fmax(1.0, std::fabs(peak.at));
  const double probe = peak.at + hair <= hi ? peak.at + hair : peak.at - hair;
  BcdReal there{};
  BcdFromDouble(probe, there);
  BcdComplex v{};
  if (f.Evaluate(num::Complex(there), v) != 0 || BcdComplexKind(v) != BcdComplexIsReal ||
      BcdKindOf(v.re) != BcdKind::Finite || !(side * BcdToDouble(v.re) > start))
    return 0;
  value = v.re;
  return 0;
}

}  // namespace cas::extrema
