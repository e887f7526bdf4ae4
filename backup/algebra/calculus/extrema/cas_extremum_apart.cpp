// One point per separate peak among those where the extremum is taken.

#include "backup/algebra/calculus/extrema/cas_extremum_apart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "backup/algebra/calculus/extrema/cas_extremum_sample.h"
#include "backup/algebra/calculus/shared/cas_numeric_stored.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"

namespace cas::extrema {
namespace {

// Values between two points read on this many inner steps.
constexpr int kBetweenSteps = 48;
// A value between two points this far (relative) behind both is a valley
// that parts them; less is their values' noise.
constexpr double kClearlyBehind = 1e-9;

}  // namespace

std::vector<double> SeparatePeaks(const CasNode* expression, const CasNode* variable, bool isMin, double x,
                                  const std::vector<double>& points) {
  if (points.size() < 2) return points;
  const double side = isMin ? -1 : 1;
  std::vector<double> kept;
  cas::ModeScope scope(1, CasComplexAllowed() != 0 ? 2 : 1);
  CasRunOnStoredExpr(expression, variable, [&](NumStoredExprPoint& f) {
    // side * f, or -inf where there is no real value.
    auto at = [&](double t) {
      double v = 0;
      return SampleAt(f, t, v) == Sampled::Usable ? side * v : -HUGE_VAL;
    };
    auto apart = [&](double p, double q, double vp, double vq) {
      // A point without a value of its own is not told with another.
      if (!std::isfinite(vp) || !std::isfinite(vq)) return true;
      const double lowest = std::fmin(vp, vq);
      double scale = std::fmax(std::fabs(vp), std::fabs(vq));
      double valley = HUGE_VAL;
      for (int k = 1; k < kBetweenSteps; ++k) {
        const double v = at(p + (q - p) * k / kBetweenSteps);
        valley = std::fmin(valley, v);
        if (std::isfinite(v)) scale = std::fmax(scale, std::fabs(v));
      }
      return valley < lowest - kClearlyBehind * scale;
    };
    // Each run of points no valley parts, with side * f at each.
    std::vector<std::pair<double, double>> run;
    auto close = [&] {
      auto best = std::max_element(run.begin(), run.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
      const auto own = std::find_if(run.begin(), run.end(), [x](const auto& a) { return a.first == x; });
      // The search's own point stands for its peak unless another is
      // clearly better: its digits are those shown.
      const bool keepOwn = own != run.end() && !(best->second - own->second >
                                                 kClearlyBehind * std::fmax(std::fabs(best->second), std::fabs(own->second)));
      kept.push_back(keepOwn ? own->first : best->first);
      run.clear();
    };
    for (const double p : points) {
      const double v = at(p);
      if (!run.empty() && apart(run.back().first, p, run.back().second, v)) close();
      run.emplace_back(p, v);
    }
    close();
    return 0;
  });
  return kept.empty() ? points : kept;
}

}  // namespace cas::extrema
