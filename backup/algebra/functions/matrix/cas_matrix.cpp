/*
 * Reads, reshapes and tests matrices held as nested operand lists. Many edits copy the elements
 * into a grid of vectors, rearrange the pointers there and build a new tree from them, so each
 * copied element has to end up in the result or be freed. Operations that consume their matrix
 * free the old tree once the copies exist, and callers must go on with the returned pointer. The
 * zero-column helpers and the bare-row wrapper instead change the live tree.
 */
#include "backup/algebra/functions/matrix/cas_matrix.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

[[noreturn]] void Internal() { CasRaiseError(kCasErrInternal); }

// Operand index (from 0) of an inner node, or null.
CasNode* OperandAt(const CasNode* node, std::uint32_t index) {
  if (node == nullptr || CasIsLeaf(node) || index >= node->count) return nullptr;
  if (index == 0) return node->u.links.first;
  // The first operand sits in the node itself and the others in a chain of cells, so index 1 is
  // the head of the chain and index 3 lies two steps further.
  CasOperandCell* cell = node->u.links.cells;
  for (std::uint32_t i = 1; i < index && cell != nullptr; ++i) cell = cell->next;
  return cell != nullptr ? cell->operand : nullptr;
}

// The pointers are the live operands, not copies: they stay owned by the node, and changing one
// changes the tree.
std::vector<CasNode*> Operands(const CasNode* node) {
  std::vector<CasNode*> out;
  if (node == nullptr || CasIsLeaf(node) || node->count == 0) return out;
  out.push_back(node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) out.push_back(cell->operand);
  return out;
}

// A node of the opcode over the operands (taken over); none gives an
// operand-less node.
CasNode* Build(std::uint8_t opcode, const std::vector<CasNode*>& operands) {
  if (operands.empty()) return CasNewNode(opcode, 0);
  CasNode* node = CasNewNodeOver(opcode, operands);
  // Done once the operands are attached; FromGrid builds rows before the matrix, so each row is up
  // to date when the outer node is handled.
  CasUpdateConstFlag(node);
  return node;
}

// Copies of the elements as a grid, rows × columns read from the first row.
std::vector<std::vector<CasNode*>> Grid(const CasNode* matrix) {
  // Since everything is copied, the source may be freed as soon as this returns. Rows keep their
  // own lengths, even where they differ from the first.
  std::vector<std::vector<CasNode*>> grid;
  for (CasNode* row : Operands(matrix)) {
    std::vector<CasNode*> copies;
    for (CasNode* element : Operands(row)) copies.push_back(CasCopyTree(element));
    grid.push_back(std::move(copies));
  }
  return grid;
}

// The new tree takes over the pointers in the grid, which must not be freed or used in a second
// tree afterwards.
CasNode* FromGrid(const std::vector<std::vector<CasNode*>>& grid) {
  std::vector<CasNode*> rows;
  rows.reserve(grid.size());
  for (const auto& row : grid) rows.push_back(Build(kOpMatrix, row));
  return Build(kOpMatrix, rows);
}

// Weaker than CasIsMatrix: a bare row passes too, its elements then being counted as rows.
void CheckMatrix(const CasNode* matrix) {
  if (matrix == nullptr || matrix->opcode != kOpMatrix || CasIsLeaf(matrix)) Internal();
}

}  // namespace

int CasIsMatrix(const CasNode* node) {
  return node != nullptr && node->opcode == kOpMatrix && node->count > 0 && node->u.links.first != nullptr &&
         node->u.links.first->opcode == kOpMatrix;
}

std::uint32_t CasMatrixRowCount(const CasNode* matrix) { return matrix == nullptr ? 0 : matrix->count; }

std::uint32_t CasMatrixColumnCount(const CasNode* matrix) {
  if (matrix == nullptr || matrix->count == 0 || matrix->u.links.first == nullptr) return 0;
  return matrix->u.links.first->count;
}

CasNode* CasMatrixFromElements(std::uint32_t rows, std::uint32_t columns, CasNode* const* elements) {
  std::vector<CasNode*> built;
  // Row r takes the slice from r·columns up to (r + 1)·columns: with three columns, r = 1 gets
  // elements 3, 4 and 5.
  for (std::uint32_t r = 0; r < rows; ++r)
    built.push_back(Build(kOpMatrix, std::vector<CasNode*>(elements + r * columns, elements + (r + 1) * columns)));
  return Build(kOpMatrix, built);
}

CasNode* CasMatrixGetElement(const CasNode* matrix, std::uint32_t row, std::uint32_t column) {
  CheckMatrix(matrix);
  if (row == 0 || column == 0 || row > CasMatrixRowCount(matrix) || column > CasMatrixColumnCount(matrix)) Internal();
  const CasNode* element = OperandAt(OperandAt(matrix, row - 1), column - 1);
  // The range check above knows only the length of the first row; this catches a position missing
  // from a shorter row.
  if (element == nullptr) Internal();
  return CasCopyTree(element);
}

