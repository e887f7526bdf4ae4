#pragma once
// Histogram arithmetic of the statistics graphs, in memory: the automatic
// bin width and the bins themselves. Bin i runs from L = the previous right
// edge (the start for i = 1) to R = start + i·step, and counts the weights
// of every x with L <= x < R; the bins stop with the first one whose left
// edge reaches the upper limit. No store access.

#include <cstdint>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statwin {

constexpr int kStatMaxHistogramBins = 155;

// (maximum - floorMinimum) / 9 rounded up to four significant digits; 1
// when that is zero.
statcalc::Real StatGraphHistogramStep(const statcalc::Real& floorMinimum, const statcalc::Real& maximum);

struct StatHistogramBins {
  std::vector<statcalc::Real> leftEdges;
  std::vector<statcalc::Real> counts;
};

// x with its weights (empty weights: 1 each). 0; 8 for no data; 9 when the
// weights are not as many as the values; 51 past 155 bins or a step that
// is not above zero; 1 on Break. Each value is visited once (the values are
// sorted first), which counts exactly as testing every value per bin.
uint16_t StatHistogramCount(const std::vector<statcalc::Real>& x, const std::vector<statcalc::Real>& weights,
                            const statcalc::Real& start, const statcalc::Real& step, const statcalc::Real& upper,
                            StatHistogramBins& bins);

}  // namespace statwin
