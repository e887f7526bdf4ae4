// The numeric extremum over a finite range that does not settle for a
// local one: a first sampling made denser until each wave of the function
// is seen by many points, then the plain search refined around every
// sampled peak that could still hide the best value, the end points among
// them.

#include <algorithm>
#include <cmath>
#include <vector>

#include "backup/algebra/calculus/extrema/cas_extremum_numeric.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/numeric/num_break.h"
#include "backup/algebra/kernel/numeric/num_complex.h"
#include "backup/algebra/kernel/numeric/num_real_steps.h"
#include "backup/algebra/kernel/numeric/num_solve.h"

namespace cas::extrema::dense {

constexpr int kFirstIntervals = 1000;
// Points per run between two turns of the sampled values: fewer, and a
// narrow peak can fall between two points with a value below a broader one.
constexpr int kPointsPerTurn = 24;
// Peaks refined at most, best sampled first; a search held to its first
// sampling (the windows of an infinite range, coarser than their waves
// anyway) refines fewer.
constexpr std::size_t kMostPeaks = 32;
constexpr std::size_t kMostPeaksCoarse = 8;
constexpr int kOverflow = 15;
constexpr int kDomain = 16;
constexpr int kNotReal = 17;

enum class Sampled { Usable, Unusable, Unusual };

// The value at x as a double; Unusual for anything the plain search treats
// as an answer or an error of its own (undefined, an infinity, a break).
Sampled SampleAt(NumPointFunction& f, double at, double& value) {
  if (NumPollBreak() != 0) return Sampled::Unusual;
  BcdReal x{};
  BcdFromDouble(at, x);
  BcdComplex v{};
  const CasErrorCode code = f.Evaluate(num::Complex(x), v);
  if (code == kOverflow || code == kDomain || code == kNotReal) return Sampled::Unusable;
  if (code != 0) return Sampled::Unusual;
  const BcdKind k = BcdKindOf(v.re);
  if (k == BcdKind::Error) {
    const std::uint16_t c = BcdErrorCode(v.re);
    return c == kOverflow || c == kDomain || c == kNotReal ? Sampled::Unusable : Sampled::Unusual;
  }
  if (k != BcdKind::Finite) return k == BcdKind::PlusInfinity || k == BcdKind::MinusInfinity ? Sampled::Unusable
                                                                                             : Sampled::Unusual;
  if (BcdComplexKind(v) != BcdComplexIsReal) return Sampled::Unusable;
  value = BcdToDouble(v.re);
  return std::isfinite(value) ? Sampled::Usable : Sampled::Unusable;
}

// k * 10^e exactly, so that the refined search's grid keeps round points.
BcdReal Scaled(double k, int e) {
  BcdStatus st = 0;
  if (std::fabs(k) < 2e9) {
    const BcdReal r = num::Mul(num::Real(static_cast<std::int32_t>(k)), num::Pow10(static_cast<std::int16_t>(e)), st);
    if (st == 0) return r;
  }
  BcdReal r{};
  BcdFromDouble(k * std::pow(10.0, e), r);
  return r;
}

}  // namespace cas::extrema::dense

