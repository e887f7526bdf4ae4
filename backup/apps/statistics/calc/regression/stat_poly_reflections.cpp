#include "backup/apps/statistics/calc/regression/stat_poly_reflections.h"

#include <algorithm>
#include <cmath>

namespace statcalc {

namespace {

using Column = std::vector<long double>;

// Reflects rows j.. of the columns j.. of `a` and of `b` so that column j
// has zeros below its diagonal; false when the column is already zero
// there (its x do not tell the coefficient).
bool Reflect(std::vector<Column>& a, Column& b, size_t j) {
  const size_t n = b.size();
  long double scale = 0;
  for (size_t i = j; i < n; ++i) scale = std::max(scale, std::fabs(a[j][i]));
  if (scale == 0) return false;
  long double norm = 0;
  for (size_t i = j; i < n; ++i) norm += (a[j][i] / scale) * (a[j][i] / scale);
  norm = scale * std::sqrt(norm);
  const long double alpha = a[j][j] > 0 ? -norm : norm;
  Column v(a[j].begin() + static_cast<std::ptrdiff_t>(j), a[j].end());
  v[0] -= alpha;
  long double length = 0;
  for (long double e : v) length += e * e;
  auto apply = [&](Column& column) {
    long double dot = 0;
    for (size_t i = j; i < n; ++i) dot += v[i - j] * column[i];
    const long double factor = 2 * dot / length;
    for (size_t i = j; i < n; ++i) column[i] -= factor * v[i - j];
  };
  for (size_t c = j; c < a.size(); ++c) apply(a[c]);
  apply(b);
  return true;
}


// The coefficients of p(x) = Σ c_j ((x - origin) / scale)^j by rising power
// of x: Horner's rule on polynomials, p = p·(x - origin)/scale + c_j.
std::vector<long double> Expand(const std::vector<long double>& c, long double origin, long double scale) {
  const size_t count = c.size();
  std::vector<long double> out(count, 0);
  for (size_t j = count; j-- > 0;) {
    long double carry = 0;
    for (size_t p = 0; p < count; ++p) {
      const long double scaled = out[p] / scale;
      const long double next = carry - scaled * origin;
      carry = scaled;
      out[p] = next;
    }
    out[0] += c[j];
  }
  return out;
}

}  // namespace

bool StatPolyFitByReflections(const std::vector<long double>& x, const std::vector<long double>& y,
                              const std::vector<long double>* weights, long double shift, int degree,
                              StatPolyFit& out) {
  const size_t n = x.size();
  const size_t count = static_cast<size_t>(degree) + 1;
  if (degree < 1 || n != y.size() || n < count || (weights != nullptr && weights->size() != n)) return false;
  long double lo = x[0], hi = x[0];
  for (size_t i = 0; i < n; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return false;
    lo = std::min(lo, x[i]);
    hi = std::max(hi, x[i]);
  }
  // Data that reach within their own width of 0 are fitted about 0, the
  // others about their minimum; u = (x - origin) / scale lies in [-1, 1].
  const long double width = hi - lo;
  if (!(width > 0) || !std::isfinite(shift)) return false;
  const long double rawLo = lo + shift, rawHi = hi + shift;
  const bool aboutZero = rawLo <= 0 ? rawHi >= -width : rawLo <= width;
  const long double origin = aboutZero ? -shift : 0;
  const long double scale = std::max(std::fabs(lo - origin), std::fabs(hi - origin));
  if (!(scale > 0)) return false;
  // Columns of the weighted Vandermonde matrix in u.
  std::vector<Column> a(count, Column(n));
  Column b(n);
  for (size_t i = 0; i < n; ++i) {
    const long double w = weights != nullptr ? (*weights)[i] : 1;
    if (!(w >= 0) || !std::isfinite(w)) return false;
    const long double root = std::sqrt(w);
    const long double u = (x[i] - origin) / scale;
    long double term = root;
    for (size_t j = 0; j < count; ++j, term *= u) a[j][i] = term;
    b[i] = root * y[i];
  }
  for (size_t j = 0; j < count; ++j) {
    if (!Reflect(a, b, j)) return false;
  }
  // A diagonal far below the largest means x too few or too close to tell
  // the coefficients apart.
  long double largest = 0;
  for (size_t j = 0; j < count; ++j) largest = std::max(largest, std::fabs(a[j][j]));
  for (size_t j = 0; j < count; ++j) {
    if (!(std::fabs(a[j][j]) > largest * 1e-15L)) return false;
  }
  Column inU(count);
  for (size_t j = count; j-- > 0;) {
    long double sum = b[j];
    for (size_t c = j + 1; c < count; ++c) sum -= a[c][j] * inU[c];
    inU[j] = sum / a[j][j];
  }
  // The reflections leave the residual's length in the rows past the fit.
  out.residualSquares = 0;
  for (size_t i = count; i < n; ++i) out.residualSquares += b[i] * b[i];
  out.framed = Expand(inU, origin, scale);
  out.raw = Expand(inU, origin + shift, scale);
  for (const std::vector<long double>* side : {&out.framed, &out.raw}) {
    for (long double c : *side) {
      if (!std::isfinite(c)) return false;
    }
  }
  return true;
}

}  // namespace statcalc
