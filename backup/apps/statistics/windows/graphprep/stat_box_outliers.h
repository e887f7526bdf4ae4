#pragma once
// The outliers of a modified box plot, in memory: the values beyond the
// fences (strictly inside the data's range, so the extremes stay the box
// ends), each distinct value once, kept ascending. No store access.

#include <cstdint>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statwin {

// Inserts v into the ascending list unless an equal value is there; true
// when it was inserted.
bool StatInsertOutlier(std::vector<statcalc::Real>& outliers, const statcalc::Real& v);

struct StatBoxOutlierList {
  std::vector<statcalc::Real> values;  // ascending, low ones first
  int32_t lowCount = 0;
  int32_t highCount = 0;
};

// minX < x <= lowFence counts low, highFence <= x < maxX high. 0, or 1 on
// Break.
uint16_t StatBoxOutliers(const std::vector<statcalc::Real>& x, const statcalc::Real& minX, const statcalc::Real& maxX,
                         const statcalc::Real& lowFence, const statcalc::Real& highFence, StatBoxOutlierList& out);

}  // namespace statwin
