// The numeric extremum over a finite range that does not settle for a
// local one: a first sampling made denser until each wave of the function
// is seen by several points, every sampled peak that could still hide the
// best value refined by its values alone, and the plain search run around
// the best of the refined peaks.

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "backup/algebra/calculus/extrema/cas_extremum_numeric.h"
#include "backup/algebra/calculus/extrema/cas_extremum_polish.h"
#include "backup/algebra/calculus/extrema/cas_extremum_seeds.h"
#include "backup/algebra/calculus/extrema/cas_extremum_sample.h"
#include "backup/algebra/calculus/extrema/cas_extremum_spikes.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/numeric/num_complex.h"
#include "backup/algebra/kernel/numeric/num_real_steps.h"
#include "backup/algebra/kernel/numeric/num_solve.h"

namespace cas::extrema::dense {

constexpr int kCantSolve = 27;
constexpr int kFirstIntervals = 1000;
// Points per run between two turns of the sampled values. The sampled peak
// may lie below the true one by its curvature's share; the slack below
// covers that, and fewer points would make nearly every peak a candidate.
constexpr int kPointsPerTurn = 8;
// With fewer points per turn than this the turns counted are too few (the
// waves alias), so the next sampling only grows fourfold.
constexpr int kTrustedPointsPerTurn = 2;
// A search held to a coarse first sampling (the windows of an infinite
// range, coarser than their waves anyway) refines this many of its best
// sampled peaks through the plain search and nothing else.
constexpr std::size_t kMostPeaksCoarse = 8;
// Refined peaks this close (relative) to the best are told apart by the
// plain search; closer than that their order is the last digit's noise.
constexpr double kSamePeak = 1e-9;
constexpr std::size_t kMostFinalSearches = 4;
// Values of peaks searched apart this close (relative) are one value to
// the digits shown; tiny values (sin(x)/(x^2 + 10^8)) keep their digits.
constexpr double kSameValue = 1e-10;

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

// Turns of the sampled values, ignoring steps within the last digits'
// noise, which a flat stretch shows at every point.
int CountTurns(const std::vector<double>& values, const std::vector<bool>& usable) {
  double largest = 0;
  for (std::size_t i = 0; i < values.size(); ++i)
    if (usable[i]) largest = std::max(largest, std::fabs(values[i]));
  const double noise = 1e-11 * largest;
  int turns = 0;
  int lastDirection = 0;
  for (std::size_t i = 1; i < values.size(); ++i) {
    if (!usable[i] || !usable[i - 1] || std::fabs(values[i] - values[i - 1]) <= noise) continue;
    const int direction = values[i] > values[i - 1] ? 1 : -1;
    if (lastDirection != 0 && direction != lastDirection) ++turns;
    lastDirection = direction;
  }
  return turns;
}

// The i-th of n + 1 sample points: even steps, each inner point moved by
// up to a quarter step along a low-discrepancy sequence. A sampling whose
// step is a multiple of a wave's period (100 units against cos(pi x))
// would see that wave as a constant and count too few turns.
double SamplePoint(double lo, double hi, int n, int i) {
  if (i == 0) return lo;
  if (i == n) return hi;
  const double golden = 0.6180339887498949;
  const double shift = 0.5 * (golden * i - std::floor(golden * i)) - 0.25;
  return lo + (hi - lo) * (i + shift) / n;
}

struct Peak {
  int i;
  double v;
  double slack;
  // A spike zoomed in on: the final search's bracket around its top
  // (width 0: the sample's neighbours).
  double at = 0;
  double halfWidth = 0;
  // A seed's own point (NaN for other peaks): the top of a pole's peak,
  // whose digits the search's grid would round away.
  double seed = std::nan("");
  // The seed of the same peak that another reading beat (NaN: none).
  double overSeed = std::nan("");
};
// Spikes zoomed in on, the most lifted first.
constexpr std::size_t kMostSpikes = 4;
// Points per run between two turns from which the samples read the
// function's curvature.
constexpr int kSmoothPointsPerTurn = 100;
// Half the width (relative) of the bracket of a spike's final search.
constexpr double kSpikeBracket = 1e-9;
// Seeds zoomed in on, the narrowest first; each costs a zoom.
constexpr std::size_t kMostSeeds = 12;
// A seed's zoom spans this many of its half-widths on either side (the
// peak of a pole c ± iw falls to a 400th of its height there), and at
// least this share of the position: a real root's last digits.
constexpr double kSeedReach = 20;
constexpr double kSeedFloor = 1e-12;
// Values this close (relative) differ only in the decimals' last digits.
constexpr double kSeedSameValue = 1e-12;

// How far inside an undefined end the search starts, relative to the
// range, and how close (relative) a best value that stands for the end
// itself comes to the value there.
constexpr double kInsideEnd = 1e-9;
constexpr double kSameAsEnd = 1e-9;

BcdReal FromDouble(double v) {
  BcdReal r{};
  BcdFromDouble(v, r);
  return r;
}

// The search of a range whose ends both have a value or none at all.
int OverFiniteRange(int mode, NumPointFunction& f, const BcdReal& lower, const BcdReal& upper, const BcdReal& digits,
                    int complexMode, int mostIntervals, BcdReal& x, BcdReal& value, std::vector<BcdReal>* ties,
                    const std::vector<SpikeSeed>* seeds);

// The seeds inside [lo, hi] narrower than the sampling's step, each zoomed
// in on: a peak with its bracket around the top, i its nearest sample.
// Mode scope as for ZoomOnSpike.
std::vector<Peak> ZoomedSeeds(NumPointFunction& f, double side, const std::vector<double>& points,
                              const std::vector<SpikeSeed>* seeds) {
  std::vector<Peak> zoomed;
  if (seeds == nullptr || points.size() < 2) return zoomed;
  const double lo = points.front();
  const double hi = points.back();
  const double step = (hi - lo) / static_cast<double>(points.size() - 1);
  for (const SpikeSeed& seed : *seeds) {
    if (zoomed.size() >= kMostSeeds) break;
    if (!(seed.at >= lo && seed.at <= hi) || seed.halfWidth >= step) continue;
    const double half = std::fmax(seed.halfWidth, kSeedFloor * std::fmax(1.0, std::fabs(seed.at)));
    const double a = std::fmax(lo, seed.at - kSeedReach * half);
    const double b = std::fmin(hi, seed.at + kSeedReach * half);
    if (!(a < b)) continue;
    // A zoom that meets what the plain search would answer of its own is
    // left out: the sampling met nothing of the kind.
    const ZoomedSpike z = ZoomOnSpike(f, side, a, b);
    if (z.sampled != Sampled::Usable) continue;
    const int i = static_cast<int>(std::lower_bound(points.begin(), points.end(), z.at) - points.begin());
    zoomed.push_back({std::min(i, static_cast<int>(points.size()) - 1), z.value, 0, z.at, z.halfWidth, seed.at});
  }
  return zoomed;
}

// The seed's own point instead of the search's when its value is no worse
// to the decimals' last digits: the top of a narrow peak is flat to them
// over many grid steps, and the grid's last equal point is no rounder than
// the pole's. With onlyBetter, only when its value is better.
void TakeSeedPoint(NumPointFunction& f, double side, int complexMode, double seed, BcdReal& x, BcdReal& value,
                   bool onlyBetter = false) {
  const BcdReal at = FromDouble(seed);
  BcdComplex v{};
  cas::ModeScope scope(1, complexMode);
  if (f.Evaluate(num::Complex(at), v) != 0 || BcdComplexKind(v) != BcdComplexIsReal ||
      BcdKindOf(v.re) != BcdKind::Finite)
    return;
  const double found = side * BcdToDouble(value);
  const double there = side * BcdToDouble(v.re);
  if (onlyBetter ? there > found : there >= found - kSeedSameValue * std::fmax(1.0, std::fabs(found))) {
    x = at;
    value = v.re;
  }
}

// One peak per run of refined peaks (in the order of their samples) that
// no sample between falls clearly below: a flat stretch is sampled as
// many peaks, and a spike may be found by its sample and by its seed;
// either would crowd a separate peak as good out of the final searches.
// Two zoomed tops apart are two spikes, which may share a step.
std::vector<Peak> OnePerPeak(std::vector<Peak> peaks, const std::vector<double>& values,
                             const std::vector<bool>& usable, double same) {
  std::sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.i < b.i; });
  std::vector<Peak> kept;
  for (const Peak& p : peaks) {
    if (!kept.empty()) {
      Peak& last = kept.back();
      const double floor = std::fmin(last.v, p.v) - same;
      bool apart = last.halfWidth > 0 && p.halfWidth > 0 &&
                   std::fabs(last.at - p.at) > kSpikeBracket * std::fmax(1.0, std::fabs(p.at));
      for (int j = last.i + 1; j < p.i && !apart; ++j) apart = !usable[j] || values[j] < floor;
      if (!apart) {
        // One peak found twice: a seed's point that lost to the other
        // reading stays at hand.
        const double seed = std::isnan(p.seed) ? last.seed : p.seed;
        if (p.v > last.v) last = p;
        if (std::isnan(last.seed)) last.overSeed = seed;
        continue;
      }
    }
    kept.push_back(p);
  }
  return kept;
}

}  // namespace cas::extrema::dense