int CasExtremumOverFiniteRange(int mode, NumPointFunction& f, const BcdReal& lower, const BcdReal& upper,
                               const BcdReal& digits, int complexMode, int mostIntervals, BcdReal& x,
                               BcdReal& value) {
  namespace d = cas::extrema::dense;
  const auto plain = [&] { return NumFindExtremum(mode, f, lower, upper, digits, 1, complexMode, x, value); };
  if (BcdKindOf(lower) != BcdKind::Finite || BcdKindOf(upper) != BcdKind::Finite) return plain();
  const double lo = BcdToDouble(lower);
  const double hi = BcdToDouble(upper);
  if (!(lo < hi) || !std::isfinite(hi - lo)) return plain();
  // Maxima are searched as they are, minima as maxima of -f.
  const double side = mode == 1 ? 1 : -1;
  std::vector<double> values;
  std::vector<bool> usable;
  int n = d::kFirstIntervals;
  for (;;) {
    values.assign(n + 1, 0);
    usable.assign(n + 1, false);
    {
      cas::ModeScope scope(1, complexMode);
      for (int i = 0; i <= n; ++i) {
        const double at = i == n ? hi : lo + (hi - lo) * i / n;
        double v = 0;
        const d::Sampled s = d::SampleAt(f, at, v);
        if (s == d::Sampled::Unusual) return plain();
        usable[i] = s == d::Sampled::Usable;
        values[i] = side * v;
      }
    }
    int turns = 0;
    int lastDirection = 0;
    for (int i = 1; i <= n; ++i) {
      if (!usable[i] || !usable[i - 1] || values[i] == values[i - 1]) continue;
      const int direction = values[i] > values[i - 1] ? 1 : -1;
      if (lastDirection != 0 && direction != lastDirection) ++turns;
      lastDirection = direction;
    }
    if (static_cast<long long>(turns + 1) * d::kPointsPerTurn <= n || n >= mostIntervals) break;
    n = std::min(mostIntervals, n * 4);
  }

  // Sampled peaks (the ends count when they beat their one neighbour), and
  // how far the true peak near each may lie above its sampled value: the
  // curvature seen at the peak, taken with a wide margin.
  struct Peak {
    int i;
    double v;
    double slack;
  };
  std::vector<Peak> peaks;
  double best = -HUGE_VAL;
  for (int i = 0; i <= n; ++i) {
    if (!usable[i]) continue;
    const bool leftLower = i == 0 || !usable[i - 1] || values[i - 1] <= values[i];
    const bool rightLower = i == n || !usable[i + 1] || values[i + 1] <= values[i];
    if (!leftLower || !rightLower) continue;
    double curvature = 0;
    for (int j = std::max(1, i - 1); j <= std::min(n - 1, i + 1); ++j)
      if (usable[j - 1] && usable[j] && usable[j + 1])
        curvature = std::max(curvature, std::fabs(values[j - 1] - 2 * values[j] + values[j + 1]));
    peaks.push_back({i, values[i], 4 * curvature + 1e-12 * std::fabs(values[i])});
    best = std::max(best, values[i]);
  }
  if (peaks.empty()) return plain();
  std::erase_if(peaks, [best](const Peak& p) { return p.v + p.slack < best; });
  std::sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.v > b.v; });
  const std::size_t mostPeaks = mostIntervals <= d::kFirstIntervals ? d::kMostPeaksCoarse : d::kMostPeaks;
  if (peaks.size() > mostPeaks) peaks.resize(mostPeaks);

  const double h = (hi - lo) / n;
  const int e = static_cast<int>(std::floor(std::log10(h)));
  const double s = std::pow(10.0, e);
  bool found = false;
  double bestValue = 0;
  for (const Peak& p : peaks) {
    const double left = lo + h * (p.i - 1);
    const double right = lo + h * (p.i + 1);
    const BcdReal a = p.i == 0 || std::floor(left / s) * s <= lo ? lower : d::Scaled(std::floor(left / s), e);
    const BcdReal b = p.i == n || std::ceil(right / s) * s >= hi ? upper : d::Scaled(std::ceil(right / s), e);
    if (!num::Less(a, b)) continue;
    BcdReal px{}, pv{};
    const int status = NumFindExtremum(mode, f, a, b, digits, 1, complexMode, px, pv);
    // Anything but a plain answer (a break, an undefined value, an error)
    // is for the search over the whole range to report as it always has.
    if (status != 0 || BcdKindOf(pv) != BcdKind::Finite) return plain();
    const double v = side * BcdToDouble(pv);
    if (!found || v > bestValue) {
      found = true;
      bestValue = v;
      x = px;
      value = pv;
    }
  }
  return found ? 0 : plain();
}
