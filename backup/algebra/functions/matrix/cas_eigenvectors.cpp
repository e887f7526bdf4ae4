#include "backup/algebra/functions/matrix/cas_eigenvectors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "backup/algebra/functions/matrix/cas_det_inverse.h"
#include "backup/algebra/functions/matrix/cas_echelon.h"
#include "backup/algebra/functions/matrix/cas_eigen_cluster_column.h"
#include "backup/algebra/functions/matrix/cas_eigen_dense.h"
#include "backup/algebra/functions/matrix/cas_eigen_null_space.h"
#include "backup/algebra/functions/matrix/cas_eigen_space_column.h"
#include "backup/algebra/functions/matrix/cas_eigenvalues.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_args.h"
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/functions/matrix/cas_result_store.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/elementary/cas_abs_signum.h"

namespace {

using cas::MatrixGrid;

// The counters shared across the columns of one eigenvector matrix.
struct NullSearch {
  std::uint32_t handedOut = 0;  // unit vectors given for a zero λ·I - A
  std::uint32_t freeCount = 0;  // free variables met by the last search
};

CasNode* EigenvectorListOf(std::vector<CasNode*> elements) {
  if (elements.empty()) return CasNewNode(kOpList, 0);
  return CasNewNodeOver(kOpList, elements);
}

std::vector<CasNode*> UnitVector(std::uint32_t n, std::uint32_t k) {
  std::vector<CasNode*> x;
  for (std::uint32_t i = 1; i <= n; ++i) x.push_back(i == k ? CasNewOne() : CasNewZero());
  return x;
}

CasNode* Negated(CasNode* x) { return CasMakeProduct(CasNewMinusOne(), x); }

// The free-variable construction: x from the back, the first `index` free
// variables set to -1, later ones to 1. *met counts the free variables.
std::vector<CasNode*> FreeVariableVector(MatrixGrid e, std::uint32_t n, int index, int mode, std::uint32_t* met) {
  const auto zero = [mode](const CasNode* t) { return CasIsZeroWithin(t, mode) != 0; };
  std::vector<CasNode*> x(n + 1, nullptr);
  *met = 0;
  if (zero(e.At(n, n))) {
    x[n] = CasNewMinusOne();
    for (std::uint32_t i = 1; i < n; ++i) e.Set(i, n, CasMultiplyExpand(e.Take(i, n), CasNewMinusOne()));
    ++*met;
    --index;
  } else {
    x[n] = CasNewZero();
    for (std::uint32_t i = 1; i < n; ++i) e.Set(i, n, CasNewZero());
  }
  for (std::uint32_t k = n - 1; k >= 1; --k) {
    if (zero(e.At(k, k))) {
      ++*met;
      if (index > 0) {
        x[k] = CasNewMinusOne();
        --index;
        for (std::uint32_t i = 1; i < k; ++i) e.Set(i, n, CasMakeDifference(e.Take(i, n), e.Copy(i, k)));
      } else {
        x[k] = CasNewOne();
        for (std::uint32_t i = 1; i < k; ++i) e.Set(i, n, CasMakeSum(e.Copy(i, k), e.Take(i, n)));
      }
    } else {
      x[k] = CasMultiplyExpand(e.Copy(k, n), CasNewMinusOne());
      for (std::uint32_t i = 1; i < k; ++i)
        e.Set(i, n, CasMakeSum(CasMakeProduct(e.Copy(i, k), CasCopyTree(x[k])), e.Take(i, n)));
    }
    for (std::uint32_t i = 1; i < k; ++i) e.Set(i, k, CasNewZero());
  }
  x.erase(x.begin());
  return x;
}

void FoldIntoLastColumn(MatrixGrid& e, std::uint32_t n) {
  for (std::uint32_t i = 1; i + 2 <= n; ++i) {
    CasNode* sum = e.Take(i, n);
    for (std::uint32_t c = i + 1; c + 1 <= n; ++c) {
      sum = CasMakeSum(sum, e.Take(i, c));
      e.Set(i, c, CasNewZero());
    }
    e.Set(i, n, sum);
  }
}

// The default construction: x from the back with x_n = 1, free positions
// set to 1 and folded into the right-hand column.
std::vector<CasNode*> DefaultVector(MatrixGrid& e, std::uint32_t n, int mode) {
  const auto zero = [mode](const CasNode* t) { return CasIsZeroWithin(t, mode) != 0; };
  std::vector<CasNode*> x{CasNewOne()};  // reversed: x_n first
  const auto dropLast = [&] {
    CasFreeTree(x.front());
    x.front() = CasNewZero();
    for (std::uint32_t i = 1; i < n; ++i) e.Set(i, n, CasNewZero());
  };
  std::uint32_t j = n;
  bool moved = false;
  while (j > 1 && zero(e.At(j - 1, j - 1))) {
    x.push_back(CasNewOne());
    --j;
    moved = true;
  }
  if (moved) {
    if (!zero(e.At(n, n))) dropLast();
    FoldIntoLastColumn(e, n);
  }
  while (j > 1) {
    if (zero(e.At(j - 1, j - 1))) {
      if (!zero(e.At(n, n))) dropLast();
      x.push_back(CasNewOne());
      FoldIntoLastColumn(e, n);
    } else {
      x.push_back(Negated(e.Copy(j - 1, n)));
    }
    --j;
  }
  return {x.rbegin(), x.rend()};
}

void ClearAboveDiagonal(MatrixGrid& e, std::uint32_t n, int mode) {
  std::uint32_t limit = n - 1;
  for (std::uint32_t i = 2; i <= limit; ++i) {
    const bool zeroPivot = CasIsZeroWithin(e.At(i, i), mode) != 0;
    if (zeroPivot) limit = n;
    for (std::uint32_t j = 1; j < i; ++j) {
      for (std::uint32_t k = i + 1; k <= n; ++k)
        e.Set(j, k, CasMakeDifference(e.Take(j, k), CasMakeProduct(e.Copy(j, i), e.Copy(i, k))));
      if (!zeroPivot) e.Set(j, i, CasNewZero());
    }
  }
}

void AlignPivotsToDiagonal(MatrixGrid& e, int mode, std::uint32_t n) {
  for (std::uint32_t i = 1; i <= n; ++i) {
    if (!CasIsZeroWithin(e.At(i, i), mode)) continue;
    for (std::uint32_t c = i + 1; c <= n; ++c) {
      if (CasIsZeroWithin(e.At(i, c), mode)) continue;
      for (std::uint32_t k = i; k <= n; ++k) {
        CasNode* upper = e.Take(i, k);
        e.Set(i, k, e.Take(c, k));
        e.Set(c, k, upper);
      }
    }
  }
}

// A vector (not normalised) in the null space of m (n × n, taken over).
std::vector<CasNode*> NullSpaceVector(CasNode* m, std::uint32_t n, int mode, int index, NullSearch& search) {
  if (index > 1 && search.freeCount < 2) index = 0;
  search.freeCount = 0;
  if (n == 1) {
    // λ - a is the only entry; any non-zero number spans the null space.
    CasFreeTree(m);
    return {CasNewOne()};
  }
  MatrixGrid e = MatrixGrid::From(CasMatrixAppendZeroColumn(m));
  int singular = 0;
  int sign = 1;
  cas::BareissEliminate(e, n, n + 1, &singular, &sign, mode, 0);
  cas::NormalizeLeadingEntries(e, 1);
  AlignPivotsToDiagonal(e, mode, n);
  const auto zero = [mode](const CasNode* t) { return CasIsZeroWithin(t, mode) != 0; };
  const auto tryFree = [&](std::vector<CasNode*>* out) {
    std::uint32_t met = 0;
    std::vector<CasNode*> x = FreeVariableVector(e.Clone(), n, index, mode, &met);
    search.freeCount += met;
    if (met > 1) {
      *out = std::move(x);
      return true;
    }
    for (CasNode* value : x) CasFreeTree(value);
    return false;
  };
  std::vector<CasNode*> result;
  if (zero(e.At(1, 1))) {
    bool allZero = true;
    for (std::uint32_t c = 2; c <= n && allZero; ++c) allZero = zero(e.At(1, c)) && zero(e.At(c, c));
    if (allZero) {
      // λ·I - A is zero: hand out e1, e2, ... in turn.
      const std::uint32_t k = search.handedOut < n ? search.handedOut + 1 : n;
      ++search.handedOut;
      return UnitVector(n, k);
    }
    if (index > 0 && tryFree(&result)) return result;
    return UnitVector(n, 1);
  }
  ClearAboveDiagonal(e, n, mode);
  if (index > 0 && tryFree(&result)) return result;
  return DefaultVector(e, n, mode);
}

// Every entry approximates to a number.
bool AllNumbers(const std::vector<CasNode*>& x) {
  for (const CasNode* value : x) {
    CasNode* approximated = CasApproximate(CasCopyTree(value));
    const bool number = CasIsNumber(approximated) != 0;
    CasFreeTree(approximated);
    if (!number) return false;
  }
  return true;
}

CasNode* NormalizeVector(std::vector<CasNode*> x) {
  CasNode* s = CasNewZero();
  for (CasNode* value : x) s = CasMakeSum(s, CasMakePower(CasNumberAbs(CasApproximate(CasCopyTree(value))), CasNewTwo()));
  CasNode* scale = CasMakePower(s, CasNewMinusHalf());
  std::vector<CasNode*> out;
  for (CasNode* value : x) out.push_back(CasApproximate(CasMakeProduct(value, CasCopyTree(scale))));
  CasFreeTree(scale);
  return EigenvectorListOf(std::move(out));
}

bool IsMatrixNode(const CasNode* x) { return x != nullptr && x->opcode == kOpMatrix; }

bool AllNumericConstants(const CasNode* tree) {
  for (const CasNode* element : cas::OperandsOf(tree))
    if (!CasIsNumericConstant(element) || element->opcode == kOpList) return false;
  return true;
}

bool MatrixIsNumeric(const CasNode* matrix) {
  for (const CasNode* row : cas::OperandsOf(matrix))
    if (!AllNumericConstants(row)) return false;
  return true;
}

// lambda·I - A.
MatrixGrid ShiftedBy(const MatrixGrid& a, const CasNode* lambda) {
  const std::uint32_t n = a.Rows();
  MatrixGrid m(n, n);
  for (std::uint32_t r = 1; r <= n; ++r)
    for (std::uint32_t c = 1; c <= n; ++c)
      m.Set(r, c, CasMakeDifference(r == c ? CasCopyTree(lambda) : CasNewZero(), a.Copy(r, c)));
  return m;
}

// A column whose residual on its own value is above this (relative to the
// matrix's largest entry) is no eigenvector to the digits a value shows.
constexpr long double kOwnResidual = 1e-10L;
// A further column of an exactly repeated value keeps the null space's
// choice unless its residual is this large: then it is no eigenvector at
// all, whatever digits the value shows.
constexpr long double kNoEigenvector = 1e-6L;

// A further column of an exactly repeated value (taken over) that is no
// eigenvector of it: the numeric null space of lambda·I - A, away from the
// value's earlier columns, then inverse iteration. A candidate that adds to
// the span of those columns is taken first; failing one, the candidate of
// the smallest residual (the two vectors of a near-defective pair 10^-7
// apart are one to the digits shown, and a repeated vector is still an
// eigenvector, a residual of 0.3 none).
CasNode* FurtherColumn(const cas::ExtGrid& a, const CasNode* lambda, const std::vector<const CasNode*>& same,
                       const std::vector<const CasNode*>& agreeing, CasNode* column, const MatrixGrid& m, int mode) {
  std::vector<CasNode*> candidates;
  for (const int tolerance : {mode, 2})
    if (CasNode* found = CasNullSpaceColumn(m, same, tolerance)) candidates.push_back(found);
  if (CasNode* found = CasInverseIterationColumn(a, lambda, agreeing)) candidates.push_back(found);
  long double residual = CasEigenvectorResidual(a, lambda, column);
  std::size_t best = candidates.size();
  bool adds = false;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    const long double own = CasEigenvectorResidual(a, lambda, candidates[k]);
    const bool apart = own <= kNoEigenvector && !CasIsInSpanWithin(candidates[k], same);
    if ((apart && !adds) || (apart == adds && own < residual)) {
      best = k;
      residual = own;
      adds = apart;
    }
  }
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    if (k != best) CasFreeTree(candidates[k]);
  }
  if (best == candidates.size()) return column;
  CasFreeTree(column);
  return candidates[best];
}

