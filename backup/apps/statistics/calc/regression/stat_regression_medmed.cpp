// The median-median line: points sorted by x, split into three groups
// (runs of equal x never split, frequencies counting each point that many
// times), the median x and y of each group as summary points, the slope
// from the outer ones and the intercept from all three.
#include <algorithm>
#include <cstring>
#include <numeric>

#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/descriptive/stat_order_stats.h"
#include "backup/apps/statistics/calc/regression/stat_regression.h"

namespace statcalc {

namespace {

// Two x values are the same point when their digits and exponent agree.
bool Same(const Real& a, const Real& b) {
  // Bytes 8 and 9 take no part in the comparison, so two values that differ only there count as
  // one point.
  return std::memcmp(a.v.bytes, b.v.bytes, 8) == 0 && a.v.bytes[10] == b.v.bytes[10] && a.v.bytes[11] == b.v.bytes[11];
}

// First index before k whose value differs from v[k] (-1 when none; with
// mayReachStart false that is 53), adding the counts of the equal ones.
uint16_t RunStart(const Values& v, const std::vector<uint32_t>* w, long k, bool mayReachStart, long& index,
                  uint64_t* accumulator) {
  // The scan starts beside k, so the count of k itself is not in accumulator; callers seed it with
  // whatever share of point k belongs there.
  long i = k - 1;
  while (i >= 0 && Same(v[static_cast<size_t>(i)], v[static_cast<size_t>(k)])) {
    if (w != nullptr && accumulator != nullptr) *accumulator += (*w)[static_cast<size_t>(i)];
    --i;
  }
  // On this return index keeps its old value, though accumulator has already grown.
  if (i < 0 && !mayReachStart) return 53;
  index = i;
  return 0;
}

// First index after k whose value differs (the count when none; with
// mayReachEnd false that is 53).
uint16_t RunEnd(const Values& v, const std::vector<uint32_t>* w, long k, bool mayReachEnd, long& index,
                uint64_t* accumulator) {
  const long n = static_cast<long>(v.size());
  long i = k + 1;
  while (i < n && Same(v[static_cast<size_t>(i)], v[static_cast<size_t>(k)])) {
    if (w != nullptr && accumulator != nullptr) *accumulator += (*w)[static_cast<size_t>(i)];
    ++i;
  }
  if (i >= n && !mayReachEnd) return 53;
  index = i;
  return 0;
}

// Halves the sum, so two middle values give the usual even-count median.
Real Mean(const Real& a, const Real& b) {
  Real m = (a + b) * Real::Of(0.5);
  CheckError(m);
  return m;
}

// Median of the sorted, non-empty half-open range [from, to). For 0 to 5, h is 1 and v[2] is
// returned; for 0 to 4, v[1] and v[2] are averaged. With a single element at index 0, h wraps
// below zero, and h + 1 wraps back to 0.
Real MedianOfRange(const Values& v, size_t from, size_t to) {
  const size_t h = from + (to - from) / 2 - 1;
  if ((to - from) % 2 == 1) return v[h + 1];
  return Mean(v[h], v[h + 1]);
}

// Median of the sorted range as if each v[i] were written out w[i] times, found by taking counts
// off half the total. The range must not be empty.
Real WeightedMedian(const Values& v, const std::vector<uint32_t>& w, size_t from, size_t to) {
  uint64_t c = 0;
  for (size_t i = from; i < to; ++i) c += w[i];
  int64_t d = static_cast<int64_t>(c / 2);
  size_t i = from;
  d -= w[i];
  while (d > 0 && i + 1 < to) {
    ++i;
    d -= w[i];
  }
  // Zero means the lower half ends exactly with point i. Counts 2, 2 leave the median between both
  // points, so they are averaged; counts 2, 1, 2 have total 5 and half 2, so the third copy is the
  // next point. A negative d, as with counts 1, 3, means the middle falls inside point i.
  if (d == 0) return c % 2 == 0 ? Mean(v[i], v[std::min(i + 1, to - 1)]) : v[std::min(i + 1, to - 1)];
  return v[i];
}

// The median y of each group (its y values sorted, with their counts).
Real GroupMedianY(const Values& y, const std::vector<uint32_t>* w, size_t from, size_t to) {
  std::vector<size_t> order(to - from);
  std::iota(order.begin(), order.end(), from);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return Less(y[a], y[b]); });
  Values sorted;
  std::vector<uint32_t> counts;
  for (size_t i : order) {
    sorted.push_back(y[i]);
    if (w != nullptr) counts.push_back((*w)[i]);
  }
  if (w == nullptr) return MedianOfRange(sorted, 0, sorted.size());
  return WeightedMedian(sorted, counts, 0, sorted.size());
}

