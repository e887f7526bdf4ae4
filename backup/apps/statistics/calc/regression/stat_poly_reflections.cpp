#include "backup/apps/statistics/calc/regression/stat_poly_reflections.h"

#include <algorithm>
#include <cmath>

namespace statcalc {

namespace {

using Column = std::vector<StatWide>;

// Reflects rows j.. of the columns j.. of `a` and of `b` so that column j
// has zeros below its diagonal; false when the column is already zero
// there (its x do not tell the coefficient).
bool Reflect(std::vector<Column>& a, Column& b, size_t j) {
  const size_t n = b.size();
  StatWide scale = 0;
  for (size_t i = j; i < n; ++i) scale = std::max(scale, WideAbs(a[j][i]));
  if (scale == 0) return false;
  StatWide norm = 0;
  for (size_t i = j; i < n; ++i) norm += (a[j][i] / scale) * (a[j][i] / scale);
  norm = scale * WideSqrt(norm);
  const StatWide alpha = a[j][j] > 0 ? -norm : norm;
  Column v(a[j].begin() + static_cast<std::ptrdiff_t>(j), a[j].end());
  v[0] -= alpha;
  StatWide length = 0;
  for (StatWide e : v) length += e * e;
  auto apply = [&](Column& column) {
    StatWide dot = 0;
    for (size_t i = j; i < n; ++i) dot += v[i - j] * column[i];
    const StatWide factor = 2 * dot / length;
    for (size_t i = j; i < n; ++i) column[i] -= factor * v[i - j];
  };
  for (size_t c = j; c < a.size(); ++c) apply(a[c]);
  apply(b);
  return true;
}


// The coefficients of p(x) = Σ c_j ((x - origin) / scale)^j by rising power
// of x: Horner's rule on polynomials, p = p·(x - origin)/scale + c_j.
// With `magnitudes` the terms add up by size instead, which bounds what
// each coefficient's rounding can be.
std::vector<StatWide> Expand(const std::vector<StatWide>& c, StatWide origin, StatWide scale,
                                bool magnitudes = false) {
  const size_t count = c.size();
  std::vector<StatWide> out(count, 0);
  for (size_t j = count; j-- > 0;) {
    StatWide carry = 0;
    for (size_t p = 0; p < count; ++p) {
      const StatWide scaled = out[p] / scale;
      const StatWide next = magnitudes ? carry + scaled * WideAbs(origin) : carry - scaled * origin;
      carry = scaled;
      out[p] = next;
    }
    out[0] += magnitudes ? WideAbs(c[j]) : c[j];
  }
  return out;
}

// Zeroes the coefficients no larger than the error the fit can have made in
// them, so that data a polynomial meets exactly show their zero terms as 0
// (and not as 1E-18 of binary noise).
void DropNoise(std::vector<StatWide>& c, const std::vector<StatWide>& bound) {
  for (size_t j = 0; j < c.size(); ++j) {
    if (WideAbs(c[j]) <= bound[j]) c[j] = 0;
  }
}

}  // namespace

bool StatPolyFitByReflections(const std::vector<StatWide>& x, const std::vector<StatWide>& y,
                              const std::vector<StatWide>* weights, StatWide shift, StatWide shiftY,
                              int degree, StatPolyFit& out) {
  const size_t n = x.size();
  const size_t count = static_cast<size_t>(degree) + 1;
  if (degree < 1 || n != y.size() || n < count || (weights != nullptr && weights->size() != n)) return false;
  StatWide lo = x[0], hi = x[0];
  for (size_t i = 0; i < n; ++i) {
    if (!WideFinite(x[i]) || !WideFinite(y[i])) return false;
    lo = std::min(lo, x[i]);
    hi = std::max(hi, x[i]);
  }
  // Data that reach within their own width of 0 are fitted about 0, the
  // others about their minimum; u = (x - origin) / scale lies in [-1, 1].
  const StatWide width = hi - lo;
  if (!(width > 0) || !WideFinite(shift)) return false;
  const StatWide rawLo = lo + shift, rawHi = hi + shift;
  const bool aboutZero = rawLo <= 0 ? rawHi >= -width : rawLo <= width;
  const StatWide origin = aboutZero ? -shift : 0;
  const StatWide scale = std::max(WideAbs(lo - origin), WideAbs(hi - origin));
  if (!(scale > 0)) return false;
  // Columns of the weighted Vandermonde matrix in u.
  std::vector<Column> a(count, Column(n));
  Column b(n);
  StatWide yLargest = 0, weightSum = 0;
  for (size_t i = 0; i < n; ++i) {
    const StatWide w = weights != nullptr ? (*weights)[i] : 1;
    if (!(w >= 0) || !WideFinite(w)) return false;
    const StatWide root = WideSqrt(w);
    const StatWide u = (x[i] - origin) / scale;
    StatWide term = root;
    for (size_t j = 0; j < count; ++j, term *= u) a[j][i] = term;
    b[i] = root * y[i];
    yLargest = std::max(yLargest, WideAbs(y[i]));
    weightSum += w;
  }
  for (size_t j = 0; j < count; ++j) {
    if (!Reflect(a, b, j)) return false;
  }
  // A diagonal far below the largest means x too few or too close to tell
  // the coefficients apart.
  StatWide largest = 0, smallest = 0;
  for (size_t j = 0; j < count; ++j) largest = std::max(largest, WideAbs(a[j][j]));
  for (size_t j = 0; j < count; ++j) {
    if (!(WideAbs(a[j][j]) > largest * StatWide(1e-15))) return false;
    smallest = j == 0 ? WideAbs(a[j][j]) : std::min(smallest, WideAbs(a[j][j]));
  }
  Column inU(count);
  for (size_t j = count; j-- > 0;) {
    StatWide sum = b[j];
    for (size_t c = j + 1; c < count; ++c) sum -= a[c][j] * inU[c];
    inU[j] = sum / a[j][j];
  }
  // What rounding can have left in each coefficient in u: the precision
  // times the conditioning (the diagonal's spread) times the size of y,
  // with room to spare; then carried into each frame with the rounding of
  // the expansion.
  const StatWide unit = 64 * kStatWideEpsilon;
  const StatWide noise = unit * (largest / smallest) * yLargest;
  Column spread(count);
  for (size_t j = 0; j < count; ++j) spread[j] = noise + unit * WideAbs(inU[j]);
  DropNoise(inU, Column(count, noise));
  // The reflections leave the residual's length in the rows past the fit.
  out.residualSquares = 0;
  for (size_t i = count; i < n; ++i) out.residualSquares += b[i] * b[i];
  const StatWide fittedNoise = static_cast<StatWide>(count) * noise;
  if (out.residualSquares <= weightSum * fittedNoise * fittedNoise) out.residualSquares = 0;
  out.framed = Expand(inU, origin, scale);
  out.raw = Expand(inU, origin + shift, scale);
  out.raw[0] += shiftY;
  std::vector<StatWide> rawBound = Expand(spread, origin + shift, scale, true);
  rawBound[0] += unit * WideAbs(shiftY);
  DropNoise(out.framed, Expand(spread, origin, scale, true));
  DropNoise(out.raw, rawBound);
  for (const std::vector<StatWide>* side : {&out.framed, &out.raw}) {
    for (StatWide c : *side) {
      if (!WideFinite(c)) return false;
    }
  }
  return true;
}

}  // namespace statcalc