// The column for value j (taken over), or a better one. A value that
// agrees with an earlier one only within the iteration's tolerance (simple
// values 10^-7 apart beside a near-defective block, a near pair 2·10^-6
// apart) took that value's null space, and an elimination whose zero test
// is a tolerance can take a near value's vector, or a sum of two, for its
// own: such a column was no eigenvector of the value it stands under.
// Inverse iteration at the value itself, on the entries in extended
// precision, finds its vector; it is taken when its residual is smaller.
CasNode* OwnValueColumn(const cas::ExtGrid& a, const std::vector<const CasNode*>& lambdas, std::uint32_t j,
                        const std::vector<CasNode*>& columns, CasNode* column, const MatrixGrid& m, int mode) {
  if (a.empty()) return column;
  const long double residual = CasEigenvectorResidual(a, lambdas[j], column);
  if (residual <= kOwnResidual) return column;
  // The start leaves out the columns of every value that agrees with this
  // one, so that values of one eigenspace split in their last digits get
  // columns of their own.
  std::vector<const CasNode*> agreeing;
  std::vector<const CasNode*> same;
  for (std::uint32_t k = 0; k < j; ++k) {
    if (CasEigenvaluesAgree(lambdas[k], lambdas[j])) agreeing.push_back(columns[k]);
    if (CasTreesEqual(lambdas[k], lambdas[j])) same.push_back(columns[k]);
  }
  // A further column of a value repeated exactly spans more of its
  // eigenspace; the null space chose it apart from the earlier ones, and
  // inverse iteration, which keeps what its start holds of the eigenspace,
  // could hand back one nearly in their span.
  if (!same.empty())
    return residual <= kNoEigenvector ? column : FurtherColumn(a, lambdas[j], same, agreeing, column, m, mode);
  CasNode* found = CasInverseIterationColumn(a, lambdas[j], agreeing);
  if (found == nullptr) return column;
  if (CasEigenvectorResidual(a, lambdas[j], found) < residual) {
    CasFreeTree(column);
    return found;
  }
  CasFreeTree(found);
  return column;
}

