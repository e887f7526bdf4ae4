/*
 * Computes f(M) from the eigenvalues and eigenvectors of a symmetric numeric matrix, giving up
 * with null as soon as a test fails. The tree is first checked for shape and symmetry, then copied
 * into a long double grid, which Jacobi turns into eigenvalues on the diagonal of a and
 * eigenvectors in the columns of v. The engine's own eigenvalue list is checked against that
 * diagonal, largest first, before build maps it to f's values. The order vector ties list,
 * diagonal and columns together, so each use of a or v after the sort goes through it.
 */
#include "backup/algebra/simplify/matrix/cas_matrix_symmetric.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <vector>

#include "backup/algebra/functions/matrix/cas_eigen_dense.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

namespace symmetric_function {

using Grid = std::vector<std::vector<long double>>;

// Sweeps of rotations; each one squares the size of what is left off the
// diagonal, so a handful settle any matrix the calculator holds.
constexpr int kSweeps = 60;

// A is diagonalised in place and V collects the rotations (V·diag·Vᵀ is
// the A given); false when the sweeps do not settle.
bool Jacobi(Grid& a, Grid& v) {
  const std::size_t n = a.size();
  v.assign(n, std::vector<long double>(n, 0));
  for (std::size_t i = 0; i < n; ++i) v[i][i] = 1;
  for (int sweep = 0; sweep < kSweeps; ++sweep) {
    long double off = 0;
    long double total = 0;
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < n; ++j) {
        total += a[i][j] * a[i][j];
        if (i != j) off += a[i][j] * a[i][j];
      }
    // These are sums of squares, so 1e-42 means off-diagonal elements of about 1e-21 of the whole.
    // With <= a zero matrix passes at once, leaving v the identity.
    if (off <= total * 1e-42L) return true;
    for (std::size_t p = 0; p + 1 < n; ++p)
      for (std::size_t q = p + 1; q < n; ++q) {
        // Skipping a zero element also avoids dividing by it in theta.
        if (a[p][q] == 0) continue;
        const long double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        // t is the smaller root of t² + 2·theta·t - 1 = 0, which keeps the angle within 45
        // degrees. For {{2,1},{1,2}} theta is 0, t is 1, c = s = 0.7071, and the diagonal becomes
        // 1 and 3.
        const long double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const long double c = 1 / std::sqrt(t * t + 1);
        const long double s = t * c;
        for (std::size_t k = 0; k < n; ++k) {
          const long double kp = a[k][p];
          const long double kq = a[k][q];
          a[k][p] = c * kp - s * kq;
          a[k][q] = s * kp + c * kq;
        }
        // The rows are turned after the columns and must read the columns' new values: together
        // the two loops form JᵀAJ.
        for (std::size_t k = 0; k < n; ++k) {
          const long double pk = a[p][k];
          const long double qk = a[q][k];
          a[p][k] = c * pk - s * qk;
          a[q][k] = s * pk + c * qk;
        }
        // Zero in exact arithmetic; storing it drops the rounding residue.
        a[p][q] = a[q][p] = 0;
        // v takes the column rotation only, so its column p stays the eigenvector of a[p][p].
        for (std::size_t k = 0; k < n; ++k) {
          const long double kp = v[k][p];
          const long double kq = v[k][q];
          v[k][p] = c * kp - s * kq;
          v[k][q] = s * kp + c * kq;
        }
      }
  }
  return false;
}

std::optional<long double> RealValue(const CasNode* x) {
  CasNode* approximated = CasApproximate(CasCopyTree(x));
  std::optional<long double> out;
  if (approximated->opcode == kOpReal) out = BcdToDouble(approximated->u.real);
  CasFreeTree(approximated);
  return out;
}