int CasExtremumOverFiniteRange(int mode, NumPointFunction& f, const BcdReal& lower, const BcdReal& upper,
                               const BcdReal& digits, int complexMode, int mostIntervals, BcdReal& x,
                               BcdReal& value, std::vector<BcdReal>* ties,
                               const std::vector<cas::extrema::SpikeSeed>* seeds) {
  namespace d = cas::extrema::dense;
  if (ties != nullptr) ties->clear();
  if (BcdKindOf(lower) != BcdKind::Finite || BcdKindOf(upper) != BcdKind::Finite)
    return NumFindExtremum(mode, f, lower, upper, digits, 1, complexMode, x, value);
  const double lo = BcdToDouble(lower);
  const double hi = BcdToDouble(upper);
  if (!(lo < hi) || !std::isfinite(hi - lo))
    return NumFindExtremum(mode, f, lower, upper, digits, 1, complexMode, x, value);
  // An end where the value is undefined (0 for x^x) is no point of the
  // function: the search runs from just inside it, and a best found there
  // is the limit toward that end, which is not attained.
  bool undefinedEnds[2] = {};
  {
    cas::ModeScope scope(1, complexMode);
    undefinedEnds[0] = cas::extrema::UndefinedAt(f, lo);
    undefinedEnds[1] = cas::extrema::UndefinedAt(f, hi);
  }
  if (!undefinedEnds[0] && !undefinedEnds[1])
    return d::OverFiniteRange(mode, f, lower, upper, digits, complexMode, mostIntervals, x, value, ties, seeds);
  const double inside = d::kInsideEnd * (hi - lo);
  const double from = undefinedEnds[0] ? lo + inside : lo;
  const double to = undefinedEnds[1] ? hi - inside : hi;
  const int status = d::OverFiniteRange(mode, f, undefinedEnds[0] ? d::FromDouble(from) : lower,
                                        undefinedEnds[1] ? d::FromDouble(to) : upper, digits, complexMode,
                                        mostIntervals, x, value, ties, seeds);
  if (status != 0 || BcdKindOf(value) != BcdKind::Finite) return status;
  // A best no better than the value just inside an undefined end is that
  // end's limit, approached but not attained.
  const double side = mode == 1 ? 1 : -1;
  const double best = side * BcdToDouble(value);
  const double margin = d::kSameAsEnd * std::fmax(1.0, std::fabs(best));
  cas::ModeScope scope(1, complexMode);
  for (int end = 0; end < 2; ++end) {
    double v = 0;
    if (undefinedEnds[end] && cas::extrema::SampleAt(f, end == 0 ? from : to, v) == cas::extrema::Sampled::Usable &&
        side * v >= best - margin) {
      if (ties != nullptr) ties->clear();
      return d::kCantSolve;
    }
  }
  return 0;
}

