// The numeric fallback of fMin and fMax: the expression handed to the
// numeric extremum search as a stored expression.

#include <cmath>
#include <optional>
#include <vector>

#include "backup/algebra/calculus/extrema/cas_extremum.h"
#include "backup/algebra/calculus/extrema/cas_extremum_apart.h"
#include "backup/algebra/calculus/extrema/cas_extremum_kinks.h"
#include "backup/algebra/calculus/extrema/cas_extremum_numeric.h"
#include "backup/algebra/calculus/extrema/cas_extremum_slope.h"
#include "backup/algebra/calculus/extrema/cas_extremum_ties.h"
#include "backup/algebra/calculus/extrema/cas_extremum_waves.h"
#include "backup/algebra/calculus/shared/cas_numeric_bounds.h"
#include "backup/algebra/calculus/shared/cas_numeric_stored.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/numeric/num_complex.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numeric/num_real_steps.h"
#include "backup/algebra/kernel/numeric/num_solve.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

namespace {

// The most points an answer lists where the value is taken: as many as
// the members of a periodic family written out over a range (end - start
// below 101).
constexpr std::size_t kMostListedPoints = 101;

}  // namespace

namespace {

CasNode* NumericOnlyExpression(const CasNode* expression) {
  CasNode* list = CasNewNode(kOpList, 0);
  return CasAppendOperand(list, CasCopyTree(expression));
}

}  // namespace

namespace cas::extrema::windows {

constexpr int kCantSolve = 27;
// Windows of half-width 10^1 .. 10^kWidestWindow.
constexpr int kWidestWindow = 7;
// A best value must hold in the two widest windows: a term that keeps
// growing improves in each.
constexpr int kSteadyWindows = 2;
// Values this close (relative) are one extremum found twice: the refined
// point of each window carries its own last-digit noise.
constexpr double kSameValue = 1e-7;
// A kink's value this close (relative) to the search's is the value its
// peaks share to the digits shown.
constexpr double kSameAsPeaks = 1e-10;
// The sampling of a window: no denser than the first, as the wide windows
// stay coarser than their waves whatever their sampling (the steady-best
// rule allows for that), and the narrow ones are dense enough with it.
constexpr int kMostWindowIntervals = 1000;
// The most samples of a finite range: its waves, eight samples per turn,
// must fit (about 70,000 waves of sin(sqrt(5) x) over 100,000 units do).
constexpr int kMostRangeIntervals = 2000000;

bool IsInfinite(const BcdReal& bound) {
  const BcdKind k = BcdKindOf(bound);
  return k == BcdKind::PlusInfinity || k == BcdKind::MinusInfinity;
}

double Margin(double best) { return kSameValue * std::fmax(1.0, std::fabs(best)); }

// a clearly better than b for the search's side.
bool ClearlyBetter(bool maximum, double a, double b) {
  return maximum ? a > b + Margin(b) : a < b - Margin(b);
}

// Whether a best value beats the bound that the expression comes close to
// far out. Relative to the larger of the two alone, as both may be tiny
// (sin(x)/(x^2 + 10^8) against 0).
bool BeatsFarBound(bool maximum, double best, double bound) {
  const double margin = kSameValue * std::fmax(std::fabs(best), std::fabs(bound));
  return maximum ? best > bound + margin : best < bound - margin;
}

// Values past the real range are dropped by the search as unusable, so a
// term that overflows far out (e^x sin(x)) leaves a huge finite value just
// short of the overflow as its best; such a best stands for nothing.
constexpr double kHugeValue = 1e100;
constexpr CasErrorCode kOverflowCode = static_cast<CasErrorCode>(15);

class OverflowWatch final : public NumPointFunction {
 public:
  explicit OverflowWatch(NumPointFunction& f) : f_(f) {}
  CasErrorCode Evaluate(const BcdComplex& x, BcdComplex& value) override {
    const CasErrorCode code = f_.Evaluate(x, value);
    if (code == kOverflowCode || BcdErrorCode(value.re) == kOverflowCode) overflowed = true;
    return code;
  }
  bool overflowed = false;

