/*
 * Keeps a matrix as one row-major vector of element trees and converts between that form and
 * matrix nodes. A grid is filled by copying a matrix or with zeros, then read and changed through
 * accessors that share the range check in Index, and finally turned back into a node by Release or
 * freed by the destructor. A moved-from or released grid has zero rows, zero columns and no cells.
 * A null cell marks an element that was taken out and not yet replaced.
 */
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"

#include <exception>
#include <utility>

#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"

namespace cas {

MatrixGrid::MatrixGrid(std::uint32_t rows, std::uint32_t columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows) * columns, nullptr) {
  // Each cell gets its own zero node, since cells are freed one by one.
  for (CasNode*& cell : cells_) cell = CasNewZero();
}

MatrixGrid MatrixGrid::CopyOf(const CasNode* matrix) {
  if (!CasIsMatrix(matrix)) CasRaiseError(kCasErrInternal);
  const std::uint32_t rows = CasMatrixRowCount(matrix);
  const std::uint32_t columns = CasMatrixColumnCount(matrix);
  // Starts from the empty grid and sizes it by hand, which avoids creating zeros that the copies
  // would replace at once.
  MatrixGrid grid;
  grid.rows_ = rows;
  grid.columns_ = columns;
  grid.cells_.assign(static_cast<std::size_t>(rows) * columns, nullptr);
  std::uint32_t r = 0;
  for (const CasNode* row : OperandsOf(matrix)) {
    std::uint32_t c = 0;
    for (const CasNode* element : OperandsOf(row)) {
      // Elements beyond the width of the first row are dropped.
      if (c >= columns) break;
      grid.cells_[static_cast<std::size_t>(r) * columns + c] = CasCopyTree(element);
      ++c;
    }
    for (; c < columns; ++c) grid.cells_[static_cast<std::size_t>(r) * columns + c] = CasNewZero();
    ++r;
  }
  return grid;
}

MatrixGrid MatrixGrid::From(CasNode* matrix) {
  MatrixGrid grid = CopyOf(matrix);
  CasFreeTree(matrix);
  return grid;
}

MatrixGrid MatrixGrid::Diagonal(const CasNode* x, std::uint32_t n) {
  MatrixGrid grid(n, n);
  // Set frees the zero that the constructor put on the diagonal.
  for (std::uint32_t i = 1; i <= n; ++i) grid.Set(i, i, CasCopyTree(x));
  return grid;
}

MatrixGrid::~MatrixGrid() {
  if (std::uncaught_exceptions() == 0) FreeAll();
}

MatrixGrid::MatrixGrid(MatrixGrid&& other) noexcept
    : rows_(other.rows_), columns_(other.columns_), cells_(std::move(other.cells_)) {
  other.rows_ = 0;
  other.columns_ = 0;
  // Leaves the source in the empty state, so its destructor has no trees to free.
  other.cells_.clear();
}

MatrixGrid& MatrixGrid::operator=(MatrixGrid&& other) noexcept {
  // Assigning a grid to itself would otherwise free the cells it is about to keep.
  if (this != &other) {
    FreeAll();
    rows_ = other.rows_;
    columns_ = other.columns_;
    cells_ = std::move(other.cells_);
    other.rows_ = 0;
    other.columns_ = 0;
    other.cells_.clear();
  }
  return *this;
}

void MatrixGrid::FreeAll() {
  for (CasNode* cell : cells_) CasFreeTree(cell);
  cells_.clear();
  rows_ = 0;
  columns_ = 0;
}

// Turns a position counted from 1 into a vector index: with 3 columns, row 2, column 3 is (2 - 1)
// * 3 + 2 = 5.
std::uint32_t MatrixGrid::Index(std::uint32_t row, std::uint32_t column) const {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) CasRaiseError(kCasErrInternal);
  return (row - 1) * columns_ + (column - 1);
}

const CasNode* MatrixGrid::At(std::uint32_t row, std::uint32_t column) const {
  const CasNode* cell = cells_[Index(row, column)];
  if (cell == nullptr) CasRaiseError(kCasErrInternal);
  return cell;
}

CasNode* MatrixGrid::Copy(std::uint32_t row, std::uint32_t column) const { return CasCopyTree(At(row, column)); }

// The caller owns the element afterwards. Until Set fills the cell again, At, Copy, Take and
// Release raise on it.
CasNode* MatrixGrid::Take(std::uint32_t row, std::uint32_t column) {
  const std::uint32_t index = Index(row, column);
  CasNode* cell = cells_[index];
  if (cell == nullptr) CasRaiseError(kCasErrInternal);
  cells_[index] = nullptr;
  return cell;
}

void MatrixGrid::Set(std::uint32_t row, std::uint32_t column, CasNode* value) {
  const std::uint32_t index = Index(row, column);
  // Tested before the old element is freed, so a null value leaves the cell as it was.
  if (value == nullptr) CasRaiseError(kCasErrInternal);
  CasFreeTree(cells_[index]);
  cells_[index] = value;
}

void MatrixGrid::SwapRows(std::uint32_t a, std::uint32_t b) {
  if (a == b) return;
  // Only pointers change places; no tree is copied or freed.
  for (std::uint32_t c = 1; c <= columns_; ++c) std::swap(cells_[Index(a, c)], cells_[Index(b, c)]);
}

void MatrixGrid::SwapColumns(std::uint32_t a, std::uint32_t b) {
  if (a == b) return;
  for (std::uint32_t r = 1; r <= rows_; ++r) std::swap(cells_[Index(r, a)], cells_[Index(r, b)]);
}

MatrixGrid MatrixGrid::Clone() const {
  MatrixGrid grid;
  grid.rows_ = rows_;
  grid.columns_ = columns_;
  grid.cells_.reserve(cells_.size());
  for (const CasNode* cell : cells_) grid.cells_.push_back(CasCopyTree(cell));
  return grid;
}

CasNode* MatrixGrid::Release() {
  if (rows_ == 0 || columns_ == 0) CasRaiseError(kCasErrInternal);
  // A cell emptied by Take and not refilled would put a null operand into the matrix.
  for (CasNode* cell : cells_)
    if (cell == nullptr) CasRaiseError(kCasErrInternal);
  CasNode* matrix = CasMatrixFromElements(rows_, columns_, cells_.data());
  // Cleared without freeing, because the trees now belong to the matrix node.
  cells_.clear();
  rows_ = 0;
  columns_ = 0;
  return matrix;
}

}  // namespace cas