// Moves a cut that falls inside a run of equal x to one end of it. The run occupies low + 1 to
// high - 1, and out becomes the first index right of the cut. The side already holding more of the
// run gets all of it. On a tie the run goes to the middle group when the remainder is two,
// otherwise to the outer group, so both cuts behave as mirror images.
uint16_t Boundary(bool first, uint64_t before, uint64_t after, long low, long high, bool twoRemainder, long& out) {
  if (before < after) {
    out = low + 1;
  } else if (before > after) {
    out = high;
  } else if (first) {
    out = twoRemainder ? low + 1 : high;
  } else {
    out = twoRemainder ? high : low + 1;
  }
  return 0;
}

}  // namespace

// yIn, and f when given, must be at least as long as xIn. On success out holds slope, intercept,
// then the three summary points as x, y pairs from left to right.
uint16_t StatMedMedLine(const Values& xIn, const Values& yIn, const Values* f, Real out[8]) {
  const size_t count = xIn.size();
  if (count < 3) return 53;
  std::vector<size_t> kept;
  std::vector<uint32_t> weights;
  if (f != nullptr) {
    for (size_t j = 0; j < count; ++j) {
      const Real& fj = (*f)[j];
      if (fj.IsError()) return 240;
      // Non-finite frequencies pass this whole-number test and are left to StatCheckFrequencies.
      if (fj.IsFinite() && !IsZero(Real(fj) - IntPart(fj))) return 16;
      // Points with frequency zero are dropped here, so they neither count towards the three
      // required points nor stand as neighbours in WeightedMedian.
      if (!IsZero(fj)) kept.push_back(j);
      if (const uint16_t b = StatPollBreak()) return b;
    }
    if (kept.empty()) return 9;
    if (kept.size() < 3) return 53;
    Values fk;
    for (size_t j : kept) fk.push_back((*f)[j]);
    uint32_t total = 0;
    if (const uint16_t e = StatCheckFrequencies(fk, weights, &total)) return e;
  } else {
    kept.resize(count);
    std::iota(kept.begin(), kept.end(), 0);
  }
  // Sort by x, carrying y and the counts.
  std::vector<size_t> order(kept.size());
  // These are positions in kept, not in xIn: the lists are read through kept[order[i]], while
  // weights, built from the kept points, is read through order[i].
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return Less(xIn[kept[a]], xIn[kept[b]]); });
  const size_t n = kept.size();
  Values x(n), y(n);
  std::vector<uint32_t> w(n);
  for (size_t i = 0; i < n; ++i) {
    x[i] = xIn[kept[order[i]]];
    y[i] = yIn[kept[order[i]]];
    if (f != nullptr) w[i] = weights[order[i]];
  }
  long b1 = 0, b2 = 0;
  if (f == nullptr) {
    const long ln = static_cast<long>(n);
    // Size of each outer group; the middle takes the rest. 7 points split 2, 3, 2 and 8 split 3,
    // 2, 3.
    const long k = ln / 3 + (ln % 3 == 2 ? 1 : 0);
    long l = 0, wEnd = 0, m = 0, nEnd = 0;
    if (const uint16_t e = RunStart(x, nullptr, k, true, l, nullptr)) return e;
    // A run reaching from the first cut to the end leaves nothing for the last group, hence 53;
    // the second cut mirrors this at the start.
    if (const uint16_t e = RunEnd(x, nullptr, k, false, wEnd, nullptr)) return e;
    // The point at k counts as right of the cut. For x = 1, 2, 2, 2, 3, 4, k is 2, one 2 lies
    // before and two after, so the whole run goes right and b1 is 1. Without ties the counts are 0
    // and 1 and b1 is k.
    Boundary(true, static_cast<uint64_t>(k - l - 1), static_cast<uint64_t>(wEnd - k), l, wEnd, ln % 3 == 2, b1);
    const long j = ln - k;
    if (const uint16_t e = RunStart(x, nullptr, j, false, m, nullptr)) return e;
    if (const uint16_t e = RunEnd(x, nullptr, j, true, nEnd, nullptr)) return e;
    Boundary(false, static_cast<uint64_t>(j - m - 1), static_cast<uint64_t>(nEnd - j), m, nEnd, ln % 3 == 2, b2);
  } else {
    const uint64_t p = std::accumulate(w.begin(), w.end(), uint64_t{0});
    const uint64_t r = p % 3;
    // Same split as above, but measured in copies of points instead of points.
    const uint64_t q = p / 3 + (r == 2 ? 1 : 0);
    uint64_t c = 0;
    // Walks forward until the first s + 1 points hold at least q copies.
    long s = -1;
    while (c < q && s + 1 < static_cast<long>(n)) c += w[static_cast<size_t>(++s)];
    long l = 0, wEnd = 0;
    uint64_t before = 0, after = 0;
    if (c == q) {
      if (s + 1 >= static_cast<long>(n)) return 53;
      if (!Same(x[static_cast<size_t>(s + 1)], x[static_cast<size_t>(s)])) {
        b1 = s + 1;
      } else {
        // The cut lies between two points of equal x; the right one's own count is seeded because
        // the run scans skip it.
        after = w[static_cast<size_t>(s + 1)];
        if (const uint16_t e = RunStart(x, &w, s + 1, true, l, &before)) return e;
        if (const uint16_t e = RunEnd(x, &w, s + 1, false, wEnd, &after)) return e;
        Boundary(true, before, after, l, wEnd, r == 2, b1);
      }
    } else {
      // The cut falls inside point s: c - q of its copies lie beyond it. With counts 2, 5, 2, q is
      // 3 and c reaches 7, so 4 copies lie after and 1 before, and the point goes to the right.
      after = c - q;
      before = w[static_cast<size_t>(s)] - after;
      if (const uint16_t e = RunStart(x, &w, s, true, l, &before)) return e;
      if (const uint16_t e = RunEnd(x, &w, s, false, wEnd, &after)) return e;
      Boundary(true, before, after, l, wEnd, r == 2, b1);
    }
    uint64_t t = 0;
    // The same walk from the end; afterwards e2 is the leftmost point needed to collect q copies.
    long e2 = static_cast<long>(n);
    while (t < q && e2 > 0) t += w[static_cast<size_t>(--e2)];
    long m = 0, nEnd = 0;
    before = after = 0;
    if (t == q) {
      if (e2 == 0) return 53;
      if (!Same(x[static_cast<size_t>(e2 - 1)], x[static_cast<size_t>(e2)])) {
        b2 = e2;
      } else {
        after = w[static_cast<size_t>(e2)];
        if (const uint16_t e = RunStart(x, &w, e2, false, m, &before)) return e;
        if (const uint16_t e = RunEnd(x, &w, e2, true, nEnd, &after)) return e;
        Boundary(false, before, after, m, nEnd, r == 2, b2);
      }
    } else {
      // Mirrored from the first cut: the surplus t - q now lies before the cut.
      before = t - q;
      after = w[static_cast<size_t>(e2)] - before;
      if (const uint16_t e = RunStart(x, &w, e2, false, m, &before)) return e;
      if (const uint16_t e = RunEnd(x, &w, e2, true, nEnd, &after)) return e;
      Boundary(false, before, after, m, nEnd, r == 2, b2);
    }
  }
  // Boundary may push a run onto an edge or both cuts together; each group must keep a point,
  // since the medians cannot take an empty range.
  if (b1 >= b2 || b1 <= 0 || b2 >= static_cast<long>(n)) return 53;
  const size_t g[4] = {0, static_cast<size_t>(b1), static_cast<size_t>(b2), n};
  const std::vector<uint32_t>* counts = f != nullptr ? &w : nullptr;
  Real sx[3], sy[3];
  for (int k = 0; k < 3; ++k) {
    sx[k] = counts != nullptr ? WeightedMedian(x, w, g[k], g[k + 1]) : MedianOfRange(x, g[k], g[k + 1]);
    sy[k] = GroupMedianY(y, counts, g[k], g[k + 1]);
    if (const uint16_t b = StatPollBreak()) return b;
  }
  // Whole runs in sorted order keep the x of the outer groups apart, so the divisor is not a
  // difference of equal medians.
  Real a = (sy[2] - sy[0]) / (sx[2] - sx[0]);
  if (const uint16_t e = CheckError(a)) return e;
  // Both outer points lie on the line with intercept u, so the mean of the three intercepts is (2u
  // + sy[1] - v) / 3, which the steps below compute. For (1, 2), (2, 6), (3, 6) the slope is 2, u
  // is 0, v is 4, and b is 14/3 - 4 = 2/3.
  const Real u = sy[0] - a * sx[0];
  const Real v = a * sx[1];
  Real wsum = v + u;
  wsum = wsum + wsum;
  wsum = wsum + sy[1];
  wsum = wsum / Real::Int(3);
  Real b = wsum - v;
  if (const uint16_t e = CheckError(b)) return e;
  out[0] = a;
  out[1] = b;
  out[2] = sx[0];
  out[3] = sy[0];
  out[4] = sx[1];
  out[5] = sy[1];
  out[6] = sx[2];
  out[7] = sy[2];
  for (int k = 0; k < 8; ++k) {
    // out is already filled when this check fails, so its contents count only when 0 is returned.
    if (const uint16_t e = CheckValue(out[k])) return (e == 15 || e == 44 || e == 53) ? e : 53;
  }
  return 0;
}

}  // namespace statcalc
