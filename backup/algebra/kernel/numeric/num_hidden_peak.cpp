#include "backup/algebra/kernel/numeric/num_hidden_peak.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Local tops searched at most, the sharpest first: a smooth wave has many,
// each barely above its neighbours.
constexpr std::size_t kMostTops = 16;
// A top less than this many times the lower of the samples beside it is a
// smooth one: beside a peak's foot, falling as 1/d^2 or faster, the sample
// across the top stands at least half again as far from it (nine times
// lower where the spacing is even).
constexpr double kSharpest = 2;
// Golden sections at most, and the count after which a top that has not
// doubled is taken for a smooth one.
constexpr int kMostSteps = 90;
constexpr int kLookSteps = 12;
// How far above its sample a top must stand to have been missed.
constexpr double kMissedRatio = 16;
// Below this share of |t| two points are one for the 15 digits of a node.
constexpr double kResolution = 1e-14;

struct Top {
  std::size_t index;
  double sharpness;
};

struct Best {
  double at;
  double height;
};

// The top of |f| between lo and hi, starting from the sample's own best;
// *smooth where it never rose far above it.
std::uint16_t GoldenTop(double lo, double hi, const NumHeightAt& heightAt, Best& best, bool* smooth) {
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  const double sampled = best.height;
  *smooth = false;
  double c = hi - ratio * (hi - lo);
  double d = lo + ratio * (hi - lo);
  double fc = 0, fd = 0;
  if (const std::uint16_t s = heightAt(c, fc)) return s;
  if (const std::uint16_t s = heightAt(d, fd)) return s;
  for (int step = 0; step < kMostSteps; ++step) {
    if (fc < 0 || fd < 0) {
      *smooth = true;
      return 0;
    }
    for (const Best candidate : {Best{c, fc}, Best{d, fd}})
      if (candidate.height > best.height) best = candidate;
    if (step == kLookSteps && best.height < 2 * sampled) {
      *smooth = true;
      return 0;
    }
    if (hi - lo <= kResolution * std::max(std::fabs(lo), std::fabs(hi))) break;
    if (fc > fd) {
      hi = d;
      d = c;
      fd = fc;
      c = hi - ratio * (hi - lo);
      if (const std::uint16_t s = heightAt(c, fc)) return s;
    } else {
      lo = c;
      c = d;
      fc = fd;
      d = lo + ratio * (hi - lo);
      if (const std::uint16_t s = heightAt(d, fd)) return s;
    }
  }
  return 0;
}

// How far from the top, towards limit, |f| stays at half its height or
// more: steps doubling from the 15 digits' own spacing. 0 where the first
// step already falls below half: no top the digits resolve, but a
// singularity (1/|t|^(9/10) at 0) whose values grow up to the last digit.
std::uint16_t HalfWidth(const Best& top, double limit, const NumHeightAt& heightAt, double* width) {
  const double span = std::fabs(limit - top.at);
  const double direction = limit > top.at ? 1 : -1;
  if (!(span > 0)) {
    *width = 0;
    return 0;
  }
  const double first = kResolution * std::max(std::fabs(top.at), span);
  double d = first;
  for (; d < span; d *= 2) {
    double h = 0;
    if (const std::uint16_t s = heightAt(top.at + direction * d, h)) return s;
    if (h >= 0 && h < top.height / 2) break;
  }
  if (d == first) {
    *width = 0;
    return 0;
  }
  *width = std::min(d, span);
  return 0;
}

}  // namespace

std::uint16_t NumHiddenPeak(const std::vector<NumSample>& samples, double allowed, const NumHeightAt& heightAt,
                            double* peak, double* width, bool* found) {
  *found = false;
  std::vector<Top> tops;
  for (std::size_t i = 1; i + 1 < samples.size(); ++i) {
    const double h = samples[i].height;
    const double lower = std::min(samples[i - 1].height, samples[i + 1].height);
    if (!(h > samples[i - 1].height && h >= samples[i + 1].height && h > 0)) continue;
    const double sharpness = lower > 0 ? h / lower : HUGE_VAL;
    if (sharpness >= kSharpest) tops.push_back(Top{i, sharpness});
  }
  std::sort(tops.begin(), tops.end(), [](const Top& x, const Top& y) { return x.sharpness > y.sharpness; });
  if (tops.size() > kMostTops) tops.resize(kMostTops);
  for (const Top& top : tops) {
    const double lo = samples[top.index - 1].at;
    const double hi = samples[top.index + 1].at;
    Best best{samples[top.index].at, samples[top.index].height};
    bool smooth = false;
    if (const std::uint16_t s = GoldenTop(lo, hi, heightAt, best, &smooth)) return s;
    if (smooth || !(best.height > kMissedRatio * samples[top.index].height)) continue;
    if (!(best.at > lo && best.at < hi)) continue;
    // A narrow top of little area (an integrable singularity's, 1/|t|^(1/2))
    // changes nothing the tolerance sees.
    double left = 0, right = 0;
    if (const std::uint16_t s = HalfWidth(best, lo, heightAt, &left)) return s;
    if (const std::uint16_t s = HalfWidth(best, hi, heightAt, &right)) return s;
    if (left == 0 || right == 0 || !(best.height * (left + right) > allowed)) continue;
    *peak = best.at;
    *width = std::max(left, right);
    *found = true;
    return 0;
  }
  return 0;
}
