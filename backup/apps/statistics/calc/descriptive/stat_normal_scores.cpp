/*
 * Turns a data list into the points of a normal probability plot. StatNormalScores reads and sorts
 * the values, then passes rank after rank through StatPlotPosition and StatNormalScore to fill a
 * score vector parallel to the sorted one. Both output lists are written after the last score has
 * succeeded, so an error or a break during the calculation leaves them untouched.
 */
#include "backup/apps/statistics/calc/descriptive/stat_normal_scores.h"

#include <vector>

#include "backup/apps/statistics/calc/descriptive/stat_order_stats.h"
#include "backup/memstore/system/busy_clock.h"

namespace statcalc {

uint16_t StatPlotPosition(int32_t n, int32_t j, Real& p) {
  p = Real::Int(2 * j - 1) / Real::Int(2 * n);
  if (const uint16_t b = StatPollBreak()) return b;
  return p.ErrorCode();
}

uint16_t StatNormalScore(const Real& p, Real& z) {
  const Real zero = Real::Int(0), one = Real::Int(1);
  if (Less(p, zero) || Greater(p, one)) {
    z = Real::Error(53);
    return 53;
  }
  const Real q = one - p;
  if (Less(q, Real::Of(5e-13))) {
    z = Real::Of(1e99);
    return 0;
  }
  if (Equal(q, one)) {
    z = Real::Of(-1e99);
    return 0;
  }
  if (p.IsError()) return p.ErrorCode();
  if (const uint16_t b = StatPollBreak()) return b;
  static const Real c[11] = {Real::Of(6.936233982e-13), Real::Of(3.657763036e-11), Real::Of(-3.231081277e-9),
                             Real::Of(8.360937017e-8),  Real::Of(-1.04527497e-6),  Real::Of(5.824238515e-6),
                             Real::Of(6.841218299e-6),  Real::Of(-2.250947176e-4), Real::Of(-8.364353589e-4),
                             Real::Of(3.706987906e-2),  Real::Of(1.570796288)};
  // The fit works on w = -ln(4pq), which is the same for p and 1 - p, so the sign is lost and is
  // restored from q at the end. For p = 0.025, 4pq = 0.0975, w is about 2.328 and the root about
  // 1.96, negated because q = 0.975.
  Real t = q * p;
  t = t + t;
  t = t + t;
  const Real w = -Ln(t);
  z = c[0] * w;
  for (int k = 1; k <= 10; ++k) z = (z + c[k]) * w;
  z = Sqrt(z);
  if (GreaterEq(q, Real::Of(0.5))) z = -z;
  return z.ErrorCode();
}

uint16_t StatNormalScores(const StatListRef& data, const StatListRef& copy, const StatListRef& scores) {
  SysBusyClockStart();
  std::vector<Real> values;
  const uint16_t read = StatReadList(data, values);
  if (read == 9 || read == 65) return read == 9 ? 8 : 65;
  if (read != 0) return read;
  if (const uint16_t b = StatSortValues(values)) return b;
  const int32_t n = static_cast<int32_t>(values.size());
  std::vector<Real> z(values.size());
  for (int32_t j = 1; j <= n; ++j) {
    Real p;
    if (const uint16_t e = StatPlotPosition(n, j, p)) return e;
    if (const uint16_t e = StatNormalScore(p, z[static_cast<size_t>(j - 1)])) return e;
  }
  if (const uint16_t e = StatWriteRealList(copy, values)) return e;
  return StatWriteRealList(scores, z);
}

}  // namespace statcalc
