#include "backup/apps/statistics/calc/regression/stat_linear_solve.h"

#include <utility>

namespace statcalc {

uint16_t StatSolveLinear(std::vector<std::vector<Real>> a, std::vector<Real> b, std::vector<Real>& x) {
  const size_t k = b.size();
  for (size_t col = 0; col < k; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < k; ++r) {
      if (Greater(Abs(a[r][col]), Abs(a[pivot][col]))) pivot = r;
    }
    if (!a[pivot][col].IsFinite() || IsZero(a[pivot][col])) return 53;
    std::swap(a[col], a[pivot]);
    std::swap(b[col], b[pivot]);
    for (size_t r = col + 1; r < k; ++r) {
      const Real factor = a[r][col] / a[col][col];
      for (size_t c = col; c < k; ++c) a[r][c] -= factor * a[col][c];
      b[r] -= factor * b[col];
    }
  }
  x.assign(k, Real{});
  for (size_t row = k; row-- > 0;) {
    Real s = b[row];
    for (size_t c = row + 1; c < k; ++c) s -= a[row][c] * x[c];
    x[row] = s / a[row][row];
    if (!x[row].IsFinite()) return 53;
  }
  return 0;
}

}  // namespace statcalc