CasNode* CasMatrixSetElement(CasNode* matrix, CasNode* value, std::uint32_t row, std::uint32_t column) {
  CheckMatrix(matrix);
  if (row == 0 || column == 0 || row > CasMatrixRowCount(matrix) || column > CasMatrixColumnCount(matrix)) Internal();
  // The whole matrix is copied to change one element, so a loop of sets costs a full rebuild each
  // time.
  auto grid = Grid(matrix);
  if (column > grid[row - 1].size()) Internal();
  CasFreeTree(grid[row - 1][column - 1]);
  // The value goes in uncopied while the old matrix is freed next, so it must not be a node that
  // still belongs to that matrix.
  grid[row - 1][column - 1] = value;
  CasFreeTree(matrix);
  return FromGrid(grid);
}

CasNode* CasCopyOperandAt(const CasNode* node, std::uint32_t index) {
  const CasNode* operand = OperandAt(node, index);
  if (operand == nullptr) Internal();
  return CasCopyTree(operand);
}

CasNode* CasMatrixRowCopy(const CasNode* matrix, std::uint32_t row) {
  CheckMatrix(matrix);
  if (row == 0 || row > CasMatrixRowCount(matrix)) Internal();
  return CasCopyTree(OperandAt(matrix, row - 1));
}

CasNode* CasMatrixColumnAsRow(const CasNode* matrix, std::uint32_t column) {
  CheckMatrix(matrix);
  if (column == 0 || column > CasMatrixColumnCount(matrix)) Internal();
  std::vector<CasNode*> elements;
  for (std::uint32_t r = 1; r <= CasMatrixRowCount(matrix); ++r)
    elements.push_back(CasMatrixGetElement(matrix, r, column));
  // Two levels are built, row and matrix, because the inner node alone would be a bare row that
  // CasIsMatrix rejects.
  return Build(kOpMatrix, {Build(kOpMatrix, elements)});
}

CasNode* CasMatrixColumnAsColumn(const CasNode* matrix, std::uint32_t column) {
  CheckMatrix(matrix);
  if (column == 0 || column > CasMatrixRowCount(matrix)) Internal();
  // Each element gets a row of its own: column 2 of [[1,2],[3,4]] becomes [[2],[4]].
  std::vector<CasNode*> rows;
  for (std::uint32_t r = 1; r <= CasMatrixRowCount(matrix); ++r)
    rows.push_back(Build(kOpMatrix, {CasMatrixGetElement(matrix, r, column)}));
  return Build(kOpMatrix, rows);
}

CasNode* CasMatrixColumnToList(const CasNode* matrix, std::uint32_t column) {
  CheckMatrix(matrix);
  if (column < 1 || column > CasMatrixColumnCount(matrix)) return CasNewErrorNode(kCasErrDomain);
  std::vector<CasNode*> elements;
  for (std::uint32_t r = 1; r <= CasMatrixRowCount(matrix); ++r)
    elements.push_back(CasMatrixGetElement(matrix, r, column));
  return Build(kOpList, elements);
}

CasNode* CasMatrixTranspose(CasNode* matrix) {
  CheckMatrix(matrix);
  auto grid = Grid(matrix);
  // Read before the matrix is freed. This width fixes the number of result rows: a shorter row
  // raises the internal error, and surplus elements of a longer one are freed.
  const std::size_t columns = CasMatrixColumnCount(matrix);
  CasFreeTree(matrix);
  std::vector<std::vector<CasNode*>> turned(columns);
  for (auto& row : grid) {
    if (row.size() < columns) Internal();
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c < columns)
        turned[c].push_back(row[c]);
      else
        CasFreeTree(row[c]);
    }
  }
  return FromGrid(turned);
}

// Positions are not range checked: a row or column of 0 matches nothing and so removes nothing,
// which CasMatrixDropFirst relies on to drop a row or a column alone.
CasNode* CasMatrixMinor(const CasNode* matrix, std::uint32_t row, std::uint32_t column) {
  CheckMatrix(matrix);
  auto grid = Grid(matrix);
  std::vector<std::vector<CasNode*>> kept;
  for (std::size_t r = 0; r < grid.size(); ++r) {
    std::vector<CasNode*> elements;
    for (std::size_t c = 0; c < grid[r].size(); ++c) {
      if (r + 1 == row || c + 1 == column)
        CasFreeTree(grid[r][c]);
      else
        elements.push_back(grid[r][c]);
    }
    // Without this test the removed row would stay behind as an empty row.
    if (r + 1 != row) kept.push_back(std::move(elements));
  }
  return FromGrid(kept);
}

