/*
 * Factors a square matrix into L and U row by row, and starts afresh after a row exchange whenever
 * a zero pivot blocks the work. The handler checks names, shape and entries first, puts a copy of
 * the matrix in pivot order, factors it and stores both results together at the end. The restart
 * loop owns the working matrix, so exchanges accumulate from one attempt to the next while L and U
 * are rebuilt each time.
 */
#include "backup/algebra/functions/matrix/cas_lu.h"

#include <utility>

#include "backup/algebra/functions/matrix/cas_echelon.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_args.h"
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/functions/matrix/cas_result_store.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

using cas::MatrixGrid;

// Σ L(i,k)·U(k,j) for k = 1 .. upTo, from 0.
CasNode* Inner(const MatrixGrid& l, const MatrixGrid& u, std::uint32_t i, std::uint32_t j, std::uint32_t upTo) {
  CasNode* sum = CasNewZero();
  for (std::uint32_t k = 1; k <= upTo; ++k) sum = CasMakeSum(sum, CasMakeProduct(l.Copy(i, k), u.Copy(k, j)));
  return sum;
}

// One attempt: true with L and U filled, or false with *swapA and *swapB
// the rows to exchange before the next attempt. Below a zero pivot the
// residual a - sum must itself be zero, or the row is exchanged with the
// pivot's row: writing 0 there (as the plain scheme does once the first
// pivot is zero) would drop what is left of that row from L*U.
bool TryFactor(const MatrixGrid& a, MatrixGrid& l, MatrixGrid& u, std::uint32_t* swapA, std::uint32_t* swapB) {
  const std::uint32_t n = a.Rows();
  l = MatrixGrid(n, n);
  u = MatrixGrid(n, n);
  l.Set(1, 1, CasNewOne());
  // With a zero first pivot, column 1 can stay only if it is zero all the way down; the first
  // nonzero entry below asks for its row to change places with row 1.
  const bool firstZero = CasIsZero(a.At(1, 1)) != 0;
  for (std::uint32_t r = 2; r <= n; ++r) {
    if (!firstZero) {
      l.Set(r, 1, CasMakeQuotient(a.Copy(r, 1), a.Copy(1, 1)));
    } else if (CasIsZero(a.At(r, 1)) != 0) {
      l.Set(r, 1, CasNewZero());
    } else {
      *swapA = 1;
      *swapB = r;
      return false;
    }
  }
  for (std::uint32_t c = 1; c <= n; ++c) u.Set(1, c, a.Copy(1, c));
  for (std::uint32_t i = 2; i <= n; ++i) {
    for (std::uint32_t j = 2; j <= n; ++j) {
      if (j >= i) {
        l.Set(i, j, j == i ? CasNewOne() : CasNewZero());
        // Inner reads L(i, k) left of the diagonal and U(k, j) above row i, all filled by now;
        // this is why rows go top down and columns left to right.
        u.Set(i, j, CasMakeDifference(a.Copy(i, j), Inner(l, u, i, j, i - 1)));
        continue;
      }
      const CasNode* d = u.At(j, j);
      if (!CasIsZero(d)) {
        u.Set(i, j, CasNewZero());
        l.Set(i, j, CasMakeQuotient(CasMakeDifference(a.Copy(i, j), Inner(l, u, i, j, j - 1)), CasCopyTree(d)));
        continue;
      }
      l.Set(i, j, CasNewZero());
      // For rows [1,2,3], [1,2,4], [2,5,6] the pivot U(2,2) is 2 - 1·2 = 0 and row 3 leaves 5 -
      // 2·2 = 1 here, so rows 2 and 3 are exchanged; the next attempt goes through.
      CasNode* residual = CasMakeDifference(a.Copy(i, j), Inner(l, u, i, j, j - 1));
      if (CasIsZero(residual)) {
        u.Set(i, j, residual);
        continue;
      }
      CasFreeTree(residual);
      *swapA = j;
      *swapB = i;
      return false;
    }
  }
  return true;
}

// U, or an error node when the restarts ran out.
CasNode* Factor(MatrixGrid a, CasNode** lower) {
  const std::uint32_t n = a.Rows();
  const std::uint32_t limit = CasLuRestartLimit(n);
  MatrixGrid l;
  MatrixGrid u;
  for (std::uint32_t restarts = 0;; ++restarts) {
    CasPollBreak();
    std::uint32_t swapA = 0;
    std::uint32_t swapB = 0;
    if (TryFactor(a, l, u, &swapA, &swapB)) break;
    // The count is compared after a failure, so n = 3 allows nine exchanges and the tenth failed
    // attempt gives the error.
    if (restarts >= limit) {
      *lower = nullptr;
      return CasNewErrorNode(kCasErrDomain);
    }
    a.SwapRows(swapA, swapB);
  }
  *lower = l.Release();
  return u.Release();
}

}  // namespace

std::uint32_t CasLuRestartLimit(std::uint32_t n) { return n * n; }

// The rows are not put in pivot order here, and exchanges made on the way are not reported to the
// caller.
CasNode* CasLuFactor(CasNode* matrix, CasNode** lower, std::uint32_t rows, std::uint32_t columns) {
  if (!CasIsMatrix(matrix) || rows != columns || CasMatrixRowCount(matrix) != rows ||
      CasMatrixColumnCount(matrix) != columns || lower == nullptr)
    CasRaiseError(kCasErrInternal);
  return Factor(MatrixGrid::From(matrix), lower);
}

CasNode* CasEvalLU(CasNode* node) {
  if (node == nullptr || node->count != 3) CasRaiseError(kCasErrInternal);
  const CasNode* lname = CasSecondOperand(node);
  const CasNode* uname = CasThirdOperand(node);
  if (lname->opcode != kOpName || uname->opcode != kOpName) return CasReplaceByError(node, kCasErrArgumentType);
  const CasNode* a = node->u.links.first;
  // CasIsMatrix accepts a first row without elements, hence the separate empty test; factoring
  // relies on an element at (1, 1).
  if (!CasIsMatrix(a) || CasIsEmptyMatrixNode(a) || CasMatrixHasForeignElement(a))
    return CasReplaceByError(node, kCasErrArgumentType);
  if (CasTreeContains(lname, a) || CasTreeContains(uname, a)) return CasReplaceByError(node, kCasErrDependentValue);
  const std::uint32_t n = CasMatrixRowCount(a);
  if (CasMatrixColumnCount(a) != n) return CasReplaceByError(node, kCasErrDimension);
  if (CasMatrixHasInfiniteOrUndefined(a)) return CasReplaceByError(node, kCasErrDomain);
  // Refused names leave every variable as it was.
  for (const CasNode* name : {lname, uname})
    if (const CasErrorCode code = CasCheckResultName(name); code != kCasOk) return CasReplaceByError(node, code);
  MatrixGrid grid = MatrixGrid::CopyOf(a);
  cas::OrderPivotRows(grid);
  CasNode* lower = nullptr;
  CasNode* upper = Factor(std::move(grid), &lower);
  if (upper->opcode == kOpError) {
    CasFreeTree(node);
    return upper;
  }
  // Both names point into node, so it is freed only after the store has used them.
  const CasErrorCode code = CasStoreResultPair(lower, lname, upper, uname);
  CasFreeTree(node);
  if (code != kCasOk) return CasNewErrorNode(code);
  return CasNewNode(kOpDone, 0);
}
