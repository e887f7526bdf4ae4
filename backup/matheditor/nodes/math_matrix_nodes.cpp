// Matrices that own their cells, and block views into another matrix.
#include <algorithm>
#include <new>
#include <utility>

#include "backup/matheditor/nodes/math_grid_nodes.h"
#include "backup/matheditor/nodes/math_text_node.h"
#include "backup/memstore/files/mcs_stream.h"

// MathMatrixNode.

MathMatrixNode* MathMatrixNode::Make(int rows, int columns) {
  if (rows <= 0 || columns <= 0) return nullptr;
  std::vector<MathNodeHandle> cells;
  try {
    // The product is taken in size_t, so large counts do not overflow int here.
    cells.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  for (int i = 0; i < rows * columns; ++i) {
    // Each cell gets a text node of its own, so editing one placeholder leaves the others alone.
    cells.emplace_back(MathNewEmptyText(0));
    if (!cells.back().IsSet()) return nullptr;
  }
  return new (std::nothrow) MathMatrixNode(std::move(cells), rows, columns);
}

MathMatrixNode* MathMatrixNode::Make(std::vector<MathNodeHandle> cells, int rows, int columns) {
  // The array must fill the grid exactly, since CellAt and SetCellAt check only row and column
  // before indexing it.
  if (rows <= 0 || columns <= 0 || cells.size() != static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns)) {
    return nullptr;
  }
  return new (std::nothrow) MathMatrixNode(std::move(cells), rows, columns);
}

MathMatrixNode* MathMatrixNode::MakeGrown(const MathGridNode& other, int rows, int columns) {
  MathMatrixNode* m = Make(rows, columns);
  if (m == nullptr) return nullptr;
  // Only the common part is copied: growing 2 x 3 to 3 x 2 fills rows 0 and 1 of both columns, and
  // row 2 keeps its placeholders. A cell whose clone fails keeps its placeholder too.
  for (int r = 0; r < std::min<int>(rows, other.Rows()); ++r) {
    for (int c = 0; c < std::min<int>(columns, other.Columns()); ++c) {
      MathNodeHandle copy(other.CellAt(r, c)->Clone());
      if (copy.IsSet()) m->SetCellAt(r, c, copy);
    }
  }
  return m;
}

MathNode* MathMatrixNode::Clone() const { return MakeGrown(*this, rows_, columns_); }

void MathMatrixNode::WriteContents(McsStream& stream) const { MathWriteGridImage(*this, stream); }

MathNodeHandle MathMatrixNode::CellAt(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return MathNodeHandle();
  // Row-major index: with 3 columns, row 1 and column 2 give 5. Outside the grid the answer is an
  // empty handle.
  return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

void MathMatrixNode::SetCellAt(int row, int column, const MathNodeHandle& cell) {
  // A position outside the grid is ignored.
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
  cells_[static_cast<std::size_t>(row * columns_ + column)] = cell;
}

// MathSubMatrixNode.

MathSubMatrixNode::MathSubMatrixNode(const MathNodeHandle& matrix, int firstRow, int firstColumn, int lastRow,
                                     int lastColumn)
    : MathGridNode(lastRow - firstRow + 1, lastColumn - firstColumn + 1),
      matrix_(matrix),
      firstRow_(static_cast<std::int16_t>(firstRow)),
      firstColumn_(static_cast<std::int16_t>(firstColumn)) {
  // The box is the union of the shown cells' boxes.
  bool first = true;
  // The boxes are read as they stand now, so the matrix should already be laid out, and the block
  // must lie inside it because each cell is used without a check.
  MathBounds box;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      MathNodeHandle cell = CellAt(r, c);
      const MathBounds b = cell->Bounds();
      // The first box replaces the default one, which would otherwise be drawn into the union.
      if (first) {
        box = b;
        first = false;
      } else {
        box.GrowToInclude(b);
      }
    }
  }
  SetBox(box);
}

// Null when the handle is empty or its node is not a grid; the callers test for it.
MathGridNode* MathSubMatrixNode::Source() const { return dynamic_cast<MathGridNode*>(matrix_.NodeOrNull()); }

// Passes the question on to the viewed node, so a view of a view reaches through to the grid
// underneath.
MathNode* MathSubMatrixNode::SourceGrid() {
  MathNode* m = matrix_.NodeOrNull();
  return m != nullptr ? m->SourceGrid() : nullptr;
}

MathNodeHandle MathSubMatrixNode::CellAt(int row, int column) const {
  MathGridNode* m = Source();
  if (m == nullptr || row < 0 || row >= rows_ || column < 0 || column >= columns_) return MathNodeHandle();
  // Checked against the view's own size, then shifted: in a view starting at row 1, column 2, cell
  // (0, 1) is the matrix's (1, 3).
  return m->CellAt(firstRow_ + row, firstColumn_ + column);
}

void MathSubMatrixNode::SetCellAt(int row, int column, const MathNodeHandle& cell) {
  MathGridNode* m = Source();
  if (m == nullptr || row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
  // Writes through to the viewed matrix; the view holds no cells.
  m->SetCellAt(firstRow_ + row, firstColumn_ + column, cell);
}

bool MathSubMatrixNode::SpansAllColumns() const {
  MathGridNode* m = Source();
  // Comparing the widths is enough, as a block as wide as its matrix can only start at column 0.
  return m != nullptr && columns_ == m->Columns();
}

bool MathSubMatrixNode::SpansAllRows() const {
  MathGridNode* m = Source();
  return m != nullptr && rows_ == m->Rows();
}

// Clones the whole matrix and lays the same block over the copy. The constructor takes last
// indexes, so first row 1 with 2 rows passes 2.
MathNode* MathSubMatrixNode::Clone() const {
  MathNodeHandle copy(matrix_->Clone());
  if (!copy.IsSet()) return nullptr;
  return new (std::nothrow)
      MathSubMatrixNode(copy, firstRow_, firstColumn_, firstRow_ + rows_ - 1, firstColumn_ + columns_ - 1);
}

void MathSubMatrixNode::WriteContents(McsStream& stream) const { MathWriteGridImage(*this, stream); }

// s and e are column boundaries within the view; the height is always that of the full block.
// Edges come from the matrix's layout table.
MathBounds MathSubMatrixNode::RangeBounds(std::int16_t s, std::int16_t e) const {
  MathGridNode* m = Source();
  if (m == nullptr || m->Rows() == 0 || m->Columns() == 0) return Bounds();
  const int r0 = firstRow_, r1 = firstRow_ + rows_ - 1;
  const int c0 = firstColumn_ + s, c1 = std::min<int>(firstColumn_ + e - 1, m->Columns() - 1);
  // An empty range, where s equals e, ends up here and gets the whole box.
  if (c1 < c0 || r1 >= m->Rows()) return Bounds();
  // The table holds right edges, so a column starts where the one before it ends: first column 1,
  // s = 0 and e = 2 span ColumnValue(0) to ColumnValue(2).
  const int x0 = c0 < 1 ? m->Left() : m->ColumnValue(c0 - 1);
  const int y0 = r0 < 1 ? m->Top() : m->RowValue(r0 - 1);
  return MathBounds(static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0), m->ColumnValue(c1), m->RowValue(r1));
}
