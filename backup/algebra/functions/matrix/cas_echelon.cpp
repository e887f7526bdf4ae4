/*
 * Brings a matrix to row echelon form for ref, and on to the reduced form for rref. Rows are first
 * ordered so that pivots sit on top, then eliminated by cross-multiplication, then divided by
 * their leading entries; rref also clears the entries above the leading 1s. The order matters:
 * elimination relies on ordered rows, and clearing relies on leading entries already being 1. The
 * remaining entry points expose single steps, so their callers must keep that order themselves.
 */
#include "backup/algebra/functions/matrix/cas_echelon.h"

#include <utility>

#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_args.h"
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"

namespace {

using cas::MatrixGrid;

bool Zero(const CasNode* x) { return CasIsZero(x) != 0; }

// Cross-multiplied entry a·d − b·c.
CasNode* Cross(const MatrixGrid& g, std::uint32_t i, std::uint32_t k, std::uint32_t l) {
  // The pivot row i supplies a and b, row k supplies c and d. For rows (2, 3) and (4, 5) with i =
  // 1, k = l = 2 this is 2·5 − 3·4 = −2.
  return CasMakeDifference(CasMakeProduct(g.Copy(i, i), g.Copy(k, l)), CasMakeProduct(g.Copy(i, l), g.Copy(k, i)));
}

// The grid without its first `count` columns.
MatrixGrid DropColumns(const MatrixGrid& g, std::uint32_t count) {
  MatrixGrid out(g.Rows(), g.Columns() - count);
  for (std::uint32_t r = 1; r <= g.Rows(); ++r)
    for (std::uint32_t c = count + 1; c <= g.Columns(); ++c) out.Set(r, c - count, g.Copy(r, c));
  return out;
}

// The grid with `count` zero columns in front.
MatrixGrid PrependZeroColumns(const MatrixGrid& g, std::uint32_t count) {
  MatrixGrid out(g.Rows(), g.Columns() + count);
  for (std::uint32_t r = 1; r <= g.Rows(); ++r)
    for (std::uint32_t c = 1; c <= g.Columns(); ++c) out.Set(r, c + count, g.Copy(r, c));
  return out;
}

void CheckShape(const CasNode* matrix, std::uint32_t rows, std::uint32_t columns) {
  if (!CasIsMatrix(matrix) || CasMatrixRowCount(matrix) != rows || CasMatrixColumnCount(matrix) != columns)
    CasRaiseError(kCasErrInternal);
}

CasNode* EchelonOf(CasNode* node, bool reduced) {
  if (node == nullptr || node->count != 1) CasRaiseError(kCasErrInternal);
  CasNode* m = CasUnwrap(node);
  if (!CasIsMatrix(m) || CasIsEmptyMatrixNode(m) || CasMatrixHasForeignElement(m))
    return CasReplaceByError(m, kCasErrArgumentType);
  m = CasResolveAngleMarks(m);
  // Resolving the marks may leave something other than a matrix, which is then the result as it
  // stands.
  if (!CasIsMatrix(m)) return m;
  MatrixGrid g = MatrixGrid::From(m);
  // Elimination takes a zero at (1, 1) to mean that the whole first column is zero, which holds
  // only once the rows are ordered.
  cas::OrderPivotRows(g);
  g = cas::EchelonCrossMultiply(std::move(g));
  cas::NormalizeLeadingEntries(g, 0);
  if (reduced) cas::ReduceAboveLeading(g);
  return g.Release();
}

}  // namespace

int CasIsZeroWithin(const CasNode* t, int mode) {
  if (t == nullptr) return 0;
  // Comes before the mode is looked at, so both parts are held to the same tolerance: a real part
  // of 10^-7 beside a zero one passes in mode 1 but not in mode 2.
  if (t->opcode == kOpComplex && t->count == 2)
    return CasIsZeroWithin(t->u.links.first, mode) && CasIsZeroWithin(CasSecondOperand(t), mode) ? 1 : 0;
  if (mode == 0) return CasIsZero(t);
  if (t->opcode == kOpInteger) return CasIsZero(t);
  if (t->opcode == kOpReal) return mode == 1 ? CasRealIsTiny6(t->u.real) : CasRealIsTiny10(t->u.real);
  return 0;
}

