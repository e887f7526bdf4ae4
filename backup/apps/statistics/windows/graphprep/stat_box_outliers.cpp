/*
 * Collects the outliers of a modified box plot in one pass over the data, testing each value
 * against the low side first and the high side second, and counting it when StatInsertOutlier
 * accepts it.
 */
#include "backup/apps/statistics/windows/graphprep/stat_box_outliers.h"

#include <algorithm>

#include "backup/apps/statistics/calc/record/stat_lists.h"

namespace statwin {

using statcalc::Real;

bool StatInsertOutlier(std::vector<Real>& outliers, const Real& v) {
  auto at = std::lower_bound(outliers.begin(), outliers.end(), v,
                             [](const Real& a, const Real& b) { return statcalc::Less(a, b); });
  if (at != outliers.end() && statcalc::Equal(*at, v)) return false;
  outliers.insert(at, v);
  return true;
}

uint16_t StatBoxOutliers(const std::vector<Real>& x, const Real& minX, const Real& maxX, const Real& lowFence,
                         const Real& highFence, StatBoxOutlierList& out) {
  out = StatBoxOutlierList{};
  for (const Real& v : x) {
    if (statcalc::Less(minX, v) && statcalc::LessEq(v, lowFence)) {
      // With minX 1, lowFence 3 and data 1, 2, 2, the 1 is skipped and the second 2 refused, so
      // lowCount is 1.
      if (StatInsertOutlier(out.values, v)) ++out.lowCount;
    } else if (statcalc::LessEq(highFence, v) && statcalc::Less(v, maxX)) {
      if (StatInsertOutlier(out.values, v)) ++out.highCount;
    }
    if (const uint16_t b = statcalc::StatPollBreak()) return b;
  }
  return 0;
}

}  // namespace statwin