// Compares the elements as trees, before any rounding to long double. Indices count from 1 here,
// but from 0 in the grids.
bool IsSymmetric(const CasNode* m, std::uint32_t n) {
  for (std::uint32_t i = 1; i <= n; ++i)
    for (std::uint32_t j = i + 1; j <= n; ++j) {
      CasNode* upper = CasMatrixGetElement(m, i, j);
      CasNode* lower = CasMatrixGetElement(m, j, i);
      const bool equal = CasTreesEqual(upper, lower) != 0;
      CasFreeTree(upper);
      CasFreeTree(lower);
      if (!equal) return false;
    }
  return true;
}

}  // namespace symmetric_function

CasNode* CasSymmetricMatrixFunction(const CasNode* m, CasNode* (*build)(CasNode* values, const void* context),
                                    const void* context) {
  using namespace symmetric_function;
  if (!CasIsMatrix(m)) return nullptr;
  const std::uint32_t n = CasMatrixRowCount(m);
  if (n < 2 || CasMatrixColumnCount(m) != n || !IsSymmetric(m, n)) return nullptr;
  const cas::ExtendedMatrix fine = cas::CasExtendedMatrix(m);
  if (fine.grid.size() != n) return nullptr;
  Grid a(n, std::vector<long double>(n, 0));
  long double size = 0;
  for (std::uint32_t i = 0; i < n; ++i)
    for (std::uint32_t j = 0; j < n; ++j) {
      if (fine.grid[i][j].imag() != 0) return nullptr;
      a[i][j] = fine.grid[i][j].real();
      size = std::max(size, std::fabs(a[i][j]));
    }
  Grid v;
  if (!Jacobi(a, v)) return nullptr;
  // The rotations' values largest first, as eigVl lists its own.
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  // Only the indices are sorted; a and v stay in place. A diagonal of 1, 3 gives order {1, 0}.
  std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return a[x][x] > a[y][y]; });
  CasNode* values = CasMakeUnary(kOpEigVl, CasCopyTree(m));
  bool agree = values->opcode == kOpList && values->count == n;
  for (std::uint32_t k = 0; agree && k < n; ++k) {
    CasNode* value = CasCopyOperandAt(values, k);
    const std::optional<long double> mu = RealValue(value);
    CasFreeTree(value);
    // size * n bounds every eigenvalue, so the tolerance grows with the matrix: largest element 2
    // and n = 2 allow 4e-9. An empty mu fails before it is read.
    agree = mu && std::fabs(*mu - a[order[k]][order[k]]) <= 1e-9L * std::max<long double>(1, size * n);
  }
  if (!agree) {
    CasFreeTree(values);
    return nullptr;
  }
  // build takes over values, so the list is not freed here.
  CasNode* g = CasEvaluate(build(values, context));
  std::vector<long double> f;
  for (std::uint32_t k = 0; g->opcode == kOpList && g->count == n && k < n; ++k) {
    CasNode* value = CasCopyOperandAt(g, k);
    const std::optional<long double> x = CasIsNumber(value) && value->opcode != kOpComplex ? RealValue(value) : std::nullopt;
    CasFreeTree(value);
    if (!x || !std::isfinite(*x)) break;
    f.push_back(*x);
  }
  CasFreeTree(g);
  // A wrong list, a complex value or a non-finite one each leave f short, so this one test covers
  // them all.
  if (f.size() != n) return nullptr;
  cas::MatrixGrid result(n, n);
  for (std::uint32_t i = 0; i < n; ++i)
    for (std::uint32_t j = i; j < n; ++j) {
      long double sum = 0;
      // f is already in sorted order while v's columns are not, hence order[k] on v alone.
      // Squaring {{2,1},{1,2}} has f = {9, 1}: the first element is 4.5 + 0.5 = 5, its neighbour
      // 4.5 - 0.5 = 4.
      for (std::uint32_t k = 0; k < n; ++k) sum += v[i][order[k]] * f[k] * v[j][order[k]];
      BcdReal real;
      BcdFromDouble(static_cast<double>(sum), real);
      result.Set(i + 1, j + 1, CasNewRealLeaf(real));
      // The mirrored place needs a leaf of its own, made from the same rounded real so that both
      // agree digit for digit.
      if (j != i) result.Set(j + 1, i + 1, CasNewRealLeaf(real));
    }
  return result.Release();
}