// A column whose residual on its own value is above this (relative to
// the matrix's largest entry) is no eigenvector to the 10 digits shown.
constexpr long double kShownResidual = 1e-9L;

// The largest entry of (A - z·I)·v over the largest entry of A (at least 1)
// and the length of v; infinite when the column cannot be read.
long double ResidualAt(const cas::ExtGrid& a, cas::ExtComplex z, const CasNode* column) {
  const std::optional<std::vector<cas::ExtComplex>> v = CasColumnValues(column, a.size());
  if (!v) return std::numeric_limits<long double>::infinity();
  long double largest = 1;
  long double worst = 0;
  long double length = 0;
  for (const cas::ExtComplex& x : *v) length += std::norm(x);
  for (std::size_t r = 0; r < a.size(); ++r) {
    cas::ExtComplex sum = -z * (*v)[r];
    for (std::size_t c = 0; c < a.size(); ++c) {
      sum += a[r][c] * (*v)[c];
      largest = std::max(largest, std::abs(a[r][c]));
    }
    worst = std::max(worst, std::abs(sum));
  }
  if (!(length > 0)) return std::numeric_limits<long double>::infinity();
  return worst / (largest * std::sqrt(length));
}

// Whether the value z of the grid's spectrum may be one of the copies of
// the whole value v that a repeated eigenvalue splits into: its imaginary
// part and the fraction past its integer part (sign kept) below 10^-6, and
// no other value of eigVl's list nearer to it. A neighbour on the other
// side of v (-2.9999995 beside a block of -3) keeps its own digits and
// stands for no column of v; nor does -1.0000001 beside a block of -1,
// which eigVl shows as a value of its own.
bool TidiedTo(cas::ExtComplex z, long double v, const std::vector<cas::ExtComplex>& shown) {
  if (!(std::fabs(z.imag()) < 1e-6L && std::trunc(z.real()) == v && std::fabs(z.real() - v) < 1e-6L)) return false;
  const long double own = std::abs(z - cas::ExtComplex(v, 0));
  for (const cas::ExtComplex& w : shown)
    if (w != cas::ExtComplex(v, 0) && std::abs(z - w) < own) return false;
  return true;
}