CasNode* CasMatrixDropFirst(const CasNode* matrix, int mode) {
  CheckMatrix(matrix);
  return mode == 1 ? CasMatrixMinor(matrix, 1, 0) : CasMatrixMinor(matrix, 0, 1);
}

CasNode* CasMatrixTakeRows(CasNode* matrix, std::int32_t k) {
  CheckMatrix(matrix);
  // Tested before the cast below, which would turn a negative k into a huge unsigned count.
  if (k < 2) return CasReplaceByError(matrix, kCasErrDomain);
  if (CasMatrixRowCount(matrix) < static_cast<std::uint32_t>(k)) return matrix;
  // k itself is excluded: k = 3 on a four-row matrix keeps rows 1 and 2.
  return CasMatrixSubBlock(matrix, 1, k - 1, 1, static_cast<std::int32_t>(CasMatrixColumnCount(matrix)));
}

CasNode* CasMatrixTakeColumns(CasNode* matrix, std::int32_t k) {
  CheckMatrix(matrix);
  if (k < 2) return CasReplaceByError(matrix, kCasErrDomain);
  if (CasMatrixColumnCount(matrix) < static_cast<std::uint32_t>(k)) return matrix;
  return CasMatrixSubBlock(matrix, 1, static_cast<std::int32_t>(CasMatrixRowCount(matrix)), 1, k - 1);
}

CasNode* CasMatrixSubBlock(CasNode* matrix, std::int32_t r1, std::int32_t r2, std::int32_t c1, std::int32_t c2) {
  CheckMatrix(matrix);
  const auto rows = static_cast<std::int32_t>(CasMatrixRowCount(matrix));
  const auto columns = static_cast<std::int32_t>(CasMatrixColumnCount(matrix));
  // The positions are signed so that negative ones are caught here. The matrix is consumed on this
  // path as well.
  if (r2 < r1 || c2 < c1 || r1 <= 0 || c1 <= 0 || r2 > rows || c2 > columns)
    return CasReplaceByError(matrix, kCasErrDomain);
  std::vector<std::vector<CasNode*>> block;
  for (std::int32_t r = r1; r <= r2; ++r) {
    std::vector<CasNode*> elements;
    for (std::int32_t c = c1; c <= c2; ++c)
      elements.push_back(CasMatrixGetElement(matrix, static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c)));
    block.push_back(std::move(elements));
  }
  CasFreeTree(matrix);
  return FromGrid(block);
}

CasNode* CasMatrixSwapRows(CasNode* matrix, std::uint32_t r1, std::uint32_t r2) {
  CheckMatrix(matrix);
  if (r1 == 0 || r2 == 0 || r1 > CasMatrixRowCount(matrix) || r2 > CasMatrixRowCount(matrix)) Internal();
  auto grid = Grid(matrix);
  CasFreeTree(matrix);
  // Only the vectors of pointers change places; no element is copied again.
  std::swap(grid[r1 - 1], grid[r2 - 1]);
  return FromGrid(grid);
}

CasNode* CasMatrixSwapColumns(CasNode* matrix, std::uint32_t c1, std::uint32_t c2) {
  CheckMatrix(matrix);
  for (std::uint32_t r = 1; r <= CasMatrixRowCount(matrix); ++r) {
    // Both elements are copied out before either is written, since the first set frees the old
    // element at c1. The column range is checked by these reads.
    CasNode* a = CasMatrixGetElement(matrix, r, c1);
    CasNode* b = CasMatrixGetElement(matrix, r, c2);
    matrix = CasMatrixSetElement(matrix, b, r, c1);
    matrix = CasMatrixSetElement(matrix, a, r, c2);
  }
  return matrix;
}

CasNode* CasMatrixPrependZeroColumn(CasNode* matrix) {
  CheckMatrix(matrix);
  // Operands yields the live rows, so the zeros land in the matrix itself; every row needs its own
  // new node.
  for (CasNode* row : Operands(matrix)) CasPrependOperand(row, CasNewZero());
  return matrix;
}

CasNode* CasMatrixAppendZeroColumn(CasNode* matrix) {
  CheckMatrix(matrix);
  for (CasNode* row : Operands(matrix)) CasAppendOperand(row, CasNewZero());
  return matrix;
}

CasNode* CasMatrixScalarDiagonal(CasNode* x, std::uint32_t n) {
  if (x == nullptr || n == 0) Internal();
  std::vector<std::vector<CasNode*>> grid(n);
  for (std::uint32_t r = 0; r < n; ++r)
    for (std::uint32_t c = 0; c < n; ++c) grid[r].push_back(r == c ? CasCopyTree(x) : CasNewZero());
  // The diagonal holds n separate copies, which leaves the original to be freed.
  CasFreeTree(x);
  return FromGrid(grid);
}

