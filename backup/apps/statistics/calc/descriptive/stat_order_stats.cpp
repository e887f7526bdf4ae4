/*
 * Finds quartiles, medians and modes by position in sorted order. Unweighted calls go through
 * Plain, which sorts a copy and indexes it directly; weighted ones go through Compact, which
 * validates the weights and drops zero ones, and then walk the cumulative weight instead of
 * expanding the list. The weighted third quartile is the first quartile's walk over values sorted
 * descending. Quartile and median failures become an error value in out, while StatListMode
 * returns the error number itself.
 */
#include "backup/apps/statistics/calc/descriptive/stat_order_stats.h"

#include <algorithm>
#include <numeric>

#include "backup/apps/statistics/calc/descriptive/stat_work_lists.h"
#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"

namespace statcalc {

uint16_t StatSortValues(std::vector<Real>& values) { return StatHeapSortValues(values); }

namespace {

// (a + b) / 2 with the result checks; 1 when it is an error value.
int Average(const Real& a, const Real& b, Real& out) {
  out = (a + b) / Real::Int(2);
  StatCheckResult(out);
  CheckError(out);
  return out.IsError() ? 1 : 0;
}

// Passes a single element on with the same 0 or 1 answer as Average, so callers can return either
// one directly.
int Pick(const Real& value, Real& out) {
  out = value;
  return out.IsError() ? 1 : 0;
}

// Which order statistic: first quartile, median or third quartile.
enum class Which { kQ1, kMedian, kQ3 };

// The list is taken by value because the sort reorders it in place and the caller's vector must
// keep its order.
int Plain(std::vector<Real> e, Which which, Real& out) {
  if (e.empty()) {
    out = Real::Error(9);
    return 1;
  }
  if (const uint16_t b = StatPollBreak()) {
    out = Real::Error(b);
    return 1;
  }
  if (const uint16_t b = StatSortValues(e)) {
    out = Real::Error(b);
    return 1;
  }
  const size_t n = e.size();
  switch (which) {
    case Which::kQ1: {
      if (n <= 3) return Pick(e[0], out);
      // The lower half has n / 2 values. With n = 7 it has 3 and its middle is e[1]; with n = 8 it
      // has 4 and the result is the average of e[1] and e[2].
      const size_t f = n / 4;
      if (n % 4 >= 2) return Pick(e[f], out);
      return Average(e[f - 1], e[f], out);
    }
    case Which::kMedian:
      if (n % 2 == 1) return Pick(e[n / 2], out);
      return Average(e[n / 2 - 1], e[n / 2], out);
    case Which::kQ3: {
      if (n <= 3) return Pick(e[n - 1], out);
      // k counts past the lower half, the middle value of an odd count, and half of the upper
      // half. With n = 7, k = 3 + 1 + 1 = 5 and e[5] is the middle of e[4] to e[6]; with n = 8, k
      // = 4 + 0 + 2 = 6 and e[5] and e[6] are averaged.
      const size_t k = n / 2 + n % 2 + n / 4;
      if (n % 4 >= 2) return Pick(e[k], out);
      return Average(e[k - 1], e[k], out);
    }
  }
  return 1;
}

struct Pair {
  Real x;
  uint32_t w;
};

// The pairs of non-zero whole frequency, sorted by value; 0 or an error.
uint16_t Compact(const std::vector<Real>& x, const std::vector<Real>& f, bool descending, std::vector<Pair>& pairs,
                 uint32_t* total) {
  std::vector<uint32_t> weights;
  // The weights are indexed by the positions of x, so f must be at least as long as x.
  if (const uint16_t e = StatCheckFrequencies(f, weights, total)) return e;
  pairs.clear();
  for (size_t i = 0; i < x.size(); ++i) {
    if (weights[i] != 0) pairs.push_back({x[i], weights[i]});
    if (const uint16_t b = StatPollBreak()) return b;
  }
  // Callers read the first or last pair without a test of their own, so success must mean at least
  // one pair.
  if (pairs.empty()) return 9;
  std::stable_sort(pairs.begin(), pairs.end(), [descending](const Pair& a, const Pair& b) {
    return descending ? Greater(a.x, b.x) : Less(a.x, b.x);
  });
  return 0;
}

// Q1 of ascending pairs, or Q3 of descending ones: counts from the start.
int QuartileFreq(const std::vector<Real>& x, const std::vector<Real>& f, bool descending, Real& out) {
  std::vector<Pair> pairs;
  uint32_t total = 0;
  if (const uint16_t e = Compact(x, f, descending, pairs, &total)) {
    out = Real::Error(e);
    return 1;
  }
  if (total == 1) return Pick(pairs[0].x, out);
  // h is the number of values in one half, with the middle one left out for an odd total: 3 for a
  // total of 7, 4 for a total of 8.
  const uint32_t h = total % 2 == 1 ? (total - 1) / 2 : total / 2;
  uint64_t cum = 0;
  if (h % 2 == 0) {
    const uint64_t target = h / 2;
    for (size_t k = 0; k < pairs.size(); ++k) {
      cum += pairs[k].w;
      // The half splits exactly at the end of this pair, so its median lies between this value and
      // the next. Weights 2, 3, 3 give h = 4 and target 2, which averages the first two values;
      // weights 1, 4, 3 pass the target inside the second pair and pick its value.
      if (target == cum) return Average(pairs[k].x, pairs[std::min(k + 1, pairs.size() - 1)].x, out);
      if (target < cum) return Pick(pairs[k].x, out);
    }
  } else {
    const uint64_t target = (h + 1) / 2;
    for (size_t k = 0; k < pairs.size(); ++k) {
      cum += pairs[k].w;
      if (target <= cum) return Pick(pairs[k].x, out);
    }
  }
  return Pick(pairs.back().x, out);
}

}  // namespace

// Weights come out parallel to f. The total is stored on success alone, so callers must not use it
// after an error.
uint16_t StatCheckFrequencies(const std::vector<Real>& f, std::vector<uint32_t>& weights, uint32_t* total) {
  weights.assign(f.size(), 0);
  uint64_t sum = 0;
  static const Real kMax = Real::Int(65535);
  for (size_t i = 0; i < f.size(); ++i) {
    if (const uint16_t e = RequireFinite(f[i])) return e;
    if (const uint16_t e = StatCheckNonNegInteger(f[i])) return e;
    // The upper bound is tested before the conversion, which keeps the value well within the range
    // of an int32_t.
    if (Greater(f[i], kMax)) return 53;
    int32_t w = 0;
    BcdToInt32(f[i].v, w);
    weights[i] = static_cast<uint32_t>(w);
    sum += weights[i];
  }
  *total = static_cast<uint32_t>(sum);
  return 0;
}

int StatListQuartile1(const std::vector<Real>& x, Real& out) { return Plain(x, Which::kQ1, out); }
int StatListMedian(const std::vector<Real>& x, Real& out) { return Plain(x, Which::kMedian, out); }
int StatListQuartile3(const std::vector<Real>& x, Real& out) { return Plain(x, Which::kQ3, out); }

int StatListQuartile1Freq(const std::vector<Real>& x, const std::vector<Real>& f, Real& out) {
  return QuartileFreq(x, f, false, out);
}

int StatListQuartile3Freq(const std::vector<Real>& x, const std::vector<Real>& f, Real& out) {
  return QuartileFreq(x, f, true, out);
}

int StatListMedianFreq(const std::vector<Real>& x, const std::vector<Real>& f, Real& out) {
  std::vector<Pair> pairs;
  uint32_t total = 0;
  if (const uint16_t e = Compact(x, f, false, pairs, &total)) {
    out = Real::Error(e);
    return 1;
  }
  // h starts at half the total and loses the weight of each pair passed. Weights 1, 3 start at 2,
  // go to 1 and then to -2, so the median is the second value.
  int64_t h = total / 2;
  size_t k = 0;
  for (; k < pairs.size(); ++k) {
    h -= pairs[k].w;
    if (h < 1) break;
  }
  if (k >= pairs.size()) k = pairs.size() - 1;
  const size_t next = std::min(k + 1, pairs.size() - 1);
  // Exactly half of the values end with pair k. Weights 2, 2 therefore average both values, while
  // weights 2, 1, 2 (total 5, h = 2) have their third value, the middle one, in the next pair.
  if (h == 0) {
    if (total % 2 == 0) return Average(pairs[k].x, pairs[next].x, out);
    return Pick(pairs[next].x, out);
  }
  return Pick(pairs[k].x, out);
}

// x must not be empty, because the search for the largest total starts from the first one.
uint16_t StatListMode(const std::vector<Real>& x, const std::vector<Real>* f, std::vector<Real>& modes,
                      Real& modeCount, Real& modeFrequency) {
  const size_t n = x.size();
  std::vector<Real> freq(n, Real::Int(1));
  if (f != nullptr) {
    if (f->size() != n) return 9;
    Real sum = Real::Int(0);
    bool anyNonZero = false;
    for (size_t i = 0; i < n; ++i) {
      freq[i] = (*f)[i];
      if (!IsZero(freq[i])) anyNonZero = true;
      sum += freq[i];
      if (const uint16_t b = StatPollBreak()) return b;
    }
    // This test must precede the zero-sum test: weights that are all zero also sum to zero but
    // answer 9, while 2 and -2 answer 53.
    if (!anyNonZero) return 9;
    if (IsZero(sum)) return 53;
  }
  // Sorting positions instead of values keeps each frequency tied to its element. For 3, 1, 3, 2,
  // 1 the order is 1, 4, 3, 0, 2, the merged totals are 2, 1, 2 for the values 1, 2, 3, and the
  // modes are 1 and 3.
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&x](size_t a, size_t b) { return Less(x[a], x[b]); });
  // Merge runs of equal values into (value, total frequency).
  std::vector<Real> values;
  std::vector<Real> totals;
  for (size_t i : order) {
    if (!values.empty() && Equal(values.back(), x[i])) {
      totals.back() += freq[i];
      if (totals.back().IsError()) return totals.back().ErrorCode();
    } else {
      values.push_back(x[i]);
      totals.push_back(freq[i]);
    }
    if (const uint16_t b = StatPollBreak()) return b;
  }
  Real best = totals[0];
  for (const Real& t : totals) {
    if (Greater(t, best)) best = t;
  }
  modes.clear();
  for (size_t i = 0; i < values.size(); ++i) {
    if (Equal(totals[i], best)) modes.push_back(values[i]);
  }
  // The result check comes after the modes are matched, so the matching uses the totals exactly as
  // summed.
  StatCheckResult(best);
  modeFrequency = best;
  modeCount = Real::Int(static_cast<int32_t>(modes.size()));
  return 0;
}

}  // namespace statcalc