 private:
  NumPointFunction& f_;
};

BcdReal FromDouble(double d) {
  BcdReal r{};
  BcdFromDouble(d, r);
  return r;
}

// Whether the best point found reaches the bound of a quasi-periodic sum:
// only then is it a maximum that is attained (cos(x) + cos(sqrt(2) x) at 0);
// a value short of the bound is beaten farther out. The point is refined
// to nine places first, so that the test does not read the search's own
// last-place error as a shortfall.
bool ReachesBound(int mode, NumPointFunction& f, const BcdReal& at, int complexMode, double bound) {
  const double x0 = BcdToDouble(at);
  const double delta = 1e-3 * std::fmax(1.0, std::fabs(x0));
  BcdReal px{}, pv{};
  if (NumFindExtremum(mode, f, FromDouble(x0 - delta), FromDouble(x0 + delta), num::Real(9), 1, complexMode, px, pv) != 0 ||
      BcdKindOf(pv) != BcdKind::Finite)
    return false;
  // A value past the bound is no better: it carries the rounding of waves
  // evaluated far out.
  return std::fabs(bound - BcdToDouble(pv)) <= 1e-10 * std::fmax(1.0, std::fabs(bound));
}

// Whether the part of the range near 0 holds the point where a
// quasi-periodic sum reaches its bound (x and value set): the sum reaches
// it at most once, waves that turn together at 0 do so there, and windows
// grown from a finite end far from 0 are too coarse to see it.
bool ReachesBoundNearZero(int mode, NumPointFunction& f, const BcdReal& lower, const BcdReal& upper,
                          const BcdReal& digits, int complexMode, double bound, BcdReal& x, BcdReal& value) {
  constexpr double kNear = 10;
  const bool lowerFinite = BcdKindOf(lower) == BcdKind::Finite;
  const bool upperFinite = BcdKindOf(upper) == BcdKind::Finite;
  const double a = lowerFinite ? std::fmax(BcdToDouble(lower), -kNear) : -kNear;
  const double b = upperFinite ? std::fmin(BcdToDouble(upper), kNear) : kNear;
  if (!(a < b)) return false;
  BcdReal nx{}, nv{};
  if (CasExtremumOverFiniteRange(mode, f, FromDouble(a), FromDouble(b), digits, complexMode, kMostRangeIntervals, nx,
                                 nv) != 0 ||
      BcdKindOf(nv) != BcdKind::Finite || !ReachesBound(mode, f, nx, complexMode, bound))
    return false;
  x = nx;
  value = nv;
  return true;
}

// Error 16 (Domain), which the search gives for a range narrower than its
// steps can split (1 to 1 + 10^-13).
constexpr int kDomainCode = 16;
constexpr double kNarrowestSearched = 1e-11;

bool NarrowerThanSteps(const BcdReal& lower, const BcdReal& upper) {
  const double a = BcdToDouble(lower);
  const double b = BcdToDouble(upper);
  return b - a <= kNarrowestSearched * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
}

// The better of the two ends of such a range (the lower one on a tie), as
// the search's contract gives it; status 27 when neither has a real value.
int BetterEnd(int mode, NumPointFunction& f, const BcdReal& lower, const BcdReal& upper, int complexMode,
              BcdReal& x, BcdReal& value) {
  cas::ModeScope scope(1, complexMode);
  bool any = false;
  for (const BcdReal* end : {&lower, &upper}) {
    BcdComplex v{};
    if (f.Evaluate(num::Complex(*end), v) != 0 || BcdComplexKind(v) != BcdComplexIsReal ||
        BcdKindOf(v.re) != BcdKind::Finite)
      continue;
    const double there = BcdToDouble(v.re);
    if (any && !(mode == 1 ? there > BcdToDouble(value) : there < BcdToDouble(value))) continue;
    any = true;
    x = *end;
    value = v.re;
  }
  return any ? 0 : kCantSolve;
}

}  // namespace cas::extrema::windows

