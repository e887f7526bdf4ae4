/*
 * Runs the four elementary row operations through one routine, which the public handlers call with
 * their own operation code. A small table says where each command keeps its matrix, row indices
 * and multiplier. The operands are copied out of the node, checked in a fixed order that decides
 * which error is reported first, and the change is then made on a grid copy of the matrix. Once
 * the operands are taken, each return must free them, either through the two helpers or at the end
 * of the routine.
 */
#include "backup/algebra/functions/matrix/cas_row_ops.h"

#include <vector>

#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_args.h"
#include "backup/algebra/functions/matrix/cas_matrix_grid.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

namespace {

using cas::MatrixGrid;

enum class Op { kSwap, kMRow, kMRowAdd, kRowAdd };

// Lets one routine serve commands whose operands stand in different orders; count is the exact
// number of operands the node must have.
struct Shape {
  int matrix;               // operand position of the matrix
  std::vector<int> indices; // operand positions of the row indices
  int scalar;               // operand position of k, or -1
  std::size_t count;
};

// For mRowAdd(k, matrix, r1, r2) this gives matrix 1, indices 2 and 3, scalar 0 and count 4;
// rowAdd has no multiplier, so its matrix moves to position 0.
Shape ShapeOf(Op op) {
  switch (op) {
    case Op::kSwap: return {0, {1, 2}, -1, 3};
    case Op::kMRow: return {1, {2}, 0, 3};
    case Op::kMRowAdd: return {1, {2, 3}, 0, 4};
    case Op::kRowAdd: return {0, {1, 2}, -1, 3};
  }
  return {0, {}, -1, 0};
}

bool WrongType(const CasNode* x) {
  return CasIsRelationOrTruth(x) || x->opcode == kOpList || x->opcode == kOpMatrix;
}

// The node is gone afterwards, and the caller owns each tree in the returned vector.
std::vector<CasNode*> RowOpsTakeOperands(CasNode* node) {
  std::vector<CasNode*> out;
  for (const CasNode* operand : cas::OperandsOf(node)) out.push_back(CasCopyTree(operand));
  CasFreeTree(node);
  return out;
}

CasNode* RowOpsFail(std::vector<CasNode*>& operands, CasErrorCode code) {
  for (CasNode* x : operands) CasFreeTree(x);
  return CasNewErrorNode(code);
}

// One operand is the answer; the others are freed.
CasNode* Answer(std::vector<CasNode*>& operands, CasNode*& answer) {
  // The reference names a slot of the vector itself, so the slot is emptied before the loop;
  // otherwise the tree being returned would be freed with the rest.
  CasNode* out = answer;
  answer = nullptr;
  for (CasNode* x : operands) CasFreeTree(x);
  return out;
}

// In Assistant mode the raw node keeps the product as written instead of letting it be simplified;
// either way both operands go into the result, so callers pass copies of anything they need again.
CasNode* Product(CasNode* k, CasNode* a) {
  return CasIsAssistMode() ? CasNewBinaryRaw(kOpProduct, k, a) : CasMakeProduct(k, a);
}
CasNode* Sum(CasNode* a, CasNode* b) { return CasIsAssistMode() ? CasNewBinaryRaw(kOpSum, a, b) : CasMakeSum(a, b); }

CasNode* RowOperation(CasNode* node, Op op) {
  const Shape shape = ShapeOf(op);
  if (node == nullptr || CasIsLeaf(node) || node->count != shape.count) CasRaiseError(kCasErrInternal);
  std::vector<CasNode*> a = RowOpsTakeOperands(node);
  // 1. kinds of the multiplier and the indices
  if (shape.scalar >= 0 && WrongType(a[shape.scalar])) return RowOpsFail(a, kCasErrArgumentType);
  for (int i : shape.indices)
    if (WrongType(a[i])) return RowOpsFail(a, kCasErrArgumentType);
  // 2. indices are integers, at least 1 (swap tests the bound later)
  std::vector<std::int32_t> rows;
  for (int i : shape.indices) {
    // An index such as 1.5 or an undefined name passes the kind test above but is still no
    // integer, so it gives a domain error and not a type error.
    if (a[i]->opcode != kOpInteger) return RowOpsFail(a, kCasErrDomain);
    const std::int32_t r = CasIntegerToShort(a[i]);
    // For the other three operations an index of 0 is reported before the matrix is looked at;
    // swap with a bad matrix and index 0 reports the matrix.
    if (op != Op::kSwap && r < 1) return RowOpsFail(a, kCasErrDomain);
    rows.push_back(r);
  }
  // 3. the matrix
  CasNode*& m = a[shape.matrix];
  // The reference writes the replacement back into the operand vector, so the new tree is freed or
  // returned with the others. Only swap tries to obtain a matrix from an operand that is not one
  // already.
  if (op == Op::kSwap && !CasIsMatrix(m)) m = CasMatrixValueOf(m);
  if (m->opcode == kOpError) return Answer(a, m);
  if (!CasIsMatrix(m) || CasMatrixHasForeignElement(m)) return RowOpsFail(a, kCasErrArgumentType);
  if (CasIsEmptyMatrixNode(m)) CasRaiseError(kCasErrInternal);
  // 4. indices within the rows
  const auto count = static_cast<std::int32_t>(CasMatrixRowCount(m));
  for (std::int32_t r : rows)
    if (r < 1 || r > count) return RowOpsFail(a, kCasErrDomain);
  // 5. polar vectors in rectangular form
  m = CasResolveAngleMarks(m);
  // Resolving the marks may leave something other than a matrix, and that tree is then the answer.
  if (!CasIsMatrix(m)) return Answer(a, m);
  MatrixGrid g = MatrixGrid::CopyOf(m);
  const std::uint32_t columns = g.Columns();
  switch (op) {
    case Op::kSwap:
      if (rows[0] != rows[1]) g.SwapRows(static_cast<std::uint32_t>(rows[0]), static_cast<std::uint32_t>(rows[1]));
      break;
    case Op::kMRow: {
      const auto r = static_cast<std::uint32_t>(rows[0]);
      // Take empties the slot and Set fills it again; k is copied for each column because the
      // product consumes it. With k = 3 the row (1, 2) becomes (3, 6).
      for (std::uint32_t j = 1; j <= columns; ++j) g.Set(r, j, Product(CasCopyTree(a[0]), g.Take(r, j)));
      break;
    }
    case Op::kMRowAdd: {
      const auto r1 = static_cast<std::uint32_t>(rows[0]);
      const auto r2 = static_cast<std::uint32_t>(rows[1]);
      // The source row is copied before the target slot is taken: with r1 = r2
      // they are the same slot, and a taken slot is empty.
      for (std::uint32_t j = 1; j <= columns; ++j) {
        CasNode* scaled = Product(CasCopyTree(a[0]), g.Copy(r1, j));
        // With k = 2, row r1 = (1, 3) and row r2 = (4, 5), the target becomes (2·1 + 4, 2·3 + 5) =
        // (6, 11).
        g.Set(r2, j, Sum(scaled, g.Take(r2, j)));
      }
      break;
    }
    case Op::kRowAdd: {
      const auto r1 = static_cast<std::uint32_t>(rows[0]);
      const auto r2 = static_cast<std::uint32_t>(rows[1]);
      for (std::uint32_t j = 1; j <= columns; ++j) {
        // A statement of its own, because C++ does not fix the order in which the arguments of one
        // call are evaluated; with r1 = r2 the take could otherwise come before the copy.
        CasNode* source = g.Copy(r1, j);
        g.Set(r2, j, Sum(source, g.Take(r2, j)));
      }
      break;
    }
  }
  // The grid was built from a copy, so the matrix operand is freed here along with the indices and
  // the multiplier.
  for (CasNode* x : a) CasFreeTree(x);
  return g.Release();
}

}  // namespace

CasNode* CasEvalSwap(CasNode* node) { return RowOperation(node, Op::kSwap); }
CasNode* CasEvalMRow(CasNode* node) { return RowOperation(node, Op::kMRow); }
CasNode* CasEvalMRowAdd(CasNode* node) { return RowOperation(node, Op::kMRowAdd); }
CasNode* CasEvalRowAdd(CasNode* node) { return RowOperation(node, Op::kRowAdd); }
