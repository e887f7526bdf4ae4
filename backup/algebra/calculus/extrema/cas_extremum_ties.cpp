// Equal peaks of the numeric search, checked at their tops with values
// bounded from the exact expression.

#include "backup/algebra/calculus/extrema/cas_extremum_ties.h"

#include <cmath>
#include <cstddef>
#include <optional>

#include "backup/algebra/calculus/extrema/cas_extremum_slope.h"
#include "backup/algebra/calculus/extrema/cas_extremum_waves.h"
#include "backup/algebra/calculus/shared/cas_numeric_stored.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace cas::extrema {
namespace {

// Bounds wider than this (relative to the value, or absolute near 0) fix
// too few digits to tell tops apart: the 13-digit values the search reads
// are no coarser. Two values are told apart beyond their widths.
constexpr double kWidestBounds = 1e-12;
constexpr double kZeroBounds = 1e-30;
// Samples on either side of a top's first guess.
constexpr int kBracketSteps = 8;
constexpr int kMostGoldenSteps = 200;
constexpr double kGoldenPart = 0.3819660112501051;
// Decimals tried on either side of a candidate point for its top, and
// the times the step beside the best is cut tenfold.
constexpr double kMostDecimalSteps = 24;
constexpr int kFinerLevels = 5;
// How many times their own spread around the top two values may differ
// and still be one value: the tops are placed to a few units of the last
// digit a decimal point keeps, and their values are read that far off.
constexpr double kNoiseFactor = 2;

// The unit of the last of the fifteen digits a decimal keeps at t.
double LastUnit(double t) {
  if (t == 0) return 1e-99;
  return std::pow(10.0, std::floor(std::log10(std::fabs(t))) - 14);
}

// Candidate points carry thirteen digits: their tops are looked for two
// units of the thirteenth digit to either side.
double CandidateSpread(double t) { return 200 * LastUnit(t); }

// Side times the middle of bounds on a value, and their width.
struct Bounded {
  long double value;
  long double width;
};

// The decimal nearest t (the thirteen digits a point keeps), exact; null
// where it has no exact form.
CasNode* ExactDecimal(double t) {
  BcdReal magnitude{};
  BcdFromDouble(std::fabs(t), magnitude);
  CasNode* point = CasBcdToRational(magnitude);
  if (point->opcode == kOpReal) {
    CasFreeTree(point);
    return nullptr;
  }
  return t < 0 ? CasMakeProduct(CasNewMinusOne(), point) : point;
}

// The expression's value at the exact point made by `make` (a tree without
// names, or null for none), from guaranteed bounds on it. Nothing where
// the bounds are missing or too wide.
template <typename Make>
std::optional<Bounded> BoundedWhere(const CasNode* expression, const CasNode* variable, double side, Make&& make) {
  CasNode* point = nullptr;
  CasNode* tree = CasCopyTree(expression);
  CasBounds bounds{};
  bool known = false;
  const CasErrorCode code = cas::RunGuarded([&] {
    point = make();
    if (point == nullptr) return;
    CasReplaceSubtree(&tree, variable, point);
    known = CasValueBounds(tree, &bounds);
  });
  CasFreeTree(tree);
  CasFreeTree(point);
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  if (code != kCasOk || !known) return std::nullopt;
  const long double mid = (bounds.low + bounds.high) / 2;
  const long double width = bounds.high - bounds.low;
  if (!std::isfinite(static_cast<double>(mid)) ||
      !(width <= kWidestBounds * std::fabs(mid) || width <= kZeroBounds))
    return std::nullopt;
  return Bounded{side * mid, width};
}

// The value at the decimal nearest t plus the decimal nearest `offset`
// (finer than t's digits), taken exactly: the bounds of sin and cos of a
// rational hold some thirty digits, at a top as well.
std::optional<Bounded> BoundedAt(const CasNode* expression, const CasNode* variable, double side, double t,
                                 double offset = 0) {
  return BoundedWhere(expression, variable, side, [&]() -> CasNode* {
    CasNode* point = ExactDecimal(t);
    if (point == nullptr || offset == 0) return point;
    CasNode* beside = ExactDecimal(offset);
    if (beside == nullptr) {
      CasFreeTree(point);
      return nullptr;
    }
    return CasMakeSum(point, beside);
  });
}

struct Top {
  double at = 0;
  Bounded bounded{};
  long double noise = 0;  // the spread of the values a few units beside
};

// The value at t with the spread of the values h to either side.
std::optional<Top> ReadAround(const CasNode* expression, const CasNode* variable, double side, double t, double h) {
  const std::optional<Bounded> there = BoundedAt(expression, variable, side, t);
  if (!there.has_value()) return std::nullopt;
  Top top{t, *there, 0};
  for (const double d : {-h, h}) {
    const std::optional<Bounded> beside = BoundedAt(expression, variable, side, t + d);
    if (!beside.has_value()) return std::nullopt;
    top.noise = std::fmax(top.noise, std::fabs(beside->value - there->value));
  }
  return top;
}

// The top of side * f nearest `guess` within `reach`, placed by bounded
// values to the last digit a decimal keeps. Nothing when a value is not
// bounded.
std::optional<Top> BoundedTop(const CasNode* expression, const CasNode* variable, double side, double guess,
                              double reach) {
  double points[2 * kBracketSteps + 1] = {};
  long double values[2 * kBracketSteps + 1] = {};
  int best = -1;
  for (int i = 0; i <= 2 * kBracketSteps; ++i) {
    points[i] = guess + reach * (i - kBracketSteps) / kBracketSteps;
    const std::optional<Bounded> b = BoundedAt(expression, variable, side, points[i]);
    if (!b.has_value()) return std::nullopt;
    values[i] = b->value;
    // The guess wins a tie: it is the search's own point.
    if (best < 0 || values[i] > values[best] || (values[i] == values[best] && i == kBracketSteps)) best = i;
  }
  double a = points[best > 0 ? best - 1 : best];
  double b = points[best < 2 * kBracketSteps ? best + 1 : best];
  double x = points[best];
  long double fx = values[best];
  // Near 0 the bracket's own scale sets the last digit that counts.
  const double unit = LastUnit(std::fmax(std::fabs(x), reach));
  for (int step = 0; step < kMostGoldenSteps && b - a > 2 * unit; ++step) {
    const bool right = b - x > x - a;
    const double u = right ? x + kGoldenPart * (b - x) : x - kGoldenPart * (x - a);
    const std::optional<Bounded> fu = BoundedAt(expression, variable, side, u);
    if (!fu.has_value()) return std::nullopt;
    if (fu->value > fx) {
      (right ? a : b) = x;
      x = u;
      fx = fu->value;
    } else {
      (right ? b : a) = u;
    }
  }
  return ReadAround(expression, variable, side, x, 2 * unit);
}

// The top of side * f near t within `reach`, from exact values: the best
// of the decimals a point keeps (thirteen digits, one unit apart), then
// the best of the points a tenth of the last step apart beside it, down
// to 1E-5 of a unit; its value's spread read that last step to either
// side. A narrow spike falls by more than two heights differ over
// one unit. A point whose bounds are too wide is passed over (far down a
// narrow spike); nothing when t's own are.
std::optional<Top> DecimalTop(const CasNode* expression, const CasNode* variable, double side, double t,
                              double reach) {
  double step = 100 * LastUnit(t);
  const int most = static_cast<int>(std::fmin(std::floor(reach / step), kMostDecimalSteps));
  std::optional<Bounded> best = BoundedAt(expression, variable, side, t);
  if (!best.has_value()) return std::nullopt;
  double at = t;
  for (int k = -most; k <= most; ++k) {
    const std::optional<Bounded> there = BoundedAt(expression, variable, side, t + k * step);
    if (there.has_value() && there->value > best->value) {
      best = there;
      at = t + k * step;
    }
  }
  double offset = 0;
  for (int level = 0; level < kFinerLevels; ++level) {
    step /= 10;
    const double from = offset;
    for (int k = -5; k <= 5; ++k) {
      if (std::fabs(at - t + from + k * step) > reach) continue;
      const std::optional<Bounded> there = BoundedAt(expression, variable, side, at, from + k * step);
      if (there.has_value() && there->value > best->value) {
        best = there;
        offset = from + k * step;
      }
    }
  }
  Top top{at + offset, *best, 0};
  for (const double d : {-step, step}) {
    const std::optional<Bounded> beside = BoundedAt(expression, variable, side, at, offset + d);
    if (!beside.has_value()) return std::nullopt;
    top.noise = std::fmax(top.noise, std::fabs(beside->value - best->value));
  }
  return top;
}

bool Apart(const Top& a, const Top& b) {
  const long double tolerance =
      kNoiseFactor * std::fmax(a.noise, b.noise) + a.bounded.width + b.bounded.width;
  return std::fabs(a.bounded.value - b.bounded.value) > tolerance;
}

}  // namespace