// The column of value j (taken over), or, where its residual on the value
// is above what 10 digits show, a vector of the null space of λ·I - A
// taken at the value in extended precision with complete pivoting, the
// rounding of the value's digits (and of the entries' own, where they hold
// 13) as the spread: beside the earlier columns of the same value while
// that space has room, else the space's vector again, since a Jordan block
// has fewer eigenvectors than its count. The null space's elimination
// under its 10^-6 tolerance took a Jordan block's generalised vector, or a
// neighbour 10^-6 away, for the value's own, with residuals of 10^-7; the
// vector found replaces it only where its residual is ten times smaller.
// An integer value of a real matrix stands for the copies a repeated
// eigenvalue splits into in the grid's spectrum (a block of -11 as values
// 10^-7 apart): each of those (its real part) that no other shown value is
// nearer to is a value the column may belong to, and the one whose space
// gives the smallest residual is taken.
CasNode* SharperColumn(const cas::ExtendedMatrix& fine, const std::optional<std::vector<cas::ExtComplex>>& spectrum,
                       const std::vector<cas::ExtComplex>& shown, const CasNode* lambda,
                       const std::vector<const CasNode*>& same, CasNode* column) {
  const std::optional<cas::ExtComplex> value = CasEigenvalueNumber(lambda);
  if (fine.grid.empty() || !value) return column;
  const long double scale = std::max<long double>(1, std::abs(*value));
  std::vector<cas::ExtComplex> centres{*value};
  bool real = value->imag() == 0;
  for (const auto& row : fine.grid)
    for (const cas::ExtComplex& x : row) real = real && x.imag() == 0;
  if (spectrum && real && value->real() == std::round(value->real()))
    for (const cas::ExtComplex& z : *spectrum) {
      if (!TidiedTo(z, value->real(), shown)) continue;
      bool known = false;
      for (const cas::ExtComplex& c : centres) known = known || std::abs(c.real() - z.real()) <= 1e-12L * scale;
      if (!known) centres.emplace_back(z.real(), 0);
    }
  const auto residual = [&](const CasNode* v) {
    long double best = std::numeric_limits<long double>::infinity();
    for (const cas::ExtComplex& c : centres) best = std::min(best, ResidualAt(fine.grid, c, v));
    return best;
  };
  const long double current = residual(column);
  if (!(current > kShownResidual)) return column;
  const long double spread = (fine.coarse ? 5e-13L : 1e-13L) * scale;
  CasNode* best = nullptr;
  long double bestResidual = std::numeric_limits<long double>::infinity();
  for (const bool beside : {true, false}) {
    for (const cas::ExtComplex& c : centres) {
      CasNode* found = cas::CasEigenspaceColumn(fine.grid, c, spread, beside ? same : std::vector<const CasNode*>{});
      if (found == nullptr) continue;
      const long double own = ResidualAt(fine.grid, c, found);
      if (own < bestResidual) {
        CasFreeTree(best);
        best = found;
        bestResidual = own;
      } else {
        CasFreeTree(found);
      }
    }
    if (best != nullptr) break;
  }
  if (best == nullptr) return column;
  if (bestResidual < current / 10) {
    CasFreeTree(column);
    return best;
  }
  CasFreeTree(best);
  return column;
}

}  // namespace

