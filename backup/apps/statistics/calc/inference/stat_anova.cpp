// One-way analysis of variance.
#include <vector>

#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/distributions/stat_distributions.h"
#include "backup/apps/statistics/calc/inference/stat_tests.h"

namespace statcalc {

uint16_t StatOneWayAnova(int16_t, OneWayAnovaRecord& r) {
  std::vector<Real> a, y;
  if (const uint16_t e = StatReadLists({r.factor, r.data}, {&a, &y})) return e;
  const size_t n = y.size();
  if (n == 1) return 53;
  std::vector<Real> labels, sums, counts;
  std::vector<size_t> levelOf(n);
  Real grand = Real::Int(0);
  for (size_t j = 0; j < n; ++j) {
    size_t level = 0;
    while (level < labels.size() && !Equal(labels[level], a[j])) ++level;
    // Levels are numbered in order of first appearance, so factors 2, 1, 2 give labels {2, 1} and
    // levelOf {0, 1, 0}. The three level vectors grow together and share that index.
    if (level == labels.size()) {
      labels.push_back(a[j]);
      sums.push_back(Real::Int(0));
      counts.push_back(Real::Int(0));
    }
    levelOf[j] = level;
    sums[level] += y[j];
    counts[level] += Real::Int(1);
    grand += y[j];
    if (sums[level].IsError()) return sums[level].ErrorCode();
    if (grand.IsError()) return grand.ErrorCode();
    if (const uint16_t b = StatPollBreak()) return b;
  }
  const Real nReal = Real::Int(static_cast<int32_t>(n));
  const Real mean = grand / nReal;
  // From here on sums holds the level means, which both sums of squares below rely on.
  for (size_t k = 0; k < labels.size(); ++k) sums[k] = sums[k] / counts[k];
  Real ssErr = Real::Int(0);
  for (size_t j = 0; j < n; ++j) ssErr += Square(sums[levelOf[j]] - y[j]);
  const int32_t k = static_cast<int32_t>(labels.size());
  r.dfErr = Real::Int(static_cast<int32_t>(n) - k);
  // With as many levels as observations nothing is left to estimate the error from, so this must
  // return before msErr divides by dfErr.
  if (LessEq(r.dfErr, Real::Int(0))) return 53;
  r.dfA = Real::Int(k - 1);
  Real ssA = Real::Int(0);
  for (size_t level = 0; level < labels.size(); ++level) ssA += counts[level] * Square(sums[level] - mean);
  r.ssA = ssA;
  r.ssErr = ssErr;
  r.msA = r.ssA / r.dfA;
  r.msErr = r.ssErr / r.dfErr;
  const Real limit = StatConstHuge();
  // Equal level means give F = 0 and p = 1 without calling StatFCD, unless the error is zero too
  // and the ratio has no value.
  if (IsZero(r.msA)) {
    if (IsZero(r.msErr)) return 53;
    r.f = Real::Int(0);
    r.p = Real::Int(1);
  } else if (Less(r.msErr, Real::Int(1)) && Greater(r.msA, r.msErr * limit)) {
    r.f = limit;
    r.p = Real::Int(0);
  } else {
    r.f = r.msA / r.msErr;
    if (r.f.IsError()) return r.f.ErrorCode();
    FCDRecord f{r.f, limit, r.dfA, r.dfErr, {}};
    if (const uint16_t e = StatFCD(f)) return e;
    r.p = f.result;
  }
  for (Real* v : {&r.dfA, &r.ssA, &r.msA, &r.f, &r.p, &r.dfErr, &r.ssErr, &r.msErr}) {
    if (const uint16_t e = CheckValue(*v)) return e;
  }
  StatFlushTiny(r.p);
  const Real zero = Real::Int(0);
  if (Less(r.p, zero) || Greater(r.p, Real::Int(1)) || Less(r.ssA, zero) || Less(r.msA, zero) ||
      Less(r.ssErr, zero) || Less(r.msErr, zero)) {
    return 53;
  }
  return 0;
}

}  // namespace statcalc
