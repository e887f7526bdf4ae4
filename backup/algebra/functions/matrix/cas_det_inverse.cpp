#include "backup/algebra/functions/matrix/cas_det_inverse.h"

#include <numeric>
#include <utility>
#include <vector>

#include "backup/algebra/functions/matrix/cas_echelon.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_args.h"
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

using cas::MatrixGrid;

MatrixGrid Minor(const MatrixGrid& g, std::uint32_t row, std::uint32_t column) {
  const std::uint32_t n = g.Rows();
  MatrixGrid out(n - 1, g.Columns() - 1);
  std::uint32_t r2 = 0;
  for (std::uint32_t r = 1; r <= n; ++r) {
    if (r == row) continue;
    ++r2;
    std::uint32_t c2 = 0;
    for (std::uint32_t c = 1; c <= g.Columns(); ++c) {
      if (c == column) continue;
      out.Set(r2, ++c2, g.Copy(r, c));
    }
  }
  return out;
}

// Product of three factors, the first two multiplied first.
CasNode* Triple(const MatrixGrid& g, std::uint32_t a, std::uint32_t b, std::uint32_t c, bool raw) {
  const std::uint32_t cols[3] = {a, b, c};
  CasNode* p = nullptr;
  for (std::uint32_t row = 1; row <= 3; ++row) {
    CasNode* x = g.Copy(row, cols[row - 1]);
    if (p == nullptr)
      p = x;
    else
      p = raw ? CasNewBinaryRaw(kOpProduct, p, x) : CasMakeProduct(p, x);
  }
  return p;
}

CasNode* Sarrus(const MatrixGrid& g) {
  const bool raw = CasIsAssistMode() != 0;
  // + a11a22a33 − a11a23a32 − a12a21a33 + a12a23a31 + a13a21a32 − a13a22a31,
  // each term written by the columns of rows 1, 2, 3.
  struct Term {
    std::uint32_t c1, c2, c3;
    bool minus;
  };
  static constexpr Term kTerms[6] = {{1, 2, 3, false}, {1, 3, 2, true},  {2, 1, 3, true},
                                     {2, 3, 1, false}, {3, 1, 2, false}, {3, 2, 1, true}};
  CasNode* sum = nullptr;
  for (const Term& t : kTerms) {
    CasNode* term = Triple(g, t.c1, t.c2, t.c3, raw);
    if (sum == nullptr)
      sum = term;
    else if (raw)
      sum = CasNewBinaryRaw(t.minus ? kOpSubtract : kOpSum, sum, term);
    else
      sum = t.minus ? CasMakeDifference(sum, term) : CasMakeSum(sum, term);
  }
  return sum;
}

CasNode* DeterminantByElimination(const MatrixGrid& g) {
  const std::uint32_t n = g.Rows();
  MatrixGrid work(n, n + 1);
  for (std::uint32_t r = 1; r <= n; ++r) {
    for (std::uint32_t c = 1; c <= n; ++c) work.Set(r, c, g.Copy(r, c));
    work.Set(r, n + 1, CasNewOne());
  }
  int singular = 0;
  int sign = 1;
  cas::BareissEliminate(work, n, n + 1, &singular, &sign, 0, 1);
  if (singular) return CasNewZero();
  CasNode* det = work.Take(n, n);
  return sign < 0 ? CasMakeProduct(det, CasNewMinusOne()) : det;
}

}  // namespace

