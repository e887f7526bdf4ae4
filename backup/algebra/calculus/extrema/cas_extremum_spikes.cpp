// Spikes narrower than the sampling's step: found by the lift of one sample
// over its neighbours, then zoomed in on.

#include "backup/algebra/calculus/extrema/cas_extremum_spikes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cas::extrema {

namespace {

// A spike's top sample is lifted over the line through its neighbours
// this many times more than the samples three and four steps away, whose
// lift a spike's tail leaves small (it falls as the square of the
// distance); or, where the samples resolve the function's curvature, its
// own curvature outgrows the line through theirs by this many times their
// stray from that line: a smooth function's curvature changes little over
// a step.
constexpr double kStandOut = 8;
// Lifts below this share of the values are their rounding.
constexpr double kRounding = 1e-11;
// Samples per bracket while zooming; each bracket is two of its steps wide.
constexpr int kZoomSamples = 20;
// Zooming stops at this width relative to the position: its last digits.
constexpr double kFinestWidth = 1e-13;

// How far the value at i lies above the line through its neighbours.
double Lift(const std::vector<double>& t, const std::vector<double>& v, std::size_t i) {
  const double share = (t[i] - t[i - 1]) / (t[i + 1] - t[i - 1]);
  return v[i] - (v[i - 1] + share * (v[i + 1] - v[i - 1]));
}

// The lift over the product of the two steps: half the curvature, for a
// smooth function, whatever the uneven steps.
double Curvature(const std::vector<double>& t, const std::vector<double>& v, std::size_t i) {
  return Lift(t, v, i) / ((t[i] - t[i - 1]) * (t[i + 1] - t[i]));
}

}  // namespace

std::vector<int> SpikeSamples(const std::vector<double>& points, const std::vector<double>& values,
                              const std::vector<bool>& usable, bool smooth, std::size_t most) {
  std::vector<std::pair<double, int>> found;
  const std::size_t n = values.size();
  auto usableRun = [&](std::size_t i) { return i >= 1 && i + 1 < n && usable[i - 1] && usable[i] && usable[i + 1]; };
  for (std::size_t i = 4; i + 4 < n; ++i) {
    if (!usableRun(i) || !usableRun(i - 4) || !usableRun(i - 3) || !usableRun(i + 3) || !usableRun(i + 4)) continue;
    const double lift = Lift(points, values, i);
    const double floor = kRounding * std::fmax(std::fabs(values[i]), std::fmax(std::fabs(values[i - 1]), std::fabs(values[i + 1])));
    if (!(lift > floor)) continue;
    double around = 0;
    for (const std::size_t j : {i - 4, i - 3, i + 3, i + 4}) around = std::fmax(around, std::fabs(Lift(points, values, j)));
    bool spike = lift > kStandOut * around;
    if (!spike && smooth) {
      // The curvature the samples around give, drawn straight across i,
      // and how far the samples a step further out stray from that line.
      const double left = Curvature(points, values, i - 3);
      const double right = Curvature(points, values, i + 3);
      const double slope = (right - left) / 6;
      const double change = std::fmax(std::fabs(Curvature(points, values, i - 4) - (left - slope)),
                                       std::fabs(Curvature(points, values, i + 4) - (right + slope)));
      const double excess = Curvature(points, values, i) - 0.5 * (left + right);
      const double noise = floor / ((points[i] - points[i - 1]) * (points[i + 1] - points[i]));
      spike = excess > kStandOut * change + noise;
    }
    if (spike) found.emplace_back(lift, static_cast<int>(i));
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<int> spikes;
  for (std::size_t k = 0; k < found.size() && k < most; ++k) spikes.push_back(found[k].second);
  return spikes;
}

ZoomedSpike ZoomOnSpike(NumPointFunction& f, double side, double a, double b) {
  ZoomedSpike top;
  double centre = 0.5 * (a + b);
  double half = 0.5 * (b - a);
  double values[kZoomSamples + 1] = {};
  bool usable[kZoomSamples + 1] = {};
  for (;;) {
    const double lo = centre - half;
    const double step = 2 * half / kZoomSamples;
    for (int k = 0; k <= kZoomSamples; ++k) {
      double v = 0;
      const Sampled s = SampleAt(f, lo + k * step, v);
      if (s == Sampled::Unusual) return {Sampled::Unusual, lo + k * step, 0, 0};
      usable[k] = s == Sampled::Usable;
      values[k] = side * v;
    }
    // The highest sample when it is an inner one: the top lies inside.
    // Else the most lifted inner sample, or the highest one where no three
    // in a row have values.
    int highest = -1;
    for (int k = 0; k <= kZoomSamples; ++k)
      if (usable[k] && (highest < 0 || values[k] > values[highest])) highest = k;
    int lifted = -1;
    double bestLift = -HUGE_VAL;
    for (int k = 1; k < kZoomSamples; ++k) {
      if (!usable[k - 1] || !usable[k] || !usable[k + 1]) continue;
      const double lift = values[k] - 0.5 * (values[k - 1] + values[k + 1]);
      if (lift > bestLift) {
        bestLift = lift;
        lifted = k;
      }
    }
    const int best = highest > 0 && highest < kZoomSamples ? highest : lifted >= 0 ? lifted : highest;
    if (best < 0) return {Sampled::Unusable, centre, 0, half};
    centre = lo + best * step;
    top = {Sampled::Usable, centre, values[best], step};
    half = step;
    if (half <= kFinestWidth * std::fmax(1.0, std::fabs(centre))) break;
  }
  return top;
}

}  // namespace cas::extrema
