// Smooth tops read from the slope.

#include "backup/algebra/calculus/extrema/cas_extremum_slope.h"

#include <cmath>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/extrema/cas_extremum_sample.h"
#include "backup/algebra/calculus/shared/cas_numeric_stored.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"

namespace cas::extrema {
namespace {

// Places up to which the search's values fix a smooth top's position.
constexpr int kValuesFixPlaces = 5;
// The width (relative to 1 at least) over which a top's values are flat.
constexpr double kFlatWidth = 1e-6;
// The reach is this many of the search's steps or flat widths.
constexpr double kReachSteps = 4;
// A slope whose bounds hold 0 within this (relative to the scale) is flat.
constexpr long double kFlatSlope = 1e-13L;
// Values this close (relative to 1 at least) are as good.
constexpr double kAsGood = 1e-12;
// A value this far (relative to 1 at least) below the search's is another
// peak's.
constexpr double kLowerPeak = 1e-9;
// A wave in degrees turns 180/pi times slower than in radians: its tops
// are flat over that many times the width, and its values fix two places
// fewer.
constexpr double kDegreeWidth = 57.29577951308232;
constexpr int kDegreePlacesLost = 2;

double Rounded(double t, int digits) {
  const double unit = std::pow(10.0, -digits);
  return std::round(t / unit) * unit;
}

}  // namespace

CasNode* SlopeOf(const CasNode* expression, const CasNode* variable) {
  CasNode* slope = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::ModeScope radians;
    radians.AngleMode(1);
    CasNode* const operands[] = {CasCopyTree(expression), CasCopyTree(variable), CasNewOne()};
    CasNode* diff = CasNewNodeOver(kOpDiff, operands);
    diff->flags = 0;
    slope = CasDiffCore(diff);
  });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  if (code != kCasOk || slope == nullptr) return nullptr;
  if (slope->opcode == kOpError || CasTreeHasOpcode(slope, kOpDiff) != 0) {
    CasFreeTree(slope);
    return nullptr;
  }
  return slope;
}

std::optional<int> RisingSide(const CasNode* slope, const CasNode* variable, double side, const CasNode* at,
                              double scale) {
  CasNode* tree = CasCopyTree(slope);
  CasBounds bounds{};
  bool known = false;
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::ModeScope radians;
    radians.AngleMode(1);
    CasReplaceSubtree(&tree, variable, at);
    known = CasValueBounds(tree, &bounds);
  });
  CasFreeTree(tree);
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  if (code != kCasOk || !known) return std::nullopt;
  const long double low = side > 0 ? bounds.low : -bounds.high;
  const long double high = side > 0 ? bounds.high : -bounds.low;
  if (low > 0) return 1;
  if (high < 0) return -1;
  if (high - low <= kFlatSlope * std::fmax(1.0, std::fabs(scale))) return 0;
  return std::nullopt;
}

double TopBySlope(NumPointFunction& g, double side, double at, double reach) {
  constexpr int kSteps = 8;
  double found = std::nan("");
  double before = 0, beforeAt = 0;
  bool have = false;
  for (int i = 0; i <= 2 * kSteps; ++i) {
    const double t = at + reach * (i - kSteps) / kSteps;
    double v = 0;
    if (SampleAt(g, t, v) != Sampled::Usable) {
      have = false;
      continue;
    }
    v *= side;
    if (have && before > 0 && v <= 0) {
      double a = beforeAt, b = t;
      for (int step = 0; step < 200; ++step) {
        const double m = a + (b - a) / 2;
        if (m <= a || m >= b) break;
        double gm = 0;
        if (SampleAt(g, m, gm) != Sampled::Usable) break;
        if (side * gm > 0) a = m;
        else b = m;
      }
      const double zero = a + (b - a) / 2;
      if (std::isnan(found) || std::fabs(zero - at) < std::fabs(found - at)) found = zero;
    }
    before = v;
    beforeAt = t;
    have = true;
  }
  return found;
}

double TopReach(double at, int digits, bool degrees) {
  const double step = std::pow(10.0, -digits);
  const int fixed = kValuesFixPlaces - (degrees ? kDegreePlacesLost : 0);
  const double flat =
      digits > fixed ? kFlatWidth * (degrees ? kDegreeWidth : 1.0) * std::fmax(1.0, std::fabs(at)) : 0;
  return kReachSteps * std::fmax(std::fmax(step, 1e-12 * std::fabs(at)), flat);
}

void TakeSmoothTopAtSearchPoint(const CasNode* expression, const CasNode* variable, bool isMin, int digits,
                                const BcdReal& lower, const BcdReal& upper, const BcdReal& value, int complexMode,
                                BcdReal& x) {
  const bool degrees = CasGetAngleMode() == 0;
  if (digits <= kValuesFixPlaces - (degrees ? kDegreePlacesLost : 0) || BcdKindOf(x) != BcdKind::Finite ||
      BcdKindOf(value) != BcdKind::Finite)
    return;
  const double at = BcdToDouble(x);
  const double reach = TopReach(at, digits, degrees);
  const double side = isMin ? -1 : 1;
  const double low = BcdKindOf(lower) == BcdKind::Finite ? BcdToDouble(lower) : -HUGE_VAL;
  const double high = BcdKindOf(upper) == BcdKind::Finite ? BcdToDouble(upper) : HUGE_VAL;
  const double half = std::pow(10.0, -digits) / 2;
  cas::ModeScope scope(1, complexMode);
  double top = std::nan("");
  if (CasNode* slope = SlopeOf(expression, variable)) {
    CasRunOnStoredExpr(slope, variable, [&](NumStoredExprPoint& g) {
      top = TopBySlope(g, side, at, reach);
      return 0;
    });
    CasFreeTree(slope);
  }
  const double best = side * BcdToDouble(value);
  if (!std::isnan(top)) {
    // A zero of the slope whose value falls clearly short of the search's
    // is another, lower peak's (beside a narrow spike the search's point
    // is the spike's top, which the slope's samples step over).
    CasRunOnStoredExpr(expression, variable, [&](NumStoredExprPoint& f) {
      double v = 0;
      if (SampleAt(f, top, v) == Sampled::Usable && side * v < best - kLowerPeak * std::fmax(1.0, std::fabs(best)))
        top = std::nan("");
      return 0;
    });
  }
  if (!std::isnan(top)) {
    // A top on an end, by rounding just past it, is that end.
    if (top < low && low - top <= half) top = low;
    if (top > high && top - high <= half) top = high;
    if (top < low || top > high) top = std::nan("");
  }
  if (std::isnan(top)) {
    // The better end close by, where the slope shows no top in the range.
    CasRunOnStoredExpr(expression, variable, [&](NumStoredExprPoint& f) {
      for (const double end : {low, high}) {
        double v = 0;
        if (std::isfinite(end) && std::fabs(end - at) <= reach && SampleAt(f, end, v) == Sampled::Usable &&
            side * v >= best - kAsGood * std::fmax(1.0, std::fabs(best)))
          top = end;
      }
      return 0;
    });
  }
  if (std::isnan(top)) return;
  const double shown = top == low || top == high ? top : Rounded(top, digits);
  if (shown < low || shown > high) return;
  BcdFromDouble(shown, x);
}

}  // namespace cas::extrema