namespace cas::extrema::dense {

int OverFiniteRange(int mode, NumPointFunction& f, const BcdReal& lower, const BcdReal& upper, const BcdReal& digits,
                    int complexMode, int mostIntervals, BcdReal& x, BcdReal& value, std::vector<BcdReal>* ties,
                    const std::vector<SpikeSeed>* seeds) {
  namespace d = cas::extrema::dense;
  using cas::extrema::Sampled;
  const auto plain = [&] {
    const int status = NumFindExtremum(mode, f, lower, upper, digits, 1, complexMode, x, value);
    return status == 0 ? cas::extrema::PolishValue(mode, f, lower, upper, digits, complexMode, x, value) : status;
  };
  const double lo = BcdToDouble(lower);
  const double hi = BcdToDouble(upper);
  // A search of a range of its own must see every wave; a coarse window
  // takes what its sampling shows.
  const bool exhaustive = mostIntervals > d::kFirstIntervals;
  // Maxima are searched as they are, minima as maxima of -f.
  const double side = mode == 1 ? 1 : -1;
  std::vector<double> points;
  std::vector<double> values;
  std::vector<bool> usable;
  int n = d::kFirstIntervals;
  for (;;) {
    points.assign(n + 1, 0);
    values.assign(n + 1, 0);
    usable.assign(n + 1, false);
    {
      cas::ModeScope scope(1, complexMode);
      for (int i = 0; i <= n; ++i) {
        const double at = d::SamplePoint(lo, hi, n, i);
        points[i] = at;
        double v = 0;
        const Sampled s = cas::extrema::SampleAt(f, at, v);
        if (s == Sampled::Unusual) return plain();
        usable[i] = s == Sampled::Usable;
        values[i] = side * v;
      }
    }
    const long long needed = (static_cast<long long>(d::CountTurns(values, usable)) + 1) * d::kPointsPerTurn;
    if (needed <= n) break;
    // Waves closer than the largest sampling allows: its best peak would
    // be one of many, not the highest, so there is no answer.
    if (n >= mostIntervals) {
      if (exhaustive) return d::kCantSolve;
      break;
    }
    const bool trusted = needed / d::kPointsPerTurn * d::kTrustedPointsPerTurn <= n;
    if (exhaustive && trusted && needed > mostIntervals) return d::kCantSolve;
    const long long next = trusted ? needed + needed / 8 : 4LL * n;
    n = static_cast<int>(std::min<long long>(mostIntervals, std::max<long long>(next, 2LL * n)));
  }

  // Sampled peaks (the ends count when they beat their one neighbour), and
  // how far the true peak near each may lie above its sampled value: it
  // lies within a step of the sample, so by at most half the second
  // difference there; twice the largest nearby is the margin.
  std::vector<d::Peak> peaks;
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
    peaks.push_back({i, values[i], 2 * curvature + 1e-12 * std::fabs(values[i])});
    best = std::max(best, values[i]);
  }
  if (peaks.empty()) return plain();
  std::erase_if(peaks, [best](const d::Peak& p) { return p.v + p.slack < best; });

