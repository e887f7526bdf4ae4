/*
 * Keeps expression trees as pointers in one flat block and moves them without copying. The
 * accessors and swaps reach a cell through a single bounds check. A stored tree is freed with the
 * matrix unless it is taken out first, and Get only lends it.
 */
#include "backup/algebra/calculus/solve/cas_expr_matrix.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

namespace {

CasNode** Cell(const CasExprMatrix& m, int row, int column) {
  if (row < 0 || row >= m.rows || column < 0 || column >= m.columns || m.cells == nullptr)
    CasRaiseError(kCasErrInternal);
  // With 3 columns, row 1 column 2 is cell 5.
  return &m.cells[row * m.columns + column];
}

}  // namespace

CasExprMatrix CasExprMatrixNew(int rows, int columns) {
  if (rows <= 0 || columns <= 0) CasRaiseError(kCasErrInternal);
  CasExprMatrix m;
  m.rows = rows;
  m.columns = columns;
  const auto count = static_cast<std::uint32_t>(rows * columns);
  m.cells = static_cast<CasNode**>(CasAlloc(count * static_cast<std::uint32_t>(sizeof(CasNode*))));
  // Free and Replace hand whatever a cell holds to CasFreeTree, so no cell may start with a stray
  // pointer.
  for (std::uint32_t i = 0; i < count; ++i) m.cells[i] = nullptr;
  return m;
}

void CasExprMatrixFree(CasExprMatrix& m) {
  if (m.cells == nullptr) return;
  for (int i = 0; i < m.rows * m.columns; ++i) CasFreeTree(m.cells[i]);
  CasFree(m.cells);
  // A second free now stops at the null test, and any later index raises in Cell.
  m.cells = nullptr;
  m.rows = 0;
  m.columns = 0;
}

CasNode* CasExprMatrixGet(const CasExprMatrix& m, int row, int column) { return *Cell(m, row, column); }

CasNode* CasExprMatrixTake(CasExprMatrix& m, int row, int column) {
  CasNode** cell = Cell(m, row, column);
  CasNode* tree = *cell;
  *cell = nullptr;
  return tree;
}

void CasExprMatrixSet(CasExprMatrix& m, int row, int column, CasNode* tree) { *Cell(m, row, column) = tree; }

void CasExprMatrixReplace(CasExprMatrix& m, int row, int column, CasNode* tree) {
  CasNode** cell = Cell(m, row, column);
  CasFreeTree(*cell);
  *cell = tree;
}

void CasExprMatrixSwapRows(CasExprMatrix& m, int a, int b) {
  for (int c = 0; c < m.columns; ++c) {
    // Both cells are looked up before either is written, so a bad row raises with the matrix
    // unchanged.
    CasNode** x = Cell(m, a, c);
    CasNode** y = Cell(m, b, c);
    CasNode* t = *x;
    *x = *y;
    *y = t;
  }
}

void CasExprMatrixSwapColumns(CasExprMatrix& m, int a, int b) {
  for (int r = 0; r < m.rows; ++r) {
    CasNode** x = Cell(m, r, a);
    CasNode** y = Cell(m, r, b);
    CasNode* t = *x;
    *x = *y;
    *y = t;
  }
}
