// The points where a periodic expression takes its numeric extremum over a
// finite range: the search's points moved by whole periods of the
// expression's own period, each with the digits it has.

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "backup/algebra/calculus/extrema/cas_extremum_kinks.h"
#include "backup/algebra/calculus/extrema/cas_extremum_numeric.h"
#include "backup/algebra/calculus/extrema/cas_extremum_sample.h"
#include "backup/algebra/calculus/extrema/cas_extremum_slope.h"
#include "backup/algebra/calculus/extrema/cas_extremum_waves.h"
#include "backup/algebra/calculus/shared/cas_numeric_stored.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"

namespace {

BcdReal FromDouble(double d) {
  BcdReal r{};
  BcdFromDouble(d, r);
  return r;
}

// How far (relative) a translate must lie inside an end to be listed on
// it: well past its error after a hundred periods.
constexpr double kInsideMargin = 1e-11;
// A list holds at most this many points; the caller drops a longer one.
constexpr double kMostTranslates = 101;
// Values this close (relative) are one value to the digits shown; below
// the floor they are both 0 to rounding. Near a double zero (sin(x)^2)
// the rounding is the function's own, a share of its spread: its
// translates carry 1E-21, far from their base's value relatively, where
// the values reach 1. A kink's value is read against its own size only:
// off its zero it is off by its slope, as far as a small term that tells
// two kinks apart.
constexpr double kSameValue = 1e-10;
constexpr double kZeroFloor = 1e-22;
constexpr double kSpreadFloor = 1e-2;
// A wave's period split into at most this many equal parts is tried as the
// expression's own period: |sin(x)| repeats every half, |sin(x)| + |cos(x)|
// every quarter of sin's.
constexpr int kMostParts = 24;
// Points at which a trial period is checked, spread over one period.
constexpr int kPeriodChecks = 9;
// Values that agree this closely (relative) are one value: a shift that
// is no period moves them by far more.
constexpr double kSamePeriodic = 1e-9;
// The places within which a kink's translate lies from the kink's zero.
constexpr int kKinkDigits = 8;

bool SameValue(double v, double w, double tolerance, double floor) {
  return std::fabs(v - w) <= tolerance * std::fmax(floor, std::fmax(std::fabs(v), std::fabs(w)));
}

// Whether f repeats after `shift`: its values (or their absence) agree at
// points spread over the period from `from`.
bool RepeatsAfter(NumPointFunction& f, double from, double period, double shift) {
  constexpr double kGolden = 0.6180339887498949;
  for (int i = 0; i < kPeriodChecks; ++i) {
    const double part = 0.1 + kGolden * i;
    const double at = from + period * (part - std::floor(part));
    double v = 0, w = 0;
    const cas::extrema::Sampled s = cas::extrema::SampleAt(f, at, v);
    const cas::extrema::Sampled t = cas::extrema::SampleAt(f, at + shift, w);
    if (s != t) return false;
    if (s == cas::extrema::Sampled::Usable && !SameValue(v, w, kSamePeriodic, 1.0)) return false;
  }
  return true;
}

// The expression's own period: the least whole part of the waves' period
// after which its values repeat.
double OwnPeriod(NumPointFunction& f, double from, double period) {
  for (int parts = kMostParts; parts >= 2; --parts)
    if (RepeatsAfter(f, from, period, period / parts)) return period / parts;
  return period;
}

// The spread of f's values over one period from `from` (0 where none
// has a value).
double SpreadOver(NumPointFunction& f, double from, double period) {
  double least = HUGE_VAL, most = -HUGE_VAL;
  for (int i = 0; i <= kPeriodChecks; ++i) {
    double v = 0;
    if (cas::extrema::SampleAt(f, from + period * i / kPeriodChecks, v) != cas::extrema::Sampled::Usable) continue;
    least = std::fmin(least, v);
    most = std::fmax(most, v);
  }
  return most >= least ? most - least : 0;
}

// The places to which a refined point `at` of side * f is known when its
// values fall off linearly to both sides (a kink): the least step, from
// 1E-12 up to 1E-9, past which both sides are clearly behind, one place
// less for the rounding. A smooth top stays flat to its values' noise far
// wider than that and keeps the search's places.
int KinkPlaces(NumPointFunction& f, double side, double at, int places) {
  constexpr int kFinest = 12;
  constexpr int kCoarsest = 9;
  double top = 0;
  if (cas::extrema::SampleAt(f, at, top) != cas::extrema::Sampled::Usable) return places;
  const double noise = 1e-13 * std::fmax(1.0, std::fabs(top));
  for (int p = kFinest; p >= kCoarsest; --p) {
    const double delta = std::pow(10.0, -p);
    if (delta < 1e-14 * std::fmax(1.0, std::fabs(at))) continue;
    double before = 0, after = 0;
    if (cas::extrema::SampleAt(f, at - delta, before) != cas::extrema::Sampled::Usable ||
        cas::extrema::SampleAt(f, at + delta, after) != cas::extrema::Sampled::Usable)
      return places;
    if (side * (top - before) > noise && side * (top - after) > noise) return std::max(places, p - 1);
  }
  return places;
}

// Whether two points lie a whole number of `period`s apart, within `hair`.
bool SameTranslate(double a, double b, double period, double hair) {
  const double d = a - b;
  return std::fabs(d - std::round(d / period) * period) <= hair;
}

// Which way side * f rises at an end (see RisingSide), when the end's
// exact tree gives the value the search took for it.
std::optional<int> RisingSideAtEnd(const CasNode* slope, const CasNode* variable, double side, const CasNode* end,
                                   double at, double scale) {
  if (end == nullptr || !std::isfinite(at)) return std::nullopt;
  const double exact = cas::extrema::ApproxRealValue(CasCopyTree(end));
  if (!(std::fabs(exact - at) <= 1e-12 * std::fmax(1.0, std::fabs(at)))) return std::nullopt;
  return cas::extrema::RisingSide(slope, variable, side, end, scale);
}

// Whether the top next to an end lies on it or inside, from the way side
// * f rises there; `inward` is the direction into the range. 1 inside, 0
// outside; nothing when the slope does not tell.
std::optional<int> Inside(const std::optional<int>& rises, int inward) {
  if (!rises.has_value()) return std::nullopt;
  return *rises == -inward ? 0 : 1;
}

}  // namespace

