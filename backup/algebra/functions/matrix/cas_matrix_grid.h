#pragma once
// A matrix taken apart into a rows × columns grid of element trees, for the
// algorithms that read and write elements many times (elimination,
// factorisations, eigenvalue iteration): an element access is an index
// instead of a walk along the operand lists, and a write replaces one
// element instead of copying the matrix.
//
// The grid owns its elements. Set() frees the element it replaces;
// Take() hands an element out and leaves a null in its place. A grid that
// goes out of scope normally frees what it still holds; while an error
// frame unwinds it frees nothing, since the guard's pool reset does that.

#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

class MatrixGrid {
 public:
  MatrixGrid() = default;
  // rows × columns integer zeros.
  MatrixGrid(std::uint32_t rows, std::uint32_t columns);
  // Copies of the elements; the matrix is kept. Columns are read from the
  // first row; a shorter row leaves integer zeros.
  static MatrixGrid CopyOf(const CasNode* matrix);
  // The same, the matrix then freed.
  static MatrixGrid From(CasNode* matrix);
  // n × n with copies of x on the diagonal (x kept), zeros elsewhere.
  static MatrixGrid Diagonal(const CasNode* x, std::uint32_t n);

  ~MatrixGrid();
  MatrixGrid(MatrixGrid&& other) noexcept;
  MatrixGrid& operator=(MatrixGrid&& other) noexcept;
  MatrixGrid(const MatrixGrid&) = delete;
  MatrixGrid& operator=(const MatrixGrid&) = delete;

  std::uint32_t Rows() const { return rows_; }
  std::uint32_t Columns() const { return columns_; }
  // Positions count from 1; out of range raises 156.
  const CasNode* At(std::uint32_t row, std::uint32_t column) const;
  CasNode* Copy(std::uint32_t row, std::uint32_t column) const;
  CasNode* Take(std::uint32_t row, std::uint32_t column);
  void Set(std::uint32_t row, std::uint32_t column, CasNode* value);
  void SwapRows(std::uint32_t a, std::uint32_t b);
  void SwapColumns(std::uint32_t a, std::uint32_t b);
  // A deep copy.
  MatrixGrid Clone() const;
  // The grid as a matrix node; the grid is left empty.
  CasNode* Release();

 private:
  std::uint32_t Index(std::uint32_t row, std::uint32_t column) const;
  void FreeAll();

  std::uint32_t rows_ = 0;
  std::uint32_t columns_ = 0;
  std::vector<CasNode*> cells_;
};

}  // namespace cas
