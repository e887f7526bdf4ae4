#pragma once
// The normal probability plot: the data sorted ascending and, rank by
// rank, the standard normal score of the plotting position (2j − 1)/(2n),
// from a fixed polynomial approximation of the normal quantile.

#include <cstdint>

#include "backup/apps/statistics/calc/record/stat_lists.h"

namespace statcalc {

// Writes the sorted copy and the scores (both replaced). 0, or the list
// errors (65, 16, 8, 4) or the break code.
uint16_t StatNormalScores(const StatListRef& data, const StatListRef& copy, const StatListRef& scores);
// p = (2j − 1)/(2n).
uint16_t StatPlotPosition(int32_t n, int32_t j, Real& p);
// The standard normal quantile of p (0..1, else 53); ±1E+99 at the ends.
uint16_t StatNormalScore(const Real& p, Real& z);

}  // namespace statcalc