int CasExtremumOverInfiniteRange(int mode, NumPointFunction& f, const BcdReal& lower, const BcdReal& upper,
                                 const BcdReal& digits, int complexMode, BcdReal& x, BcdReal& value,
                                 std::vector<BcdReal>* ties, const std::vector<cas::extrema::SpikeSeed>* seeds) {
  if (ties != nullptr) ties->clear();
  namespace w = cas::extrema::windows;
  const bool maximum = mode == 1;
  // The value at each infinite end: the infinity searched for is the
  // answer; a finite value is what the best must beat, since the function
  // comes arbitrarily close to it far out.
  std::optional<double> endValues[2];
  w::OverflowWatch watched(f);
  {
    cas::ModeScope scope(1, complexMode);
    int side = 0;
    for (const BcdReal* bound : {&lower, &upper}) {
      const int at = side++;
      if (!w::IsInfinite(*bound)) continue;
      BcdComplex v{};
      if (f.Evaluate(num::Complex(*bound), v) != 0 || BcdComplexKind(v) != BcdComplexIsReal) continue;
      const BcdKind k = BcdKindOf(v.re);
      if ((k == BcdKind::PlusInfinity && maximum) || (k == BcdKind::MinusInfinity && !maximum)) {
        x = *bound;
        value = v.re;
        return 0;
      }
      if (k == BcdKind::Finite) endValues[at] = BcdToDouble(v.re);
    }
  }

  const bool lowerInfinite = w::IsInfinite(lower);
  const bool upperInfinite = w::IsInfinite(upper);
  const double lo = lowerInfinite ? 0 : BcdToDouble(lower);
  const double hi = upperInfinite ? 0 : BcdToDouble(upper);
  auto window = [&](int k, double* a, double* b) {
    const double width = std::pow(10.0, k);
    *a = lowerInfinite ? (upperInfinite ? -width : hi - width) : lo;
    *b = upperInfinite ? (lowerInfinite ? width : lo + width) : hi;
  };
  // A seed counts where the narrowest window that holds it would step
  // over its peak; a wider peak that window sees, and the wider windows
  // would only read it again with fewer digits.
  std::vector<cas::extrema::SpikeSeed> narrow;
  if (seeds != nullptr)
    for (const cas::extrema::SpikeSeed& seed : *seeds)
      for (int k = 1; k <= w::kWidestWindow; ++k) {
        double a = 0, b = 0;
        window(k, &a, &b);
        if (!(a <= seed.at && seed.at <= b)) continue;
        if (seed.halfWidth < (b - a) / w::kMostWindowIntervals) narrow.push_back(seed);
        break;
      }
  double windowValues[w::kWidestWindow + 1] = {};
  bool found[w::kWidestWindow + 1] = {};
  bool any = false;
  double best = 0;
  BcdReal bestX{}, bestValue{};
  std::vector<BcdReal> bestTies;
  for (int k = 1; k <= w::kWidestWindow; ++k) {
    double a = 0, b = 0;
    window(k, &a, &b);
    BcdReal wx{}, wv{};
    std::vector<BcdReal> windowTies;
    const int status = CasExtremumOverFiniteRange(mode, watched, w::FromDouble(a), w::FromDouble(b), digits, complexMode,
                                                  w::kMostWindowIntervals, wx, wv, &windowTies, &narrow);
    if (status == w::kCantSolve) continue;
    // A break, an evaluation error, an undefined value or the infinity
    // searched for at a point inside ends the search as it would any
    // single search.
    if (status != 0 || BcdKindOf(wv) != BcdKind::Finite) {
      x = wx;
      value = wv;
      return status;
    }
    const double v = BcdToDouble(wv);
    found[k] = true;
    windowValues[k] = v;
    if (!any || (maximum ? v > best : v < best)) {
      any = true;
      best = v;
      bestX = wx;
      bestValue = wv;
      bestTies = windowTies;
    }
  }
  if (!any) return w::kCantSolve;
  int first = 0;
  for (int k = 1; k <= w::kWidestWindow && first == 0; ++k)
    if (found[k] && !w::ClearlyBetter(maximum, best, windowValues[k])) first = k;
  if (first > w::kWidestWindow - w::kSteadyWindows) return w::kCantSolve;
  if (watched.overflowed && std::fabs(best) >= w::kHugeValue) return w::kCantSolve;
  for (const std::optional<double>& end : endValues)
    if (end.has_value() && !w::ClearlyBetter(maximum, best, *end)) return w::kCantSolve;
  x = bestX;
  value = bestValue;
  if (ties != nullptr) *ties = bestTies;
  return 0;
}

