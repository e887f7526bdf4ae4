/*
 * Computes the automatic bin width of a histogram and counts weighted values into bins. The
 * counting walks a sorted index of the values once, with one cursor that moves on from bin to bin.
 */
#include "backup/apps/statistics/windows/graphprep/stat_histogram.h"

#include <algorithm>
#include <numeric>

#include "backup/apps/statistics/calc/record/stat_lists.h"

namespace statwin {

using statcalc::Real;

Real StatGraphHistogramStep(const Real& floorMinimum, const Real& maximum) {
  Real step = (maximum - floorMinimum) / Real::Int(9);
  // Rounding up keeps nine steps from falling short of the maximum: 0 to 100 gives 11.111..., then
  // 11.12, and nine steps reach 100.08.
  BcdRoundUpSignificant(step.v, 4);
  if (statcalc::IsZero(step)) return Real::Int(1);
  return step;
}

uint16_t StatHistogramCount(const std::vector<Real>& x, const std::vector<Real>& weights, const Real& start,
                            const Real& step, const Real& upper, StatHistogramBins& bins) {
  bins = StatHistogramBins{};
  if (x.empty()) return 8;
  if (!weights.empty() && weights.size() != x.size()) return 9;
  if (!start.IsFinite() || !step.IsFinite() || !statcalc::Greater(step, Real::Int(0))) return 51;
  std::vector<size_t> order(x.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Sorts indexes, not values, so that each weight is still found beside its x.
  std::stable_sort(order.begin(), order.end(), [&x](size_t a, size_t b) { return statcalc::Less(x[a], x[b]); });
  size_t next = 0;
  Real left = start;
  // Values below the start belong to no bin.
  while (next < order.size() && statcalc::Less(x[order[next]], left)) ++next;
  for (int i = 1;; ++i) {
    if (i > kStatMaxHistogramBins) return 51;
    // Multiplied from the start each time, so rounding errors do not add up over the bins.
    const Real right = start + Real::Int(i) * step;
    Real count = Real::Int(0);
    while (next < order.size() && statcalc::Less(x[order[next]], right)) {
      count += weights.empty() ? Real::Int(1) : weights[order[next]];
      ++next;
      if (const uint16_t b = statcalc::StatPollBreak()) return b;
    }
    bins.leftEdges.push_back(left);
    bins.counts.push_back(count);
    // Tested after the bin is stored, so a maximum lying on an edge is still counted: start 0,
    // step 2, upper 5 gives left edges 0, 2, 4 and 6.
    if (statcalc::GreaterEq(left, upper)) return 0;
    left = right;
  }
}

}  // namespace statwin