namespace cas {

CasNode* Determinant(const MatrixGrid& g) {
  const std::uint32_t n = g.Rows();
  if (n == 0 || g.Columns() != n) CasRaiseError(kCasErrInternal);
  CasPollBreak();
  if (n == 1) return g.Copy(1, 1);
  if (n == 2) {
    if (CasIsAssistMode())
      return CasNewBinaryRaw(kOpSubtract, CasNewBinaryRaw(kOpProduct, g.Copy(1, 1), g.Copy(2, 2)),
                             CasNewBinaryRaw(kOpProduct, g.Copy(2, 1), g.Copy(1, 2)));
    return CasMakeDifference(CasMakeProduct(g.Copy(1, 1), g.Copy(2, 2)), CasMakeProduct(g.Copy(2, 1), g.Copy(1, 2)));
  }
  if (n == 3) return Sarrus(g);
  if (n <= 5) {
    CasNode* sum = CasNewZero();
    for (std::uint32_t i = 1; i <= n; ++i) {
      CasNode* minor = Determinant(Minor(g, i, 1));
      CasNode* term = nullptr;
      if (i % 2 == 1) {
        term = CasMakeProduct(minor, g.Copy(i, 1));
      } else {
        CasNode* factors[3] = {minor, g.Copy(i, 1), CasNewMinusOne()};
        term = CasSimplifyProduct(CasNewNodeOver(kOpProduct, factors));
      }
      sum = CasMakeSum(sum, term);
    }
    return sum;
  }
  return DeterminantByElimination(g);
}

void BareissEliminate(MatrixGrid& g, std::uint32_t n, std::uint32_t last, int* singular, int* sign, int zeroMode,
                      int stopOnSingular) {
  if (n == 0 || g.Rows() < n || g.Columns() < last) CasRaiseError(kCasErrInternal);
  *singular = 0;
  *sign = 1;
  if (n == 1) return;
  std::vector<std::uint32_t> permutation(n);
  std::iota(permutation.begin(), permutation.end(), 1u);
  CasNode* previous = nullptr;
  std::uint32_t i = 1;
  std::uint32_t j = 1;
  while (i < last && j < n) {
    CasPollBreak();
    std::uint32_t k = j;
    while (k <= n && CasIsZeroWithin(g.At(k, i), zeroMode)) ++k;
    if (k > n) {
      if (stopOnSingular) {
        *singular = 1;
        break;
      }
      std::uint32_t l = j;
      while (l < last && CasIsZeroWithin(g.At(j, l), zeroMode)) ++l;
      // A pivot column swap is only of use when it puts a non-zero entry at
      // the pivot place; otherwise the column is skipped.
      if (l >= last || l > n || j > last - 1) {
        ++i;
        continue;
      }
      g.SwapColumns(j, l);
      std::swap(permutation[j - 1], permutation[l - 1]);
      if (CasIsZeroWithin(g.At(j, i), zeroMode)) {
        ++i;
        continue;
      }
      k = j;
    }
    if (k != j) {
      for (std::uint32_t c = i; c < last; ++c) {
        CasNode* a = g.Take(k, c);
        CasNode* b = g.Take(j, c);
        g.Set(k, c, b);
        g.Set(j, c, a);
      }
      *sign = -*sign;
    }
    for (std::uint32_t l = j + 1; l <= n; ++l) {
      for (std::uint32_t m = i + 1; m <= last; ++m) {
        CasNode* e = CasMakeDifference(CasMakeProduct(g.Copy(l, m), g.Copy(j, i)),
                                       CasMakeProduct(g.Copy(l, i), g.Copy(j, m)));
        if (previous != nullptr) e = CasToCommonDenominator(CasMakeQuotient(e, CasCopyTree(previous)));
        g.Set(l, m, e);
      }
      g.Set(l, i, CasNewZero());
    }
    CasFreeTree(previous);
    previous = g.Copy(j, i);
    ++j;
    ++i;
  }
  CasFreeTree(previous);
  for (std::uint32_t p = 1; p <= n && p <= permutation.size(); ++p) {
    if (permutation[p - 1] == p) continue;
    for (std::uint32_t q = p + 1; q <= n; ++q) {
      if (permutation[q - 1] != p) continue;
      g.SwapColumns(p, q);
      std::swap(permutation[p - 1], permutation[q - 1]);
      break;
    }
  }
}

}  // namespace cas

CasNode* CasEvalDet(CasNode* node) {
  if (node == nullptr || node->count != 1) CasRaiseError(kCasErrInternal);
  CasNode* m = CasUnwrap(node);
  if (!CasIsMatrix(m) || CasIsEmptyMatrixNode(m) || CasMatrixHasForeignElement(m))
    return CasReplaceByError(m, kCasErrArgumentType);
  if (CasMatrixRowCount(m) != CasMatrixColumnCount(m)) return CasReplaceByError(m, kCasErrDimension);
  CasNode* det = CasDeterminant(m);
  return CasIsAssistMode() ? det : CasExpand(det);
}

CasNode* CasDeterminant(CasNode* matrix) {
  MatrixGrid g = MatrixGrid::From(matrix);
  return cas::Determinant(g);
}

CasNode* CasBareissEliminate(CasNode* matrix, std::uint32_t n, std::uint32_t last, int* singular, int* sign,
                             int zeroMode, int stopOnSingular) {
  MatrixGrid g = MatrixGrid::From(matrix);
  cas::BareissEliminate(g, n, last, singular, sign, zeroMode, stopOnSingular);
  return g.Release();
}

CasNode* CasMatrixInverse(CasNode* matrix) {
  MatrixGrid g = MatrixGrid::From(matrix);
  const std::uint32_t n = g.Rows();
  if (n == 0 || g.Columns() != n) CasRaiseError(kCasErrInternal);
  CasNode* d = CasExpand(cas::Determinant(g));
  if (CasIsZero(d)) {
    CasFreeTree(d);
    return CasNewNode(kOpUndefined, 0);
  }
  MatrixGrid out(n, n);
  if (n == 1) {
    out.Set(1, 1, CasMakeQuotient(CasNewOne(), d));
    return out.Release();
  }
  if (n == 2) {
    out.Set(1, 1, g.Copy(2, 2));
    out.Set(1, 2, CasMakeProduct(g.Copy(1, 2), CasNewMinusOne()));
    out.Set(2, 1, CasMakeProduct(g.Copy(2, 1), CasNewMinusOne()));
    out.Set(2, 2, g.Copy(1, 1));
  } else {
    // The adjugate: cofactors, transposed, signs by position.
    for (std::uint32_t i = 1; i <= n; ++i)
      for (std::uint32_t j = 1; j <= n; ++j) {
        CasNode* cofactor = CasExpand(cas::Determinant(Minor(g, i, j)));
        if ((i + j) % 2 == 1) cofactor = CasMakeProduct(cofactor, CasNewMinusOne());
        out.Set(j, i, cofactor);
      }
  }
  for (std::uint32_t i = 1; i <= n; ++i)
    for (std::uint32_t j = 1; j <= n; ++j) out.Set(i, j, CasMakeQuotient(out.Take(i, j), CasCopyTree(d)));
  CasFreeTree(d);
  return out.Release();
}
