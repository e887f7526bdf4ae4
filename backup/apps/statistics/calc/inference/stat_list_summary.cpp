/*
 * Reads data lists into memory and reduces them to the sums that tests and intervals work from.
 * StatListSummary gives n, mean and sample deviation; the two deviation sums then take the means
 * as arguments and read the lists again, sharing one loop that differs only in the term added per
 * pair.
 */
#include "backup/apps/statistics/calc/inference/stat_list_summary.h"

#include <vector>

#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/descriptive/stat_one_var.h"
#include "backup/memstore/system/busy_clock.h"

namespace statcalc {

uint16_t StatListSummary(const StatListRef& list, const StatListRef* freq, Real& n, Real& mean, Real& sx) {
  SysBusyClockStart();
  std::vector<Real> x, f;
  const uint16_t read = freq != nullptr ? StatReadLists({list, *freq}, {&x, &f}) : StatReadList(list, x);
  if (read != 0) return read;
  OneVarSums sums;
  if (freq != nullptr) {
    // The frequency list as a whole is met first (its own check, then a zero total),
    // and only then each frequency's kind.
    Real total;
    if (StatFreqListSum(f, total)) return total.ErrorCode();
    if (IsZero(total)) return 53;
    for (const Real& fi : f) {
      if (const uint16_t e = StatCheckNonNegInteger(fi)) return e;
    }
    // A return of 1 only signals failure; the error number itself is carried in sums.n.
    if (StatOneVarSumsFreq(x, f, sums) == 1) return sums.n.ErrorCode();
  } else if (StatOneVarSums(x, sums) == 1) {
    return sums.n.ErrorCode();
  }
  // The outputs are written before the remaining checks, so they can be set even when an error is
  // returned.
  n = sums.n;
  mean = sums.mean;
  sx = sums.sigmaN1;
  if (freq != nullptr) {
    if (const uint16_t e = StatCheckPositiveInteger(n)) return e;
  }
  if (n.IsError()) return n.ErrorCode();
  // Only error 4 in the mean or deviation fails the call. Other errors stay inside the values, so
  // callers must check sx before using it.
  if (mean.ErrorCode() == 4 || sx.ErrorCode() == 4) return 4;
  return 0;
}

namespace {

// Σ f·term(dx, dy) over two lists, dx = x - xbar and dy = y - ybar.
template <typename Term>
uint16_t SumOverDeviations(const StatListRef& x, const StatListRef& y, const StatListRef* freq, const Real& xbar,
                           const Real& ybar, Real& out, Term term) {
  std::vector<Real> xs, ys, fs;
  const uint16_t read = freq != nullptr ? StatReadLists({x, y, *freq}, {&xs, &ys, &fs}) : StatReadLists({x, y}, {&xs, &ys});
  if (read != 0) return read;
  Real sum = Real::Int(0);
  for (size_t i = 0; i < xs.size(); ++i) {
    // The frequency multiplies the finished term, so a residual of 2 with frequency 3 adds 3·2² =
    // 12, not (3·2)² = 36.
    Real d = term(xs[i] - xbar, ys[i] - ybar);
    if (freq != nullptr) {
      if (const uint16_t e = StatCheckNonNegInteger(fs[i])) return e;
      d = d * fs[i];
    }
    sum += d;
    if (const uint16_t b = StatPollBreak()) return b;
  }
  // Reached only after the whole loop, so out keeps its old value on a read error, a bad frequency
  // or a break.
  out = sum;
  return out.ErrorCode();
}

}  // namespace

uint16_t StatSumCoDeviation(const StatListRef& x, const StatListRef& y, const StatListRef* freq, const Real& xbar,
                            const Real& ybar, Real& out) {
  return SumOverDeviations(x, y, freq, xbar, ybar, out, [](const Real& dx, const Real& dy) { return dx * dy; });
}

uint16_t StatSumLineResidualSquares(const StatListRef& x, const StatListRef& y, const StatListRef* freq,
                                    const Real& xbar, const Real& ybar, const Real& b, Real& out) {
  // Working from deviations removes the intercept: a line through (xbar, ybar) predicts b·dx for
  // dy.
  return SumOverDeviations(x, y, freq, xbar, ybar, out,
                           [&b](const Real& dx, const Real& dy) { return Square(dy - b * dx); });
}

}  // namespace statcalc