  std::vector<d::Peak> finals;
  if (!exhaustive) {
    std::sort(peaks.begin(), peaks.end(), [](const d::Peak& a, const d::Peak& b) { return a.v > b.v; });
    if (peaks.size() > d::kMostPeaksCoarse) peaks.resize(d::kMostPeaksCoarse);
    finals = peaks;
    cas::ModeScope scope(1, complexMode);
    for (const d::Peak& p : d::ZoomedSeeds(f, side, points, seeds)) finals.push_back(p);
  } else {
    // Every candidate refined by its values, the most promising first; a
    // candidate whose sampled value with its slack cannot reach the best
    // refined value ends the walk, as do all after it.
    std::sort(peaks.begin(), peaks.end(), [](const d::Peak& a, const d::Peak& b) { return a.v + a.slack > b.v + b.slack; });
    std::vector<d::Peak> refined;
    double bestRefined = -HUGE_VAL;
    {
      cas::ModeScope scope(1, complexMode);
      for (const d::Peak& p : peaks) {
        if (p.v + p.slack < bestRefined) break;
        const double a = points[std::max(0, p.i - 1)];
        const double b = points[std::min(n, p.i + 1)];
        const double at = points[p.i];
        const cas::extrema::RefinedPeak r = cas::extrema::RefinePeak(f, side, a, b, at, p.v);
        if (r.sampled == Sampled::Unusual) return plain();
        refined.push_back({p.i, r.value, 0});
        bestRefined = std::max(bestRefined, r.value);
      }
      // A spike between two samples, which lifts one of them without
      // making it a sampled peak, is a candidate too.
      const bool smooth = (static_cast<long long>(d::CountTurns(values, usable)) + 1) * d::kSmoothPointsPerTurn <= n;
      for (const int i : cas::extrema::SpikeSamples(points, values, usable, smooth, d::kMostSpikes)) {
        const cas::extrema::ZoomedSpike z = cas::extrema::ZoomOnSpike(f, side, points[i - 1], points[i + 1]);
        if (z.sampled == Sampled::Unusual) return plain();
        if (z.sampled != Sampled::Usable || !(z.value > bestRefined)) continue;
        refined.push_back({i, z.value, 0, z.at, z.halfWidth});
        bestRefined = z.value;
      }
      for (const d::Peak& p : d::ZoomedSeeds(f, side, points, seeds)) {
        refined.push_back(p);
        bestRefined = std::max(bestRefined, p.v);
      }
    }
    const double same = d::kSamePeak * std::fmax(1.0, std::fabs(bestRefined));
    std::erase_if(refined, [&](const d::Peak& p) { return p.v < bestRefined - same; });
    refined = d::OnePerPeak(std::move(refined), values, usable, same);
    std::sort(refined.begin(), refined.end(), [](const d::Peak& a, const d::Peak& b) { return a.v > b.v; });
    if (refined.size() > d::kMostFinalSearches) refined.resize(d::kMostFinalSearches);
    finals = refined;
  }

