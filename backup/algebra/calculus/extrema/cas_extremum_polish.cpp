// The value of a numeric extremum at its peak, and the pole test.

#include "backup/algebra/calculus/extrema/cas_extremum_polish.h"

#include <cmath>

#include "backup/algebra/calculus/extrema/cas_extremum_sample.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/numeric/num_complex.h"

namespace cas::extrema {

namespace {

// How far from the refined peak the pole test looks (relative). It reads the
// function there and ten times as far: over a smooth peak the rise from
// the near reading to the peak is a hundredth of the rise between the two
// readings; toward a pole it is h/d times that (d the peak's distance to
// the pole, some ten thousand times below h), toward a log pole some
// times. So the test does not depend on any constant added to f.
constexpr double kPoleProbe = 1e-7;
// Least ratio of the two rises for a pole whose peak lies above 0, and
// for any pole: a cusp |x - p|^a flattens as 1 / (10^a - 1), below the
// first for a > 1/4; a log pole sits between the two.
constexpr double kPoleGrowth = 1.5;
constexpr double kSteepGrowth = 50;
// Most ratio of the two rises for a side that flattens toward the peak:
// a bounded peak read inside its width gives a hundredth, a log pole
// about one per decade between the peak and the reading.
constexpr double kFlattened = 0.5;
// Least rise of the peak over its readings, relative to the peak, for the
// ratio to be more than the function's rounding.
constexpr double kPoleLift = 1e-6;
// How far beside the refined peak its value is read (relative): past the
// last digits of the point, well inside any peak the digits can resolve.
constexpr double kHair = 1e-9;
// The finest step (relative) at which the pole test still reads f beside
// its candidate: four digits of offset within the point's own digits, and
// inside a peak 1E-7 wide at 11.
constexpr double kFinestProbe = 1e-10;
// How far apart two readings of one peak may lie, relative, from the
// rounding of far-out phases alone.
constexpr double kPhaseRounding = 1e-8;

// How the searched side of f (side * f is `peak` at `at`) reads at h on
// either side of `at` and ten times as far.
enum class Shape {
  Pole,    // on either side the peak's rise over the near reading outgrows
           // that reading's rise over the far one
  Peak,    // both sides read, and both flatten toward `at` well below the
           // rise a pole or a log pole keeps (or lie within the rounding
           // of the peak): a bounded peak at this scale
  Beaten,  // a near reading lies above the peak
  Other,   // anything else: mixed sides, or no side read
  Reached,  // a near reading is the searched infinity itself (ln 0)
  Unusual  // a reading the plain search owns (a break, an error)
};

Shape ShapeAt(NumPointFunction& f, double side, double at, double peak, double h) {
  int poles = 0, flat = 0, sides = 0;
  for (const double d : {-h, h}) {
    double nearValue = 0, farValue = 0;
    const Sampled s = SampleAt(f, at + d, nearValue);
    if (s == Sampled::Unusual) return Shape::Unusual;
    if (s != Sampled::Usable) {
      if (InfiniteToward(f, side, at + d)) return Shape::Reached;
      continue;
    }
    const Sampled t = SampleAt(f, at + 10 * d, farValue);
    if (t == Sampled::Unusual) return Shape::Unusual;
    ++sides;
    const double lift = peak - side * nearValue;
    if (lift < 0) return Shape::Beaten;
    if (!(lift > kPoleLift * std::fabs(peak))) {
      ++flat;
      continue;
    }
    if (t != Sampled::Usable) {
      ++poles;
      continue;
    }
    const double below = side * (nearValue - farValue);
    const double growth = peak > 0 ? kPoleGrowth : kSteepGrowth;
    const bool slower = below > 0 && !(lift > growth * below);  // than a pole rises
    if (below > 0 && !(lift > kFlattened * below)) ++flat;
    else if (!slower) ++poles;
  }
  if (sides == 0) return Shape::Other;
  if (poles == sides) return Shape::Pole;
  if (flat == 2) return Shape::Peak;
  return Shape::Other;
}

// Whether side * f grows without bound toward `at`: it reads as a pole at
// h, and still does as the step shrinks toward `at`, down to the finest
// step where the readings keep their digits. A peak as narrow as h looks like
// a pole from there, but closer in it flattens to the finite value it
// takes at its centre. Closer in than a pole's distance the near reading
// on its side lies above the candidate, which is no peak then either.
// A reading that is the searched infinity itself makes a pole at any
// scale: a zero of a log's argument that the candidate's own reading
// missed by the last digit of its terms (its value, ln 1E-13, is rounding).
bool IsPole(NumPointFunction& f, double side, double at, double peak, double h) {
  const Shape first = ShapeAt(f, side, at, peak, h);
  if (first == Shape::Reached) return true;
  if (first == Shape::Unusual) return false;
  bool pole = first == Shape::Pole;
  bool settled = false;  // the verdict stands unless the infinity is met
  const double finest = kFinestProbe * std::fmax(1.0, std::fabs(at));
  for (double closer = h / 10; closer >= finest; closer /= 10) {
    const Shape shape = ShapeAt(f, side, at, peak, closer);
    if (shape == Shape::Reached) return true;
    if (shape == Shape::Unusual) break;
    if (!pole || settled) continue;
    if (shape == Shape::Peak) pole = false;
    if (shape == Shape::Peak || shape == Shape::Beaten) settled = true;
  }
  return pole;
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
  if (peak.sampled == Sampled::Unusual) {
    // The refinement struck the point itself of a pole within the last
    // step (its value undefined, 1/0): the candidate beside it is tested.
    // Anything else met is the plain search's to report.
    if (!UndefinedAt(f, peak.at)) return 0;
    const double h = std::fmax(kPoleProbe * std::fmax(1.0, std::fabs(at)), step);
    return IsPole(f, side, at, start, h) ? kUnbounded : 0;
  }
  // The searched infinity itself within the last step: no extremum.
  if (peak.reached) return kUnbounded;
  // The pole test runs on the better of the two, whether or not the
  // refinement beat the search: at a few places the search can land
  // closer to a pole than its refinement. Unrefined, the point is known
  // to the search's step only, and so is its distance to a pole.
  const bool refined = peak.value > start;
  const double h = refined ? kPoleProbe * std::fmax(1.0, std::fabs(peak.at))
                           : std::fmax(kPoleProbe * std::fmax(1.0, std::fabs(at)), step);
  if (IsPole(f, side, refined ? peak.at : at, refined ? peak.value : start, h)) return kUnbounded;
  if (!refined) return 0;
  // The value is read afresh at the refined peak and a hair beside it.
  // Far out each reading carries the rounding of its waves' phases, and
  // the higher of two lies above the peak by that rounding: the hair's
  // reading stands while it is within that rounding of the peak's. At a
  // sharp peak the hair falls below by the curvature, and the peak's own
  // reading stands. Either beats the rounded point's.
  const double hair = kHair * std::fmax(1.0, std::fabs(peak.at));
  const double probe = peak.at + hair <= hi ? peak.at + hair : peak.at - hair;
  BcdReal readings[2]{};
  bool read[2]{};
  double sided[2]{};
  const double points[2] = {peak.at, probe};
  for (int i = 0; i < 2; ++i) {
    BcdReal there{};
    BcdFromDouble(points[i], there);
    BcdComplex v{};
    read[i] = f.Evaluate(num::Complex(there), v) == 0 && BcdComplexKind(v) == BcdComplexIsReal &&
              BcdKindOf(v.re) == BcdKind::Finite && side * BcdToDouble(v.re) > start;
    readings[i] = v.re;
    sided[i] = read[i] ? side * BcdToDouble(v.re) : 0;
  }
  if (read[1] && !(read[0] && sided[0] - sided[1] > kPhaseRounding * std::fabs(sided[0])))
    value = readings[1];
  else if (read[0])
    value = readings[0];
  return 0;
}

}  // namespace cas::extrema