CasNode* CasEigenvectorMatrix(CasNode* matrix, CasNode* eigenvalues, int mode, const CasNode* exact) {
  if (!CasIsMatrix(matrix) || eigenvalues == nullptr || eigenvalues->opcode != kOpList)
    CasRaiseError(kCasErrInternal);
  const cas::ExtendedMatrix fine = cas::CasExtendedMatrix(exact != nullptr ? exact : matrix);
  const MatrixGrid a = MatrixGrid::From(matrix);
  const std::uint32_t n = a.Rows();
  if (a.Columns() != n) CasRaiseError(kCasErrInternal);
  std::vector<const CasNode*> lambdas = cas::OperandsOf(eigenvalues);
  MatrixGrid v(n, static_cast<std::uint32_t>(lambdas.size()));
  NullSearch search;
  std::vector<CasNode*> columns;
  cas::NearValueColumns near(fine, lambdas);
  const std::optional<std::vector<cas::ExtComplex>> spectrum =
      fine.grid.empty() ? std::nullopt : cas::CasDenseEigenvalues(fine.grid);
  std::vector<cas::ExtComplex> shown;
  for (const CasNode* lambda : lambdas)
    if (const std::optional<cas::ExtComplex> z = CasEigenvalueNumber(lambda)) shown.push_back(*z);
  for (std::uint32_t j = 0; j < lambdas.size(); ++j) {
    CasPollBreak();
    // A repeated eigenvalue the iteration split into values a few units of
    // 10^-6 apart is still one: its columns come from one matrix and count
    // as further vectors of it.
    int index = 0;
    for (std::uint32_t k = j; k > 0 && CasEigenvaluesAgree(lambdas[k - 1], lambdas[j]); --k) ++index;
    const CasNode* lambda = lambdas[j - static_cast<std::uint32_t>(index)];
    MatrixGrid m = ShiftedBy(a, lambda);
    std::vector<const CasNode*> earlier;
    for (std::uint32_t k = 0; k < j; ++k)
      if (CasEigenvaluesAgree(lambdas[k], lambda)) earlier.push_back(columns[k]);
    std::vector<CasNode*> raw;
    // The eigenvalues' exact route may have left little of the pool; what
    // a construction that runs out of nodes took stays there until the
    // command ends, and the numeric null space needs next to none.
    const CasErrorCode code =
        cas::RunGuarded([&] { raw = NullSpaceVector(m.Clone().Release(), n, mode, index, search); });
    if (code != kCasOk && code != kCasErrMemory) CasRaiseError(code);
    // Near a repeated eigenvalue known to every digit, the elimination can
    // divide by a pivot that is zero to the last digit and hand back error
    // entries, which no norm can take; the numeric null space takes over.
    if (code != kCasOk || !AllNumbers(raw)) {
      CasNode* found = CasNullSpaceColumn(m, earlier, mode);
      if (found == nullptr) found = NormalizeVector(UnitVector(n, 1));
      for (CasNode* value : raw) CasFreeTree(value);
      raw.clear();
      for (std::uint32_t r = 0; r < n; ++r) raw.push_back(CasCopyOperandAt(found, r));
      CasFreeTree(found);
    }
    CasNode* column = NormalizeVector(std::move(raw));
    // The construction can miss a free variable at a repeated eigenvalue
    // and hand back a vector that is none, or one already handed out while
    // the eigenspace has more; the null space itself decides.
    if (!CasIsNullVectorWithin(m, column, mode) || CasIsInSpanWithin(column, earlier)) {
      if (CasNode* found = CasNullSpaceColumn(m, earlier, mode)) {
        CasFreeTree(column);
        column = found;
      }
    }
    column = OwnValueColumn(fine.grid, lambdas, j, columns, column, m, mode);
    if (CasNode* own = near.Column(j, columns, column)) {
      CasFreeTree(column);
      column = own;
    }
    // Whatever road it came by, a column of a value shown more than once
    // lies in that value's eigenspace, and beside its earlier columns while
    // the space has room.
    std::vector<std::size_t> same;
    for (std::uint32_t k = 0; k < j; ++k)
      if (CasTreesEqual(lambdas[k], lambdas[j])) same.push_back(k);
    column = near.RepeatColumn(j, same, columns, column);
    // A real value of a real matrix takes a real column, whatever road
    // gave a non-real one.
    std::vector<const CasNode*> alike;
    for (std::uint32_t k = 0; k < j; ++k)
      if (CasEigenvaluesAgree(lambdas[k], lambdas[j])) alike.push_back(columns[k]);
    column = CasRealColumn(fine.grid, lambdas[j], alike, column);
    std::vector<const CasNode*> sameColumns;
    for (const std::size_t k : same) sameColumns.push_back(columns[k]);
    column = SharperColumn(fine, spectrum, shown, lambdas[j], sameColumns, column);
    for (std::uint32_t r = 1; r <= n; ++r) v.Set(r, j + 1, CasCopyOperandAt(column, r - 1));
    columns.push_back(column);
  }
  for (CasNode* column : columns) CasFreeTree(column);
  CasFreeTree(eigenvalues);
  return v.Release();
}