  const int e = static_cast<int>(std::floor(std::log10((hi - lo) / n)));
  const double s = std::pow(10.0, e);
  bool found = false;
  double bestValue = 0;
  std::vector<std::pair<double, BcdReal>> searched;
  for (const d::Peak& p : finals) {
    const double left = p.i == 0 ? lo : points[p.i - 1];
    const double right = p.i == n ? hi : points[p.i + 1];
    BcdReal a = p.i == 0 || std::floor(left / s) * s <= lo ? lower : d::Scaled(std::floor(left / s), e);
    BcdReal b = p.i == n || std::ceil(right / s) * s >= hi ? upper : d::Scaled(std::ceil(right / s), e);
    if (p.halfWidth > 0) {
      // Around a spike's top only, on a grid of some hundred steps to the
      // last digits the engine's decimals keep: a wider grid steps over it.
      const double half = std::fmax(10 * p.halfWidth, d::kSpikeBracket * std::fmax(1.0, std::fabs(p.at)));
      a = d::FromDouble(std::fmax(lo, p.at - half));
      b = d::FromDouble(std::fmin(hi, p.at + half));
    }
    if (!num::Less(a, b)) continue;
    BcdReal px{}, pv{};
    const int status = NumFindExtremum(mode, f, a, b, digits, 1, complexMode, px, pv);
    const bool seeded = !std::isnan(p.seed);
    // Anything but a plain answer (a break, an undefined value, an error)
    // is for the search over the whole range to report as it always has;
    // a seed the sampling did not meet is only left out.
    if (status != 0 || BcdKindOf(pv) != BcdKind::Finite) {
      if (seeded) continue;
      return plain();
    }
    // A pole the way searched leaves no extremum, whatever the other peaks.
    if (cas::extrema::PolishValue(mode, f, a, b, digits, complexMode, px, pv) != 0) {
      if (seeded) continue;
      x = px;
      value = pv;
      return cas::extrema::kUnbounded;
    }
    if (seeded) d::TakeSeedPoint(f, side, complexMode, p.seed, px, pv);
    // A search that fell short of the seed's own top (its grid met the
    // pole's peak a hair off, in a decimal's last places) takes the seed.
    else if (!std::isnan(p.overSeed)) d::TakeSeedPoint(f, side, complexMode, p.overSeed, px, pv, true);

    const double v = side * BcdToDouble(pv);
    searched.emplace_back(v, px);
    if (!found || v > bestValue) {
      found = true;
      bestValue = v;
      x = px;
      value = pv;
    }
  }
  if (!found) return plain();
  // Peaks searched apart whose values agree to the digits shown are each a
  // point where the extremum is taken.
  if (ties != nullptr) {
    const double same = d::kSameValue * std::fabs(bestValue);
    for (const std::pair<double, BcdReal>& peak : searched) {
      const double at = BcdToDouble(peak.second);
      if (bestValue - peak.first <= same &&
          std::none_of(ties->begin(), ties->end(), [at](const BcdReal& t) { return BcdToDouble(t) == at; }))
        ties->push_back(peak.second);
    }
  }
  return 0;
}

}  // namespace cas::extrema::dense