std::vector<double> CasPeriodTranslatesAttaining(const CasNode* expression, const CasNode* variable, int mode,
                                                 double period, const CasNode* lo, const CasNode* hi, double lower,
                                                 double upper,
                                                 const std::vector<CasPeriodBase>& bases, int digits, double value,
                                                 int complexMode) {
  std::vector<double> found;
  if (!(period > 0) || !std::isfinite(lower) || !std::isfinite(upper) || bases.empty()) return found;
  const double side = mode == 1 ? 1 : -1;
  // The search's last step: its points are rounded to it.
  const double step = std::pow(10.0, -digits);
  std::vector<std::pair<double, double>> kinks;  // translates of exact bases, with their values
  double spread = 0;
  cas::ModeScope scope(1, complexMode);
  // Each base that is no kink is taken to its top by the slope's zero.
  std::vector<CasPeriodBase> tops = bases;
  // Where a top beside each end lies, from the slope at the end itself:
  // a translate carries its base's error times the periods it moved, more
  // than a bound given a hair off a member (or on it) lies from it.
  std::optional<int> lowRises;
  std::optional<int> highRises;
  if (CasNode* slope = cas::extrema::SlopeOf(expression, variable)) {
    lowRises = RisingSideAtEnd(slope, variable, side, lo, lower, value);
    highRises = RisingSideAtEnd(slope, variable, side, hi, upper, value);
    CasRunOnStoredExpr(slope, variable, [&](NumStoredExprPoint& g) {
      for (CasPeriodBase& top : tops) {
        if (top.exact) continue;
        const double zero = cas::extrema::TopBySlope(g, side, top.at, cas::extrema::TopReach(top.at, digits));
        if (!std::isnan(zero)) top = {zero, false};
      }
      return 0;
    });
    CasFreeTree(slope);
  }
  CasRunOnStoredExpr(expression, variable, [&](NumStoredExprPoint& f) {
    const double own = OwnPeriod(f, bases.front().at, period);
    // Over r periods a base has floor(r) or floor(r) + 1 points: 101.06
    // periods may hold 101. From 102 periods on, every base has too many.
    if (!((upper - lower) / own < kMostTranslates + 1)) return 0;
    spread = SpreadOver(f, bases.front().at, own);
    const double floor = std::fmax(kZeroFloor, kSpreadFloor * spread);
    // A point rounded to the search's step is moved from its peak, and
    // each translate rounded to that step again: moved as it is, it would
    // show its base's rounding as digits.
    std::vector<double> froms;
    for (std::size_t i = 0; i < tops.size(); ++i)
      froms.push_back(tops[i].exact || tops[i].at != bases[i].at
                          ? tops[i].at
                          : cas::extrema::PeakNear(f, side, tops[i].at, std::fmin(2 * step, own / 4)));
    for (std::size_t i = 0; i < tops.size(); ++i) {
      const CasPeriodBase& base = tops[i];
      const double from = froms[i];
      // A base on another's family (a peak refined onto a kink that is a
      // base as well) would list each of its points twice: an exact base
      // stands for its family, else the first.
      bool repeated = false;
      for (std::size_t j = 0; j < tops.size() && !repeated; ++j)
        repeated = j != i && (tops[j].exact ? !base.exact || j < i : !base.exact && j < i) &&
                   SameTranslate(from, froms[j], own, 2 * step);
      if (repeated) continue;
      // A kink's point found by values alone is known to more places than
      // the search's.
      const double unit = base.exact ? step : std::pow(10.0, -KinkPlaces(f, side, from, digits));
      const double first = std::ceil((lower - from) / own - 1e-9);
      const double last = std::floor((upper - from) / own + 1e-9);
      for (double k = first; k <= last; ++k) {
        // The first base is the search's own point, listed as it is unless
        // it is a kink the values place more finely.
        if (k == 0 && (base.exact || (i == 0 && unit >= step))) continue;
        // A translate onto an end, short of it or past it by rounding (to
        // the search's places, for a peak), is that end.
        const double raw = from + k * own;
        double at = raw;
        const double hair = base.exact ? 1e-12 * std::fmax(1.0, std::fabs(at)) : step / 2;
        if (at < lower && lower - at <= hair) at = lower;
        if (at > upper && at - upper <= hair) at = upper;
        if (at < lower || at > upper) continue;
        double v = 0;
        if (cas::extrema::SampleAt(f, at, v) != cas::extrema::Sampled::Usable ||
            !SameValue(v, value, kSameValue, base.exact ? kZeroFloor : floor))
          continue;
        if (base.exact) {
          kinks.emplace_back(at, v);
          continue;
        }
        // Rounded past an end (100 pi to 314.1593 over [1, 100 pi + 1E-8]),
        // a member inside is that end. Within a hair of an end, the slope
        // there says whether the member lies inside, on it or outside;
        // where it cannot, a member closer than the translate's own error
        // is left out.
        const double shown = std::round(at / unit) * unit;
        const double margin = kInsideMargin * std::fmax(1.0, std::fabs(raw));
        const double near = std::fmax(hair, margin);
        const std::optional<int> endSays = raw - lower <= near   ? Inside(lowRises, 1)
                                           : upper - raw <= near ? Inside(highRises, -1)
                                                                 : std::nullopt;
        if (endSays.has_value()) {
          if (*endSays != 0) found.push_back(std::clamp(shown, lower, upper));
        } else if (shown >= lower && shown <= upper) {
          found.push_back(shown);
        } else if (raw >= lower + margin && raw <= upper - margin) {
          found.push_back(std::clamp(shown, lower, upper));
        }
      }
    }
    return 0;
  });
  // A kink's translate carries its base's last-bit error times the count
  // of periods (near 0 that error is all the digits shown): each is taken
  // to its own kink's zero.
  const BcdReal low = FromDouble(lower);
  const BcdReal high = FromDouble(upper);
  for (const auto& [at, v] : kinks) {
    BcdReal x = FromDouble(at);
    BcdReal there = FromDouble(v);
    cas::extrema::TakeKinkAtSearchPoint(expression, variable, mode == 0, kKinkDigits, low, high, x, there);
    found.push_back(BcdToDouble(x));
  }
  return found;
}