CasNode* CasEvalEigVc(CasNode* node) {
  if (node == nullptr || node->count != 1) CasRaiseError(kCasErrInternal);
  CasNode* a = CasUnwrap(node);
  if (!CasIsMatrix(a)) return CasReplaceByError(a, kCasErrArgumentType);
  CasNode* copy = CasCopyTree(a);
  CasNode* values = CasEigenvalues(a, CasMatrixRowCount(copy));
  if (values->opcode != kOpList) {
    CasFreeTree(copy);
    return values;
  }
  if (values->count == 1) {
    CasFreeTree(values);
    CasFreeTree(copy);
    return CasNewUnary(kOpMatrix, CasNewUnary(kOpMatrix, CasNewOne()));
  }
  // The approximated matrix, as deigvc takes it: the exact entries made
  // every entry of lambda*I - A a tree of its own, which ran out of nodes
  // where the eigenvalues' exact route had used up most of the pool.
  CasNode* exact = CasCopyTree(copy);
  CasNode* vectors = CasEigenvectorMatrix(CasApproximate(copy), values, 1, exact);
  CasFreeTree(exact);
  return vectors;
}

CasNode* CasEvalDeigvc(CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->count == 0 || node->count > 3) CasRaiseError(kCasErrInternal);
  CasNode* a = node->u.links.first;
  if (!IsMatrixNode(a) || !CasIsMatrix(a)) CasRaiseError(kCasErrArgumentType);
  if (node->count == 2) CasRaiseError(kCasErrInternal);
  // The vectors go to x: a name that cannot be written is refused before
  // any work or write.
  CasNode* target = CasNewNameX();
  if (const CasErrorCode code = CasCheckResultName(target); code != kCasOk) {
    CasFreeTree(target);
    return CasReplaceByError(node, code);
  }
  const std::uint32_t n = CasMatrixRowCount(a);
  if (node->count == 1) {
    CasNode* values = CasEigenvalues(CasCopyTree(a), n);
    if (values->opcode != kOpList) {
      CasFreeTree(target);
      CasFreeTree(node);
      return values;
    }
    CasAppendOperand(node, values);
    CasAppendOperand(node, CasNewOne());
  }
  const CasNode* values = CasSecondOperand(node);
  const CasNode* modeNode = CasThirdOperand(node);
  if (values->opcode != kOpList || modeNode->opcode != kOpInteger) CasRaiseError(kCasErrArgumentType);
  if (modeNode->count > 2 || BigIsNegative(modeNode->u.integer) || BigCompareShort(modeNode->u.integer, 128) == 1)
    CasRaiseError(kCasErrMemory);
  if (values->count == 0 || !AllNumericConstants(values)) CasRaiseError(kCasErrArgumentType);
  // A vector of λ·I - A needs a square matrix of numbers.
  if (CasMatrixColumnCount(a) != n) CasRaiseError(kCasErrDimension);
  if (!MatrixIsNumeric(a) || CasMatrixHasForeignElement(a)) CasRaiseError(kCasErrArgumentType);
  const int mode = BigToShort(modeNode->u.integer);
  CasNode* approximated = CasApproximate(CasCopyTree(a));
  CasNode* vectors = CasEigenvectorMatrix(CasCopyTree(approximated), CasCopyTree(values), mode);
  CasNode* product = CasMakeProduct(approximated, CasCopyTree(vectors));
  if (!CasIsMatrix(product)) {
    CasFreeTree(target);
    CasFreeTree(vectors);
    CasFreeTree(node);
    return product;
  }
  const MatrixGrid p = MatrixGrid::From(product);
  const MatrixGrid v = MatrixGrid::CopyOf(vectors);
  MatrixGrid residual(p.Rows(), p.Columns());
  std::vector<const CasNode*> lambdas = cas::OperandsOf(values);
  for (std::uint32_t c = 1; c <= p.Columns(); ++c)
    for (std::uint32_t r = 1; r <= p.Rows(); ++r)
      residual.Set(r, c, CasMakeDifference(p.Copy(r, c), CasMakeProduct(CasCopyTree(lambdas[c - 1]), v.Copy(r, c))));
  CasFreeTree(node);
  const CasErrorCode code = CasStoreResult(vectors, target);
  CasFreeTree(target);
  if (code != kCasOk) return CasNewErrorNode(code);
  return CasFlushRealZeros(residual.Release());
}
