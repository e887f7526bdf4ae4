/*
 * Computes numeric eigenspaces of a complex matrix and measures, counts or builds columns against
 * them. Eigenspace shifts the matrix by the centre and passes it to NullSpace, which returns an
 * orthonormal basis that the other functions of the cas namespace project onto. Project relies on
 * that orthonormality, and Extend is what keeps it, so new directions should enter a basis through
 * Extend. The least passed to Extend is relative to the vector's own length and decides when two
 * directions count as the same.
 */
#include "backup/algebra/functions/matrix/cas_eigen_space_column.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "backup/algebra/functions/matrix/cas_eigen_null_space.h"

namespace {

using cas::ExtComplex;
using Vector = std::vector<ExtComplex>;

// The first argument is conjugated, so Dot(e, v) is the coefficient of v along a unit vector e;
// swapping the arguments would conjugate it.
ExtComplex Dot(const Vector& x, const Vector& y) {
  ExtComplex s = 0;
  for (std::size_t i = 0; i < x.size(); ++i) s += std::conj(x[i]) * y[i];
  return s;
}

long double Length(const Vector& v) { return std::sqrt(std::real(Dot(v, v))); }

// v less its parts along the orthonormal vectors, twice over so that what
// is left is orthogonal to the last bit.
Vector Project(Vector v, const std::vector<Vector>& basis) {
  for (int pass = 0; pass < 2; ++pass)
    for (const Vector& e : basis) {
      const ExtComplex dot = Dot(e, v);
      for (std::size_t i = 0; i < v.size(); ++i) v[i] -= dot * e[i];
    }
  return v;
}

// Adds v to the orthonormal basis when it has something of its own.
void Extend(std::vector<Vector>& basis, const Vector& v, long double least) {
  const Vector rest = Project(v, basis);
  const long double length = Length(rest);
  // The negated test also turns away a zero vector (0 > 0 fails) and a NaN length. With least
  // 1e-3, (1, 0.0005) beside (1, 0) is dropped, since only 0.0005 is left of it.
  if (!(length > least * Length(v))) return;
  Vector unit = rest;
  for (ExtComplex& x : unit) x /= length;
  basis.push_back(std::move(unit));
}

// An orthonormal basis of the null space of m: Gauss-Jordan elimination
// with complete pivoting, one vector per column left without a pivot.
std::vector<Vector> NullSpace(cas::ExtGrid m, long double tolerance) {
  const std::size_t n = m.size();
  // order[c] is the original column now standing at position c; without it the solutions would
  // have their components in pivoting order.
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::size_t rank = 0;
  for (; rank < n; ++rank) {
    const auto [pr, pc] = cas::CasCompletePivot(m, rank);
    // Once the pivot found is within the tolerance, the remaining block counts as zero and rank is
    // final.
    if (std::abs(m[pr][pc]) <= tolerance) break;
    std::swap(m[rank], m[pr]);
    for (auto& row : m) std::swap(row[rank], row[pc]);
    std::swap(order[rank], order[pc]);
    const ExtComplex pivot = m[rank][rank];
    for (ExtComplex& x : m[rank]) x /= pivot;
    for (std::size_t r = 0; r < n; ++r) {
      // Rows above the pivot are cleared as well as those below, which leaves an identity block in
      // the first rank columns, so solutions are read off without back substitution.
      if (r == rank) continue;
      const ExtComplex f = m[r][rank];
      if (f == ExtComplex(0)) continue;
      for (std::size_t c = rank; c < n; ++c) m[r][c] -= f * m[rank][c];
    }
  }
  std::vector<Vector> basis;
  // Each free column is set to 1 and the pivot unknowns follow. For [[1,2],[2,4]] the pivot 4
  // swaps both rows and columns, the reduced row is 1, 0.5, and the solution in original order is
  // (1, -0.5).
  for (std::size_t f = rank; f < n; ++f) {
    Vector x(n, 0);
    x[order[f]] = 1;
    for (std::size_t i = 0; i < rank; ++i) x[order[i]] = -m[i][f];
    Extend(basis, x, 1e-9L);
  }
  return basis;
}

}  // namespace