CasNode* CasMatrixPasteBlock(CasNode* block, CasNode* matrix, std::uint32_t r0, std::uint32_t c0) {
  CheckMatrix(block);
  CheckMatrix(matrix);
  // A 2 × 2 block at (2, 3) covers rows 2 to 3 and columns 3 to 4. An origin of 0 or a block
  // reaching over the edge raises the internal error in CasMatrixSetElement.
  for (std::uint32_t i = 1; i <= CasMatrixRowCount(block); ++i)
    for (std::uint32_t j = 1; j <= CasMatrixColumnCount(block); ++j)
      matrix = CasMatrixSetElement(matrix, CasMatrixGetElement(block, i, j), r0 + i - 1, c0 + j - 1);
  CasFreeTree(block);
  return matrix;
}

CasNode* CasListSlice(CasNode* list, std::uint32_t a, std::uint32_t b) {
  if (list == nullptr || CasIsLeaf(list)) Internal();
  std::vector<CasNode*> elements;
  // With a = 2 and b = 3 this copies indices 1 and 2. A bound outside the list raises the internal
  // error, while b below a gives an empty list.
  for (std::uint32_t k = a; k <= b; ++k) elements.push_back(CasCopyOperandAt(list, k - 1));
  CasFreeTree(list);
  return Build(kOpList, elements);
}

CasNode* CasListDot(const CasNode* u, const CasNode* v) {
  CasNode* sum = CasNewZero();
  // The length of u decides: a shorter v raises the internal error, further elements of v are
  // ignored, and a null u gives 0. For {1,2} and {3,4} the sum is 3 + 8 = 11.
  for (std::uint32_t k = 0; k < (u == nullptr ? 0u : u->count); ++k)
    sum = CasMakeSum(sum, CasMakeProduct(CasCopyOperandAt(u, k), CasCopyOperandAt(v, k)));
  return sum;
}

int CasHasInfiniteOrUndefined(const CasNode* tree) {
  if (tree == nullptr) return 0;
  if (tree->opcode == kOpInfinity || tree->opcode == kOpError || tree->opcode == kOpUndefined) return 1;
  if (CasIsLeaf(tree)) return 0;
  cas::RecursionGuard guard;
  for (CasNode* operand : Operands(tree))
    if (CasHasInfiniteOrUndefined(operand)) return 1;
  return 0;
}

int CasMatrixHasInfiniteOrUndefined(const CasNode* matrix) {
  // Looks inside the rows only, so a full matrix is expected; the elements of a bare row would be
  // taken for rows and not tested themselves.
  for (CasNode* row : Operands(matrix))
    for (CasNode* element : Operands(row))
      if (CasHasInfiniteOrUndefined(element)) return 1;
  return 0;
}

int CasHasRealLeaf(const CasNode* tree) {
  if (tree == nullptr) return 0;
  if (tree->opcode == kOpReal) return 1;
  // Looks at the first part of a complex literal before the leaf test below can end the walk.
  if (tree->opcode == kOpComplex && tree->u.links.first != nullptr && tree->u.links.first->opcode == kOpReal) return 1;
  if (CasIsLeaf(tree) || tree->opcode == kOpPi || tree->opcode == kOpE) return 0;
  cas::RecursionGuard guard;
  for (CasNode* operand : Operands(tree))
    if (CasHasRealLeaf(operand)) return 1;
  return 0;
}

int CasMatrixHasRealLeaf(const CasNode* matrix) {
  for (CasNode* row : Operands(matrix))
    for (CasNode* element : Operands(row))
      if (CasHasRealLeaf(element)) return 1;
  return 0;
}

int CasListHasRealLeaf(const CasNode* list) {
  for (CasNode* element : Operands(list))
    if (CasHasRealLeaf(element)) return 1;
  return 0;
}

CasNode* CasWrapBareRows(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0) return nullptr;
  // A full matrix is left unentered, as its rows would otherwise each be taken for a bare row and
  // wrapped again.
  if (CasIsMatrix(tree)) return nullptr;
  // [1,2] becomes [[1,2]]. The node returned differs from the one passed in, so the caller has to
  // relink it.
  if (tree->opcode == kOpMatrix) return CasNewUnary(kOpMatrix, tree);
  cas::RecursionGuard guard;
  bool changed = false;
  if (CasNode* replaced = CasWrapBareRows(tree->u.links.first); replaced != nullptr) {
    tree->u.links.first = replaced;
    changed = true;
  }
  // No early exit after a change, because several operands may hold bare rows.
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) {
    if (CasNode* replaced = CasWrapBareRows(cell->operand); replaced != nullptr) {
      cell->operand = replaced;
      changed = true;
    }
  }
  // The same pointer comes back when the change lies deeper; storing it again in the parent does
  // no harm and passes the news upward.
  return changed ? tree : nullptr;
}