int CompareValuesAtPoints(const CasNode* g, const CasNode* variable, bool isMin, const CasNode* lower,
                          const CasNode* upper, const CasNode* a, const CasNode* b) {
  const double at[2] = {ApproxRealValue(CasCopyTree(a)), ApproxRealValue(CasCopyTree(b))};
  if (!std::isfinite(at[0]) || !std::isfinite(at[1])) return kCasSignZero;
  const double low = ApproxRealValue(CasCopyTree(lower));
  const double high = ApproxRealValue(CasCopyTree(upper));
  const double side = isMin ? -1 : 1;
  // An exact point (the solver's, or an end) is read exactly where it
  // stands. A decimal one carries thirteen digits and lies that far off
  // its top: the values over that distance would join peaks whose heights
  // differ by less than they fall there (two narrow spikes 1E-12 apart in
  // height), so its own peak is read at its top, found on finer points
  // beside it, not past the ends, which are tops of their own.
  std::optional<Top> tops[2];
  for (int i = 0; i < 2; ++i) {
    const double t = at[i];
    const CasNode* point = i == 0 ? a : b;
    if (CasTreeHasOpcode(point, kOpReal) == 0) {
      const std::optional<Bounded> there =
          BoundedWhere(g, variable, side, [&]() -> CasNode* { return CasCopyTree(point); });
      tops[i] = there.has_value() ? Top{t, *there, 0} : ReadAround(g, variable, side, t, 2 * LastUnit(t));
    } else {
      const double reach = std::fmin(CandidateSpread(t), std::fmin(std::isnan(low) ? HUGE_VAL : t - low,
                                                       std::isnan(high) ? HUGE_VAL : high - t));
      tops[i] = DecimalTop(g, variable, side, t, reach);
    }
    if (!tops[i].has_value()) return kCasSignZero;
  }
  if (!Apart(*tops[0], *tops[1])) return kCasSignZero;
  return (tops[0]->bounded.value > tops[1]->bounded.value) == (side > 0) ? kCasSignPositive : kCasSignNegative;
}

