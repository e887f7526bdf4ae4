// Critical points moved onto the exact derivative's zero.

#include "backup/algebra/calculus/extrema/cas_extremum_critical.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/extrema/cas_extremum_seeds.h"
#include "backup/algebra/calculus/extrema/cas_extremum_waves.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace cas::extrema {
namespace {

// The first reach tried on either side of a point (relative), and the
// last: a root search gives ten digits at least, and a sign change
// farther out belongs to another point.
constexpr double kFirstReach = 1e-12;
constexpr double kLastReach = 1e-3;
// Halvings of a bracket: down to the last bits of a double.
constexpr int kMostHalvings = 60;
// A peak this narrow (relative to its centre's size) makes the slope's
// numerator too ill-conditioned for the root search.
constexpr double kNarrowPeak = 1e-2;
// A peak's top lies within this many widths of its centre; the slope's
// sign is read at this many points per width.
constexpr int kPeakReach = 10;
constexpr int kPeakSteps = 10;
// Points this close (relative) are one point.
constexpr double kSamePlace = 1e-12;

// The numerator of g's derivative with g's decimals read exactly, or null
// when it is no polynomial in x. New tree.
CasNode* ExactSlopeNumerator(const CasNode* g, const CasNode* x) {
  CasNode* const operands[] = {CasRealsToRationals(CasCopyTree(g)), CasCopyTree(x), CasNewOne()};
  CasNode* diff = CasNewNodeOver(kOpDiff, operands);
  diff->flags = 0;
  CasNode* d = CasToCommonDenominator(CasDiffCore(diff));
  if (d->opcode == kOpError || CasTreeHasOpcode(d, kOpDiff) != 0) {
    CasFreeTree(d);
    return nullptr;
  }
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(d, &numerator, &denominator);
  CasFreeTree(denominator);
  if (CasIsPolynomialIn(numerator, x) == 0 || CasTreeContains(x, numerator) == 0) {
    CasFreeTree(numerator);
    return nullptr;
  }
  return numerator;
}

// The numerator at t (the decimal t shows), exactly. New tree.
CasNode* NumeratorAt(const CasNode* numerator, const CasNode* x, double t) {
  BcdReal at{};
  BcdFromDouble(t, at);
  CasNode* point = CasRealsToRationals(CasNewRealLeaf(at));
  CasNode* value = CasCopyTree(numerator);
  CasReplaceAndEval(&value, x, point);
  value = CasEvaluate(value);
  CasFreeTree(point);
  return value;
}

// The exact sign of the numerator at t (the decimal t shows): 1, -1, 0,
// or 2 when it cannot be told.
int SignAt(const CasNode* numerator, const CasNode* x, double t) {
  CasNode* value = NumeratorAt(numerator, x, t);
  const int sign = CasCompareWithZero(value);
  CasFreeTree(value);
  if (sign == kCasSignZero) return 0;
  if (sign == kCasSignPositive) return 1;
  if (sign == kCasSignNegative) return -1;
  return 2;
}

// The zero of the numerator between near (of sign atNear) and away (of the
// other sign), halved down to the last bits: the end nearer the change.
double Bisect(const CasNode* numerator, const CasNode* x, double near, double away, int atNear) {
  const double start = near;
  for (int i = 0; i < kMostHalvings; ++i) {
    const double mid = near + (away - near) / 2;
    if (mid == near || mid == away) break;
    const int s = SignAt(numerator, x, mid);
    if (s == 2) break;
    if (s == 0) return mid;
    if (s == atNear) near = mid;
    else away = mid;
  }
  // Halved to the decimals' last place, the two ends are neighbouring
  // decimals: the one where the numerator is smaller lies nearer its zero.
  // (A top beside another's flank sits 1E-16 off its centre; the end on
  // the other side is a whole last place off, and lower in value.)
  if (std::fabs(away - near) <= kSamePlace * std::fmax(1.0, std::fabs(near))) {
    const double atNear = std::fabs(ApproxRealValue(NumeratorAt(numerator, x, near)));
    const double atAway = std::fabs(ApproxRealValue(NumeratorAt(numerator, x, away)));
    if (std::isfinite(atNear) && std::isfinite(atAway) && atNear != atAway) return atNear < atAway ? near : away;
  }
  return std::fabs(near - start) <= std::fabs(away - start) ? near : away;
}

// The zero of the numerator next to c, or c when none is found.
double ZeroNear(const CasNode* numerator, const CasNode* x, double c) {
  const int atC = SignAt(numerator, x, c);
  if (atC == 0 || atC == 2) return c;
  const double scale = std::fmax(1.0, std::fabs(c));
  for (double reach = kFirstReach * scale; reach <= kLastReach * scale; reach *= 4) {
    for (const double side : {-1.0, 1.0}) {
      const double far = c + side * reach;
      const int there = SignAt(numerator, x, far);
      if (there == 2) return c;
      if (there == 0) return far;
      if (there == atC) continue;
      return Bisect(numerator, x, c, far, atC);
    }
  }
  return c;
}

// The numerator's zeros within kPeakReach widths of each narrow peak's
// centre, by its signs on a grid of kPeakSteps steps per width. Beside a
// centre far from 0 the root search may lose both tops of two close peaks
// (their quartic factor read as having no real root) and keep only the
// dip between them.
// Each zero comes with the grid's step: a point nearer than that to it is
// the same top (the solver's exact centre lies 1E-12 off a top it shares).
std::vector<std::pair<double, double>> ZerosBesidePeaks(const CasNode* g, const CasNode* x,
                                                        const CasNode* numerator) {
  std::vector<std::pair<double, double>> zeros;
  for (const SpikeSeed& seed : SpikeSeeds(g, x)) {
    const double w = seed.halfWidth;
    if (!(w > 0) || w > kNarrowPeak * std::fmax(1.0, std::fabs(seed.at))) continue;
    const double step = w / kPeakSteps;
    const int last = kPeakReach * kPeakSteps;
    double before = seed.at - last * step;
    int signBefore = SignAt(numerator, x, before);
    for (int i = -last + 1; i <= last; ++i) {
      const double at = seed.at + i * step;
      const int sign = SignAt(numerator, x, at);
      if (sign == 0) zeros.emplace_back(at, step);
      else if (sign != 2 && (signBefore == 1 || signBefore == -1) && sign != signBefore)
        zeros.emplace_back(Bisect(numerator, x, before, at, signBefore), step);
      before = at;
      signBefore = sign;
    }
  }
  return zeros;
}

// Whether a point (exact or decimal) lies at t to the last digits.
bool SamePlace(const CasNode* point, double t) {
  const double p = ApproxRealValue(CasCopyTree(point));
  return std::isfinite(p) && std::fabs(p - t) <= kSamePlace * std::fmax(1.0, std::fabs(t));
}

bool AnyAt(const std::vector<CasNode*>& points, double t, std::size_t skip) {
  for (std::size_t i = 0; i < points.size(); ++i)
    if (i != skip && SamePlace(points[i], t)) return true;
  return false;
}

// Whether a point lies nearer than `reach` to t.
bool AnyWithin(const std::vector<CasNode*>& points, double t, double reach) {
  for (const CasNode* point : points) {
    const double p = ApproxRealValue(CasCopyTree(point));
    if (std::isfinite(p) && std::fabs(p - t) < reach) return true;
  }
  return false;
}

}  // namespace