namespace cas {

void OrderPivotRows(MatrixGrid& g) {
  const std::uint32_t r = g.Rows();
  const std::uint32_t c = g.Columns();
  for (std::uint32_t t = 1; t < r; ++t) {
    bool moved = false;
    // The search restarts at column 1 for each t and may pick row t itself. When the rows from t
    // down are all zero, nothing moves.
    for (std::uint32_t col = 1; col <= c && !moved; ++col) {
      for (std::uint32_t row = t; row <= r; ++row) {
        if (Zero(g.At(row, col))) continue;
        g.SwapRows(row, t);
        moved = true;
        break;
      }
    }
  }
}

// Expects ordered rows. Each recursion works on fewer columns, so it ends at the single-column
// case at the latest.
MatrixGrid EchelonCrossMultiply(MatrixGrid m) {
  const std::uint32_t r = m.Rows();
  const std::uint32_t c = m.Columns();
  // With ordered rows a non-zero column has a non-zero top entry, so that entry alone decides
  // between a leading 1 and a zero column.
  if (c == 1) {
    MatrixGrid out(r, 1);
    if (!Zero(m.At(1, 1))) out.Set(1, 1, CasNewOne());
    return out;
  }
  if (Zero(m.At(1, 1))) return PrependZeroColumns(EchelonCrossMultiply(DropColumns(m, 1)), 1);
  for (std::uint32_t i = 1; i < r && i <= c; ++i) {
    CasPollBreak();
    MatrixGrid n(r, c);
    for (std::uint32_t row = 1; row <= i; ++row)
      for (std::uint32_t col = 1; col <= c; ++col) n.Set(row, col, m.Copy(row, col));
    // A zero here means column i is zero from row i down, so the pivot lies further right. With a
    // single column left to the right, the cross products below already give the zeros needed.
    if (Zero(m.At(i, i)) && i > 1 && c - i > 1 && r - i > 0) {
      // The block right of and below the first i-1 rows and columns is
      // brought to echelon form on its own.
      MatrixGrid block(r - i + 1, c - i + 1);
      for (std::uint32_t row = i; row <= r; ++row)
        for (std::uint32_t col = i; col <= c; ++col) block.Set(row - i + 1, col - i + 1, m.Copy(row, col));
      MatrixGrid solved = PrependZeroColumns(EchelonCrossMultiply(std::move(block)), i - 1);
      // Row 1 of the solved block corresponds to row i, which n already holds, so copying starts
      // at row 2, landing in row i + 1.
      for (std::uint32_t row = 2; row <= solved.Rows(); ++row)
        for (std::uint32_t col = 1; col <= c; ++col) n.Set(i + row - 1, col, solved.Copy(row, col));
      return n;
    }
    // Only columns right of i are computed; those up to i keep the zeros of the new grid, which is
    // the elimination itself.
    for (std::uint32_t k = i + 1; k <= r; ++k)
      for (std::uint32_t l = i + 1; l <= c; ++l) n.Set(k, l, Cross(m, i, k, l));
    m = std::move(n);
    // Restores the row order the next step's pivot test needs; after step r − 1 no further step
    // follows.
    if (i < r - 1) OrderPivotRows(m);
  }
  return m;
}

void NormalizeLeadingEntries(MatrixGrid& g, int mode) {
  for (std::uint32_t i = 1; i <= g.Rows(); ++i) {
    std::uint32_t j = 1;
    while (j <= g.Columns() && CasIsZeroWithin(g.At(i, j), mode)) ++j;
    if (j > g.Columns()) continue;
    // The pivot leaves the grid and is owned here: each quotient gets its own copy, and the
    // original is freed after the row.
    CasNode* pivot = g.Take(i, j);
    g.Set(i, j, CasNewOne());
    for (std::uint32_t k = j + 1; k <= g.Columns(); ++k) {
      CasNode* value = CasSimplifyMedium(CasExpand(CasMakeQuotient(g.Take(i, k), CasCopyTree(pivot))));
      // A value within tolerance becomes an exact zero, so later exact tests see it as one.
      if (CasIsZeroWithin(value, mode)) {
        CasFreeTree(value);
        value = CasNewZero();
      }
      g.Set(i, k, value);
    }
    CasFreeTree(pivot);
  }
}

void ReduceAboveLeading(MatrixGrid& g) {
  const std::uint32_t r = g.Rows();
  const std::uint32_t c = g.Columns();
  if (r == 1 || c == 1) return;
  for (std::uint32_t i = 2; i <= r; ++i) {
    // In echelon form the leading entry of row i cannot lie left of column i.
    std::uint32_t j = i;
    while (j <= c && Zero(g.At(i, j))) ++j;
    if (j > c) continue;
    for (std::uint32_t k = 1; k < i; ++k) {
      if (Zero(g.At(k, j))) continue;
      // No division is needed because the leading entry is 1. With rows (1, 2, 3) and (0, 1, 4),
      // the last entry becomes 3 − 2·4 = −5, giving (1, 0, −5).
      for (std::uint32_t l = j + 1; l <= c; ++l)
        g.Set(k, l, CasMakeDifference(g.Take(k, l), CasMakeProduct(g.Copy(k, j), g.Copy(i, l))));
      // Cleared last, since this entry is the factor for the whole row above.
      g.Set(k, j, CasNewZero());
    }
  }
}

}  // namespace cas

CasNode* CasEvalRef(CasNode* node) { return EchelonOf(node, false); }
CasNode* CasEvalRref(CasNode* node) { return EchelonOf(node, true); }

CasNode* CasMatrixOrderPivotRows(CasNode* matrix) {
  MatrixGrid g = MatrixGrid::From(matrix);
  cas::OrderPivotRows(g);
  return g.Release();
}

// Does not order the rows itself; the caller must have done so.
CasNode* CasEchelonCrossMultiply(CasNode* matrix, std::uint32_t rows, std::uint32_t columns) {
  CheckShape(matrix, rows, columns);
  return cas::EchelonCrossMultiply(MatrixGrid::From(matrix)).Release();
}

CasNode* CasEchelonSkipZeroColumn(CasNode* matrix, std::uint32_t rows, std::uint32_t columns) {
  CheckShape(matrix, rows, columns);
  // Dropping the only column would leave nothing to eliminate. The dropped column is not tested,
  // and comes back as zeros whatever it held.
  if (columns < 2) CasRaiseError(kCasErrInternal);
  MatrixGrid g = MatrixGrid::From(matrix);
  return PrependZeroColumns(cas::EchelonCrossMultiply(DropColumns(g, 1)), 1).Release();
}

CasNode* CasNormalizeLeadingEntries(CasNode* matrix, std::uint32_t rows, std::uint32_t columns, int mode) {
  CheckShape(matrix, rows, columns);
  MatrixGrid g = MatrixGrid::From(matrix);
  cas::NormalizeLeadingEntries(g, mode);
  return g.Release();
}

CasNode* CasReduceAboveLeading(CasNode* matrix, std::uint32_t rows, std::uint32_t columns) {
  CheckShape(matrix, rows, columns);
  MatrixGrid g = MatrixGrid::From(matrix);
  cas::ReduceAboveLeading(g);
  return g.Release();
}