namespace cas {

// The tolerance grows with the largest entry of a, taken as at least 1: entries up to 50 with
// spread 1e-10 give 5e-8. A matrix that is not square gives an empty basis, which callers treat as
// no eigenspace.
std::vector<Vector> Eigenspace(const ExtGrid& a, ExtComplex centre, long double spread) {
  const std::size_t n = a.size();
  long double size = 1;
  ExtGrid m = a;
  for (std::size_t i = 0; i < n; ++i) {
    if (m[i].size() != n) return {};
    for (const ExtComplex& x : m[i]) size = std::max(size, std::abs(x));
    m[i][i] -= centre;
  }
  return NullSpace(m, 10 * std::max(spread, LDBL_EPSILON) * size);
}

// The distance is relative to the column's length: 0 inside the space, 1 at right angles to it.
// For a space spanned by (1, 0), the column (3, 4) gives 4/5. An empty space or an unreadable or
// zero column gives infinity, so it fails any finite limit.
long double CasEigenspaceDistance(const ExtGrid& a, ExtComplex centre, long double spread, const CasNode* column) {
  const std::vector<Vector> space = Eigenspace(a, centre, spread);
  const std::optional<Vector> v = CasColumnValues(column, a.size());
  if (space.empty() || !v || !(Length(*v) > 0)) return std::numeric_limits<long double>::infinity();
  return Length(Project(*v, space)) / Length(*v);
}

long double CasEigenspaceDistanceBeside(const ExtGrid& a, ExtComplex centre, long double spread, const CasNode* column,
                                        const std::vector<const CasNode*>& earlier) {
  const std::vector<Vector> space = Eigenspace(a, centre, spread);
  const std::optional<Vector> v = CasColumnValues(column, a.size());
  const long double infinite = std::numeric_limits<long double>::infinity();
  if (space.empty() || !v || !(Length(*v) > 0)) return infinite;
  std::vector<Vector> taken;
  for (const CasNode* other : earlier) {
    const std::optional<Vector> w = CasColumnValues(other, a.size());
    if (!w || !(Length(*w) > 0)) continue;
    // Only earlier columns that lie in this same space count as taken; those belonging to other
    // eigenvalues must not rule out the new one.
    if (Length(Project(*w, space)) <= 1e-6L * Length(*w)) Extend(taken, *w, 1e-3L);
  }
  // A column that is nearly a combination of the taken ones adds no new direction and is refused,
  // even if it lies in the space.
  if (Length(Project(*v, taken)) <= 1e-3L * Length(*v)) return infinite;
  return Length(Project(*v, space)) / Length(*v);
}

// Counts the independent directions across the eigenspaces of all values. A repeated value adds
// nothing: [[1,1],[0,1]] with values 1, 1 gives 1, not 2.
std::size_t CasEigenspacesRank(const ExtGrid& a, const std::vector<ExtComplex>& values, long double spread) {
  std::vector<Vector> basis;
  for (const ExtComplex& z : values)
    for (const Vector& v : Eigenspace(a, z, spread)) Extend(basis, v, 1e-3L);
  return basis.size();
}

CasNode* CasEigenspaceColumn(const ExtGrid& a, ExtComplex centre, long double spread,
                             const std::vector<const CasNode*>& earlier) {
  const std::size_t n = a.size();
  const std::vector<Vector> space = Eigenspace(a, centre, spread);
  if (space.empty()) return nullptr;
  // The earlier columns as coordinates in the space, made orthonormal; a
  // column that lies outside it has no part to avoid.
  std::vector<Vector> taken;
  for (const CasNode* column : earlier) {
    const std::optional<Vector> v = CasColumnValues(column, n);
    if (!v) return nullptr;
    Vector coordinates;
    for (const Vector& b : space) coordinates.push_back(Dot(b, *v));
    Extend(taken, coordinates, 1e-3L);
  }
  // The coordinate axis with the most left beside them.
  Vector chosen;
  // The starting bound means that when the taken columns fill the space, no axis qualifies and
  // null is returned. The strict comparison keeps the first axis on a tie. With (0.6, 0.8) taken,
  // the axes keep lengths 0.8 and 0.6, so the first is chosen.
  long double most = 1e-6L;
  for (std::size_t k = 0; k < space.size(); ++k) {
    Vector axis(space.size(), 0);
    axis[k] = 1;
    const Vector rest = Project(axis, taken);
    if (Length(rest) > most) {
      most = Length(rest);
      chosen = rest;
    }
  }
  if (chosen.empty()) return nullptr;
  // Turns the chosen coordinates back into a full column as a combination of the basis vectors.
  Vector column(n, 0);
  for (std::size_t k = 0; k < space.size(); ++k)
    for (std::size_t i = 0; i < n; ++i) column[i] += chosen[k] * space[k][i];
  return CasColumnOf(column);
}

}  // namespace cas