void PolishCriticalPoints(const CasNode* g, const CasNode* x, std::vector<CasNode*>* points) {
  const CasErrorCode code = cas::RunGuarded([&] {
    // Exact arithmetic throughout, in Decimal mode too.
    cas::ModeScope exact;
    exact.DecimalMode(0).DecimalCommand(0);
    CasNode* numerator = ExactSlopeNumerator(g, x);
    if (numerator == nullptr) return;
    for (std::size_t i = 0; i < points->size();) {
      CasNode*& point = (*points)[i];
      if (point->opcode != kOpReal) {
        ++i;
        continue;
      }
      const double c = BcdToDouble(point->u.real);
      const double zero = ZeroNear(numerator, x, c);
      if (std::isfinite(zero) && zero != c) {
        BcdReal at{};
        BcdFromDouble(zero, at);
        CasNode* moved = CasNewRealLeaf(at);
        CasFreeTree(point);
        point = moved;
      }
      // Moved onto a zero the solver gave exactly (or twice), it is that
      // point again.
      if (AnyAt(*points, BcdToDouble(point->u.real), i)) {
        CasFreeTree(point);
        points->erase(points->begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      ++i;
    }
    for (const auto& [zero, step] : ZerosBesidePeaks(g, x, numerator)) {
      if (!std::isfinite(zero) || AnyWithin(*points, zero, step)) continue;
      BcdReal at{};
      BcdFromDouble(zero, at);
      points->push_back(CasNewRealLeaf(at));
    }
    CasFreeTree(numerator);
  });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
}

}  // namespace cas::extrema