void KeepEqualTops(const CasNode* expression, const CasNode* variable, int mode, int digits, int complexMode,
                   const BcdReal& lower, const BcdReal& upper, BcdReal& x, BcdReal& value,
                   std::vector<BcdReal>& ties) {
  if (ties.size() < 2 || BcdKindOf(x) != BcdKind::Finite) return;
  const double side = mode == 1 ? 1 : -1;
  const double low = BcdKindOf(lower) == BcdKind::Finite ? BcdToDouble(lower) : -HUGE_VAL;
  const double high = BcdKindOf(upper) == BcdKind::Finite ? BcdToDouble(upper) : HUGE_VAL;
  const bool degrees = CasGetAngleMode() == 0;
  std::vector<Top> tops;
  // Ties within a top's reach of an end: the top may lie past what the
  // end lets the search see, so their values bound it from below only.
  std::vector<bool> clipped;
  {
    // Radians, as the search evaluates its waves.
    cas::ModeScope scope(1, complexMode);
    for (const BcdReal& tie : ties) {
      const double at = BcdToDouble(tie);
      // Not past the ends: an end is a top of its own there.
      const double full = TopReach(at, digits, degrees);
      const double reach = std::fmin(full, std::fmin(at - low, high - at));
      clipped.push_back(reach < full);
      const std::optional<Bounded> there = BoundedAt(expression, variable, side, at);
      const std::optional<Top> top = reach > 0 ? BoundedTop(expression, variable, side, at, reach)
                                               : there.has_value() ? Top{at, *there, 0} : std::optional<Top>{};
      // A tie whose top the bounds do not reach keeps the search's verdict
      // on all.
      if (!there.has_value() || !top.has_value()) return;
      tops.push_back(top->bounded.value > there->value ? *top : Top{at, *there, 0});
    }
  }
  std::size_t best = 0;
  // The search's own point among the ties: the one nearest x, which may
  // have been moved onto its top since.
  std::size_t own = 0;
  const double at = BcdToDouble(x);
  for (std::size_t i = 1; i < tops.size(); ++i) {
    if (tops[i].bounded.value > tops[best].bounded.value) best = i;
    if (std::fabs(BcdToDouble(ties[i]) - at) < std::fabs(BcdToDouble(ties[own]) - at)) own = i;
  }
  const Top& top = tops[best];
  std::vector<BcdReal> kept;
  bool ownKept = false;
  for (std::size_t i = 0; i < tops.size(); ++i) {
    if (!clipped[i] && Apart(top, tops[i])) continue;
    kept.push_back(ties[i]);
    ownKept = ownKept || i == own;
  }
  const BcdReal bestPoint = ties[best];
  ties = kept;
  if (ownKept) return;
  // Another top beats the search's point: that top is the answer, its
  // value read as the search reads values.
  x = bestPoint;
  BcdReal v{};
  BcdFromDouble(static_cast<double>(side * top.bounded.value), v);
  value = v;
  TakeSmoothTopAtSearchPoint(expression, variable, mode == 0, digits, lower, upper, value, complexMode, x);
}

}  // namespace cas::extrema
