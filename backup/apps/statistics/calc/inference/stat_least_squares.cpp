/*
 * Fits linear models by Householder reflections and, separately, sorts an index by list values.
 * StatHouseholderQR overwrites the design matrix in place: each column keeps its reflection vector
 * from the diagonal down and part of R above it, so R's diagonal has to live in d.
 * StatLeastSquaresApply replays those reflections on the data and needs the same matrix and d.
 * Both take a range k1..k2, so a model can grow by columns, provided the ranges are worked through
 * in ascending order without gaps.
 */
#include "backup/apps/statistics/calc/inference/stat_least_squares.h"

#include <algorithm>

#include "backup/apps/statistics/calc/record/stat_checks.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"

namespace statcalc {

namespace {

// Reflection c (its unit vector in column c from row c) applied to column
// j of the matrix: x = x - 2(vᵀx)v.
uint16_t ReflectColumn(StatDesignMatrix& m, int c, int j) {
  // The product sum is finished before column j is written, since the update needs vᵀx of the old
  // column. A break in the second loop leaves column j half updated, so the matrix can't be used
  // further.
  Real s = Real::Int(0);
  for (int r = c; r <= m.rows; ++r) {
    s += m.At(r, c) * m.At(r, j);
    if (const uint16_t brk = StatPollBreak()) return brk;
  }
  const Real factor = Real::Int(-2) * s;
  for (int r = c; r <= m.rows; ++r) {
    m.At(r, j) = factor * m.At(r, c) + m.At(r, j);
    if (const uint16_t brk = StatPollBreak()) return brk;
  }
  return 0;
}

}  // namespace

// With a = 3, b = 2, i = 3, j = 1 the A codes start at 3 and the B code at 5. The row becomes 1,
// -1, -1, -1, -1, 1: intercept, two interactions, two A codes, one B code.
uint16_t StatAnovaDesignRow(int i, int j, int a, int b, int32_t* row) {
  const int width = a * b;
  std::fill(row, row + width, 0);
  row[0] = 1;
  const int aStart = 1 + (a - 1) * (b - 1);
  const int bStart = aStart + (a - 1);
  for (int k = 0; k < a - 1; ++k) row[aStart + k] = i == a ? -1 : (i - 1 == k ? 1 : 0);
  for (int k = 0; k < b - 1; ++k) row[bStart + k] = j == b ? -1 : (j - 1 == k ? 1 : 0);
  // The interactions are products of the main-effect codes, so both blocks must be filled first.
  for (int m = 0; m < b - 1; ++m) {
    for (int k = 0; k < a - 1; ++k) row[1 + m * (a - 1) + k] = row[aStart + k] * row[bStart + m];
  }
  return 0;
}

uint16_t StatColumnNorm(const StatDesignMatrix& m, int row0, int col, int count, Real& out) {
  if (count < 0) {
    out = Real::Error(9);
    return 9;
  }
  if (count == 0) {
    out = Real::Int(0);
    return 0;
  }
  // A single element needs no squaring, which spares it the rounding of a square and root.
  if (count == 1) {
    out = Abs(m.At(row0 + 1, col + 1));
    return out.ErrorCode();
  }
  static const Real kBig = Real::Of(1e50), kSmall = Real::Of(1e-50);
  Real big = Real::Int(0), mid = Real::Int(0), small = Real::Int(0);
  for (int r = row0; r < row0 + count; ++r) {
    const Real x = Abs(m.At(r + 1, col + 1));
    // Large elements are scaled down before squaring: 1E60 adds (1E10)² = 1E20, and the root 1E10
    // times 1E50 gives 1E60 back.
    if (GreaterEq(x, kBig)) {
      big += Square(x * kSmall);
    } else if (Greater(x, kSmall)) {
      // Once a large element has been met, tiny ones are skipped, as they are far too small to
      // change the result.
      mid += Square(x);
    } else if (!IsZero(x) && IsZero(big)) {
      small += Square(x * kBig);
    }
    if (const uint16_t brk = StatPollBreak()) {
      out = Real::Error(brk);
      return brk;
    }
  }
  // The sums carry different scales. Multiplying by 1E-50 twice brings the next lower sum to the
  // scale of the leading one before they are added.
  if (!IsZero(big)) {
    out = kBig * Sqrt(big + mid * kSmall * kSmall);
  } else if (!IsZero(mid)) {
    out = Sqrt(mid + small * kSmall * kSmall);
  } else {
    out = Sqrt(small) * kSmall;
  }
  return out.ErrorCode();
}

uint16_t StatHouseholderQR(StatDesignMatrix& m, std::vector<Real>& d, int k1, int k2) {
  if (k2 < 1 || k1 < 1 || m.rows < k2 || m.cols < k2) return 9;
  // Growing d keeps the diagonal entries that earlier calls stored for columns before k1.
  if (d.size() < static_cast<size_t>(k2)) d.resize(static_cast<size_t>(k2));
  // The new columns have not yet seen the earlier reflections, so these are applied first, in
  // their original order.
  for (int i = 1; i < k1; ++i) {
    for (int j = k1; j <= k2; ++j) {
      if (const uint16_t e = ReflectColumn(m, i, j)) return e;
    }
  }
  for (int c = k1; c <= k2; ++c) {
    Real norm;
    if (const uint16_t e = StatColumnNorm(m, c - 1, c - 1, m.rows - c + 1, norm)) return e;
    // A column without norm has no reflection: the design is not of full
    // rank, and its sums of squares would be meaningless.
    if (IsZero(norm)) return 53;
    Real a = m.At(c, c);
    // The norm is added with the sign of the diagonal element, so nothing cancels. For the column
    // (3, 4) the norm is 5, the element becomes 8 and R's diagonal is -5.
    if (Less(a, Real::Int(0))) {
      a = a - norm;
      d[static_cast<size_t>(c - 1)] = norm;
    } else {
      a = a + norm;
      d[static_cast<size_t>(c - 1)] = -norm;
    }
    m.At(c, c) = a;
    // The altered column has squared length 2·norm·|a|, here 2·5·8 = 80 = 8² + 4², so this scale
    // makes it a unit vector. Separate roots keep the product from overflowing.
    const Real scale = Real::Int(1) / (StatConstSqrt2() * Sqrt(norm) * Sqrt(Abs(a)));
    if (!scale.IsFinite()) return 53;
    for (int r = c; r <= m.rows; ++r) m.At(r, c) = m.At(r, c) * scale;
    for (int j = c + 1; j <= k2; ++j) {
      if (const uint16_t e = ReflectColumn(m, c, j)) return e;
    }
    if (const uint16_t brk = StatPollBreak()) return brk;
  }
  return 0;
}

uint16_t StatLeastSquaresApply(const StatDesignMatrix& m, const std::vector<Real>& d, std::vector<Real>& y, int k1,
                               int k2, Real* rss, bool wantCoef, std::vector<Real>* coef, bool writeBack,
                               bool wantRss) {
  if (k2 <= 0 || k1 < 1 || m.rows < k2 || m.cols < k2 || y.size() < static_cast<size_t>(m.rows) ||
      d.size() < static_cast<size_t>(k2))
    return 9;
  // Working on a copy leaves y unchanged on a break or without writeBack. For k1 above 1, y must
  // already carry reflections 1..k1-1 from an earlier call with writeBack.
  std::vector<Real> w(y.begin(), y.begin() + m.rows);
  for (int c = k1; c <= k2; ++c) {
    Real s = Real::Int(0);
    for (int r = c; r <= m.rows; ++r) s += m.At(r, c) * w[static_cast<size_t>(r - 1)];
    const Real factor = Real::Int(-2) * s;
    for (int r = c; r <= m.rows; ++r) w[static_cast<size_t>(r - 1)] = factor * m.At(r, c) + w[static_cast<size_t>(r - 1)];
    if (const uint16_t brk = StatPollBreak()) return brk;
  }
  // This has to come before the back substitution, which overwrites the first k2 entries of w with
  // coefficients.
  if (writeBack) std::copy(w.begin(), w.end(), y.begin());
  if (wantRss && rss != nullptr) {
    Real sum = Real::Int(0);
    for (int r = k2 + 1; r <= m.rows; ++r) {
      sum += Square(w[static_cast<size_t>(r - 1)]);
      if (const uint16_t brk = StatPollBreak()) return brk;
    }
    *rss = sum;
  }
  if (wantCoef && coef != nullptr) {
    // Solved from the last column up, each coefficient being removed from the rows above. With R =
    // (2 1; 0 4) and w = (5, 8), the second is 8/4 = 2 and the first (5 - 1·2)/2 = 1.5. The
    // divisor comes from d because the matrix diagonal holds reflection data.
    for (int u = k2; u >= 1; --u) {
      Real& wu = w[static_cast<size_t>(u - 1)];
      wu = wu / d[static_cast<size_t>(u - 1)];
      if (wu.IsError()) return wu.ErrorCode();
      for (int k = 1; k < u; ++k) w[static_cast<size_t>(k - 1)] -= m.At(k, u) * wu;
    }
    coef->assign(w.begin(), w.begin() + k2);
  }
  return 0;
}

uint16_t StatMergeSortIndex(const std::vector<Real>& values, std::vector<uint32_t>& idx) {
  const size_t n = idx.size();
  if (n < 2) return 0;
  std::vector<uint32_t> scratch(n);
  // Runs of w sorted entries are merged in pairs, so five entries take passes with w = 1, 2 and 4.
  // The limits are clipped to n, and a last run without a partner is copied as it is.
  for (size_t w = 1; w < n; w *= 2) {
    scratch = idx;
    for (size_t left = 0; left < n; left += 2 * w) {
      const size_t mid = std::min(left + w, n), right = std::min(left + 2 * w, n);
      size_t i = left, j = mid, k = left;
      while (i < mid && j < right) {
        // The left run wins ties: equal values keep their order.
        if (LessEq(values[scratch[i]], values[scratch[j]])) {
          idx[k++] = scratch[i++];
        } else {
          idx[k++] = scratch[j++];
        }
      }
      while (i < mid) idx[k++] = scratch[i++];
      while (j < right) idx[k++] = scratch[j++];
    }
    // Polling between passes means a break leaves idx a complete permutation, only not fully
    // sorted.
    if (const uint16_t brk = StatPollBreak()) return brk;
  }
  return 0;
}

}  // namespace statcalc