CasNode* CasExtremumNumeric(const CasNode* expression, const CasNode* variable, const CasNode* lo, const CasNode* hi,
                            int digits, int isMin) {
  const bool otherNames = CasHoldsOtherNames(expression, variable);
  BcdReal lower{};
  BcdReal upper{};
  if (otherNames || !CasNumericBound(lo, &lower) || !CasNumericBound(hi, &upper)) return NumericOnlyExpression(expression);
  CasNode* precision = CasApproximate(CasNewIntegerFromInt(digits));
  const BcdReal places = precision->u.real;
  CasFreeTree(precision);

  BcdReal x{};
  BcdReal value{};
  const bool infinite = BcdKindOf(lower) != BcdKind::Finite || BcdKindOf(upper) != BcdKind::Finite;
  const int complexMode = CasComplexAllowed() != 0 ? 2 : 1;
  const int mode = isMin != 0 ? 0 : 1;
  // Over an infinite range an answer stands only where the extremum is
  // attained: waves without a common period reach their bound at most
  // once, and an expression that fades into waves far out comes arbitrarily
  // close to their bound there without reaching it. An expression that
  // repeats takes every value within one period, which is all it needs,
  // and is searched near 0, where its waves keep their digits.
  const std::optional<double> period = cas::extrema::CommonPeriod(expression, variable);
  bool quasi = false;
  std::optional<double> quasiBound;
  bool farUnknown = false;
  std::optional<double> farBound;
  // Waves that peak together far out (cos(x - 3000) + cos(sqrt(2) (x -
  // 3000))) are searched as waves that peak together at 0, where the
  // windows see them, and the point is moved back.
  double shift = 0;
  CasNode* turned = nullptr;
  BcdReal searchLower = lower;
  BcdReal searchUpper = upper;
  if (infinite && !period.has_value()) turned = CasWavesTurnedAboutZero(expression, variable, &shift);
  if (turned != nullptr) {
    namespace w = cas::extrema::windows;
    if (BcdKindOf(lower) == BcdKind::Finite) searchLower = w::FromDouble(BcdToDouble(lower) - shift);
    if (BcdKindOf(upper) == BcdKind::Finite) searchUpper = w::FromDouble(BcdToDouble(upper) - shift);
  }
  const CasNode* searched = turned != nullptr ? turned : expression;
  if (infinite && !period.has_value()) {
    quasi = cas::extrema::WavesShareNoPeriod(searched, variable);
    if (quasi) quasiBound = CasWaveBound(searched, variable, mode, complexMode);
    int direction = -1;
    for (const BcdReal* bound : {&lower, &upper}) {
      const int toward = direction;
      direction = 1;
      if (BcdKindOf(*bound) == BcdKind::Finite) continue;
      CasNode* far = CasFarOutForm(searched, variable, toward);
      if (far == nullptr) continue;
      const std::optional<double> b = CasWaveBound(far, variable, mode, complexMode);
      CasFreeTree(far);
      if (!b.has_value()) farUnknown = true;
      else if (!farBound.has_value() || (mode == 1 ? *b > *farBound : *b < *farBound)) farBound = b;
    }
  }
  // Poles close to the real line: peaks that no sampling sees.
  const std::vector<cas::extrema::SpikeSeed> seeds =
      period.has_value() ? std::vector<cas::extrema::SpikeSeed>{} : cas::extrema::SpikeSeeds(searched, variable);
  std::vector<BcdReal> ties;
  // A finite range narrower than the search's steps has no inside to
  // scan: the better end answers where the search reports Domain.
  auto orBetterEnd = [&](NumStoredExprPoint& point, int found) {
    namespace w = cas::extrema::windows;
    const bool domain =
        found == w::kDomainCode || (BcdKindOf(x) == BcdKind::Error && BcdErrorCode(x) == w::kDomainCode);
    if (infinite || !domain || !w::NarrowerThanSteps(lower, upper)) return found;
    ties.clear();
    return w::BetterEnd(mode, point, lower, upper, complexMode, x, value);
  };
  const int status = CasRunOnStoredExpr(searched, variable, [&](NumStoredExprPoint& point) {
    if (period.has_value())
      return orBetterEnd(point, CasExtremumOverPeriod(mode, point, lower, upper, *period, places, complexMode,
                                                      cas::extrema::windows::kMostRangeIntervals, x, value, &ties));
    if (infinite && quasiBound.has_value() &&
        cas::extrema::windows::ReachesBoundNearZero(mode, point, searchLower, searchUpper, places, complexMode,
                                                    *quasiBound, x, value))
      return 0;
    if (infinite) {
      const int found =
          CasExtremumOverInfiniteRange(mode, point, searchLower, searchUpper, places, complexMode, x, value, &ties,
                                       &seeds);
      if (found != 0) return found;
      if (quasi)
        return quasiBound.has_value() && cas::extrema::windows::ReachesBound(mode, point, x, complexMode, *quasiBound)
                   ? 0
                   : cas::extrema::windows::kCantSolve;
      if (farUnknown) return cas::extrema::windows::kCantSolve;
      if (farBound.has_value() && !cas::extrema::windows::BeatsFarBound(mode == 1, BcdToDouble(value), *farBound))
        return cas::extrema::windows::kCantSolve;
      return 0;
    }
    return orBetterEnd(point, CasExtremumOverFiniteRange(mode, point, lower, upper, places, complexMode,
                                                         cas::extrema::windows::kMostRangeIntervals, x, value,
                                                         &ties, &seeds));
  });
  CasFreeTree(turned);
  if (status == 0 && shift != 0 && BcdKindOf(x) == BcdKind::Finite)
    x = cas::extrema::windows::FromDouble(BcdToDouble(x) + shift);
  if (BcdKindOf(x) == BcdKind::Error) return CasNewErrorNode(static_cast<CasErrorCode>(BcdErrorCode(x)));
  CasFreeTree(CasProtectName(variable));
  switch (status) {
    case 0: {
      // A search that ends on a point where the value is undefined has found no
      // extremum; it is not reported as one.
      if (BcdKindOf(value) == BcdKind::Undefined) return NumericOnlyExpression(expression);
      const double searchValue = BcdToDouble(value);
      const bool kink =
          cas::extrema::TakeKinkAtSearchPoint(expression, variable, isMin != 0, digits, lower, upper, x, value);
      if (!kink)
        cas::extrema::TakeSmoothTopAtSearchPoint(expression, variable, isMin != 0, digits, lower, upper, value,
                                                 complexMode, x);
      // A kink that only matches the peaks' common value (the bottom of a
      // flat stretch beside an isolated minimum as low) leaves them equal.
      const double kinkValue = BcdToDouble(value);
      const bool kinkBeatsPeaks =
          kink && std::fabs(kinkValue - searchValue) >
                      cas::extrema::windows::kSameAsPeaks * std::fmax(std::fabs(searchValue), std::fabs(kinkValue));
      // Every other point where the value is taken too: the other peaks
      // the search found equal, each kink that takes it. Not for waves,
      // whose equal points over an infinite range are a family no list
      // holds.
      std::vector<double> others;
      if ((!period.has_value() || !infinite) && !quasi && shift == 0) {
        // A kink taken beats the peaks' common value.
        std::vector<double> equal;
        // The search calls values equal to ten digits; its peaks are told
        // apart at their tops, to the values' own rounding.
        if (!kink)
          cas::extrema::KeepEqualTops(expression, variable, mode, digits, complexMode, lower, upper, x, value, ties);
        if (!kinkBeatsPeaks)
          for (const BcdReal& at : ties) equal.push_back(BcdToDouble(at));
        if (period.has_value()) {
          // The search's point and each other peak it found as good, moved
          // over the range; a kink's zero is exact, the peaks are not. The
          // search's point before it moved to a kink is that kink.
          const double at = BcdToDouble(x);
          std::vector<CasPeriodBase> bases{{at, kink}};
          const double step = std::pow(10.0, -digits) * std::fmax(1.0, std::fabs(at));
          // A peak as good as a kink's zero is most likely another kink:
          // it is taken to its zero when one lies within its last step.
          const double slack = (isMin != 0 ? 1 : -1) * 1e-9 * std::fmax(1.0, std::fabs(BcdToDouble(value)));
          for (const double tie : equal) {
            if (std::fabs(tie - at) <= 2 * step) continue;
            BcdReal tieX = cas::extrema::windows::FromDouble(tie);
            BcdReal tieValue = cas::extrema::windows::FromDouble(BcdToDouble(value) + slack);
            const bool onKink = cas::extrema::TakeKinkAtSearchPoint(expression, variable, isMin != 0, digits, lower,
                                                                    upper, tieX, tieValue);
            bases.push_back({onKink ? BcdToDouble(tieX) : tie, onKink});
          }
          equal = CasPeriodTranslatesAttaining(expression, variable, mode, *period, lo, hi, BcdToDouble(lower),
                                               BcdToDouble(upper), bases, digits, BcdToDouble(value), complexMode);
        }
        others = cas::extrema::KinkPointsAttaining(expression, variable, isMin != 0, lower, upper, x, value, equal);
        // One peak may stand twice (the search's point and its refined
        // translate): the peaks are counted, not the points.
        others = cas::extrema::SeparatePeaks(expression, variable, isMin != 0, BcdToDouble(x), others);
        // More points than a list of the family's members holds (a periodic
        // kink over a long range) are not listed: the search's point alone
        // is the answer, as before the points were gathered.
        if (others.size() > kMostListedPoints) others.clear();
      }
      CasErrorCode code = kCasOk;
      CasNode* best = CasNodeFromBcd(value, &code);
      if (best == nullptr) return CasNewErrorNode(code);
      CasNode* list = CasNewNode(kOpList, 0);
      CasAppendOperand(list, CasNewBinary(kOpEqual, CasExtremumValueName(isMin), best));
      // The search's point keeps its own digits.
      std::vector<BcdReal> points;
      if (others.empty()) points.push_back(x);
      for (const double at : others)
        points.push_back(at == BcdToDouble(x) ? x : cas::extrema::windows::FromDouble(at));
      for (const BcdReal& at : points) {
        CasNode* where = CasNodeFromBcd(at, &code);
        if (where == nullptr) {
          CasFreeTree(list);
          return CasNewErrorNode(code);
        }
        CasAppendOperand(list, CasNewBinary(kOpEqual, CasCopyTree(variable), where));
      }
      return list;
    }
    case 1: return CasNewErrorNode(kCasErrBreak);
    case 3: case 14: case 18: case 27: case 29: return NumericOnlyExpression(expression);
    case 17: return CasNewErrorNode(kCasErrNonReal);
    default: return CasNewErrorNode(static_cast<CasErrorCode>(status));
  }
}
