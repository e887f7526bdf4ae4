/*
 * Spreads an operator or command over the elements of lists, relations and matrices and rebuilds
 * the container around the results. A one-operand node is applied to each element, a two-operand
 * node is paired or broadcast, and a longer sum, product or power is folded: the containers first,
 * left to right, then the remaining operands as one simplified node in front. Nodes are taken
 * apart on the way, so opcode and flags are read beforehand, and a data fault comes back as an
 * error node in place of the container.
 */
#include "backup/algebra/simplify/guards/cas_threading.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/matrix/cas_matrix_arith.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"

namespace {

void Require(bool ok) {
  if (!ok) CasRaiseError(kCasErrInternal);
}

bool IsInner(const CasNode* node) { return node != nullptr && !CasIsLeaf(node) && node->opcode >= kOpFraction; }

bool HasKind(const CasNode* node, std::uint8_t kind) { return node != nullptr && node->opcode == kind; }

using cas::canon::TakeOperands;

// The operand slots of a node, in order, for replacing in place.
std::vector<CasNode**> SlotsOf(CasNode* node) {
  // The first operand sits in the node itself and the others in a chain of cells. The addresses
  // stay usable while elements are replaced through them, but not once cells are unlinked or
  // freed.
  std::vector<CasNode**> slots;
  if (node->u.links.first == nullptr) return slots;
  slots.push_back(&node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) slots.push_back(&cell->operand);
  return slots;
}

CasNode* NodeOver(std::uint8_t opcode, const std::vector<CasNode*>& operands) {
  CasNode* node = CasNewNode(opcode, 0);
  for (CasNode* operand : operands) CasAppendOperand(node, operand);
  return node;
}

CasNode* ErrorFreeing(CasErrorCode code, CasNode* a, CasNode* b) {
  CasFreeTree(a);
  CasFreeTree(b);
  return CasNewErrorNode(code);
}

// Matrices are the one kind not combined element by element: A·B has to be the matrix product, so
// the pair goes to matrix arithmetic.
CasNode* CombinePair(std::uint8_t op, CasNode* a, CasNode* b, std::uint8_t kind) {
  CasNode* pair = CasNewBinary(op, a, b);
  return kind == kOpMatrix ? CasMatrixArithmetic(pair, kOpMatrix) : CasThreadPairwise(pair, kind);
}

// Sum, product or power with operands of kind: the n-ary threading shared
// by lists, equations and matrices.
CasNode* ThreadNary(CasNode* node, std::uint8_t kind) {
  Require(IsInner(node));
  if (node->count == 0) return CasReplaceByError(node, kCasErrDomain);
  if (node->count == 1) {
    if (!HasKind(node->u.links.first, kind)) return node;
    return kind == kOpMatrix ? CasMapOverMatrix(node) : CasThreadOverOperands(node);
  }
  const std::uint8_t op = node->opcode;
  if (node->count == 2) {
    if (!HasKind(node->u.links.first, kind) && !HasKind(CasSecondOperand(node), kind)) return node;
    return kind == kOpMatrix ? CasMatrixArithmetic(node, kOpMatrix) : CasThreadPairwise(node, kind);
  }
  std::vector<CasNode*> containers;
  std::vector<CasNode*> others;
  const std::uint8_t flags = node->flags;
  for (CasNode* operand : TakeOperands(node)) (HasKind(operand, kind) ? containers : others).push_back(operand);
  // The operands have already been taken out of the node, so "nothing to thread" means building an
  // equal node again, with the same order and the saved flags.
  if (containers.empty()) {
    CasNode* unchanged = NodeOver(op, others);
    unchanged->flags = flags;
    return unchanged;
  }
  // Left fold: A, B, C gives (A op B) op C. The order of the containers is kept because matrix
  // products do not commute.
  CasNode* accumulator = containers[0];
  for (std::size_t i = 1; i < containers.size(); ++i) {
    // After a failed pair the remaining containers are only freed, so the first error is the one
    // returned.
    if (accumulator->opcode == kOpError) {
      CasFreeTree(containers[i]);
      continue;
    }
    accumulator = CombinePair(op, accumulator, containers[i], kind);
  }
  if (others.empty()) return accumulator;
  CasNode* rest = NodeOver(op, others);
  CasUpdateConstFlag(rest);
  if (accumulator->opcode == kOpError) {
    CasFreeTree(rest);
    return accumulator;
  }
  // The other operands become the left side. For 2·{1, 2}·x·{3, 4} the containers give {3, 8}
  // first, then 2·x is simplified once and multiplied into both elements.
  return CombinePair(op, CasDispatch(rest), accumulator, kind);
}

}  // namespace

CasNode* CasThreadOverOperands(CasNode* node) {
  Require(IsInner(node) && node->count == 1 && node->u.links.first != nullptr && node->u.links.cells == nullptr);
  const std::uint8_t op = node->opcode;
  CasNode* container = CasUnwrap(node);
  // An empty container has no element to apply op to, so it is an error and not an empty result.
  if (CasIsLeaf(container) || container->count == 0) return CasReplaceByError(container, kCasErrArgumentType);
  // Replacing the elements in place is what keeps the container's own opcode and flags: an
  // equation stays an equation.
  for (CasNode** slot : SlotsOf(container)) {
    CasPollBreak();
    *slot = CasMakeUnary(op, *slot);
  }
  return container;
}

CasNode* CasMapOverMatrix(CasNode* node) {
  Require(IsInner(node) && node->count >= 1 && node->u.links.first != nullptr);
  const std::uint8_t op = node->opcode;
  CasNode* matrix = CasUnwrap(node);
  // The conversion comes before the mapping because a polar vector's elements are lengths and
  // angles; applying op to those would not give op of the vector's components.
  if (CasTreeHasOpcode(matrix, kOpAngleMark)) matrix = CasMakeUnary(kOpToRect, matrix);
  // Whatever is no matrix at this point, such as an error from the conversion, is itself the
  // result; op is not applied to it.
  if (matrix->opcode != kOpMatrix) return matrix;
  if (matrix->count == 0) return CasReplaceByError(matrix, kCasErrArgumentType);
  CasNode* result = CasNewNode(kOpMatrix, 0);
  for (const CasNode* row : cas::OperandsOf(matrix)) {
    CasNode* newRow = CasNewNode(kOpMatrix, 0);
    for (const CasNode* element : cas::OperandsOf(row)) {
      CasPollBreak();
      CasAppendOperand(newRow, CasMakeUnary(op, CasCopyTree(element)));
    }
    CasAppendOperand(result, newRow);
  }
  CasFreeTree(matrix);
  return result;
}

CasNode* CasThreadPairwise(CasNode* node, std::uint8_t kind) {
  Require(IsInner(node) && node->count == 2);
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  const std::uint8_t op = node->opcode;
  Require(HasKind(node->u.links.first, kind) || HasKind(CasSecondOperand(node), kind));
  CasSplitBinary(node, &a, &b);
  const bool aKind = HasKind(a, kind);
  const bool bKind = HasKind(b, kind);
  if (aKind && bKind) {
    // Lengths are compared before any element is combined, so the loop below can take one operand
    // of b for each slot of a.
    if (a->count != b->count) return ErrorFreeing(kCasErrDimension, a, b);
    if (a->count == 0) return ErrorFreeing(kCasErrArgumentType, a, b);
    for (CasNode** slot : SlotsOf(a)) {
      CasPollBreak();
      // The elements of b are moved, not copied. After the loop b is an empty shell, and freeing
      // it leaves the moved operands alone.
      CasNode* right = CasPopFirstOperand(b);
      *slot = CasDispatch(CasNewBinary(op, *slot, right));
    }
    CasFreeTree(b);
    // The old flag described the elements before op was applied, so it is cleared before being
    // worked out from the new ones.
    a->flags &= static_cast<std::uint8_t>(~kCasFlagConstant);
    CasUpdateConstFlag(a);
    return a;
  }
  CasNode* container = aKind ? a : b;
  CasNode* scalar = aKind ? b : a;
  if (container->count == 0) return ErrorFreeing(kCasErrArgumentType, a, b);
  // The scalar stays on its own side, which matters for differences and powers: 2^{1, 3} is {2^1,
  // 2^3}, while {1, 3}^2 is {1^2, 3^2}. Each element gets its own copy, and the original is freed
  // after the loop.
  for (CasNode** slot : SlotsOf(container)) {
    CasPollBreak();
    *slot = aKind ? CasDispatch(CasNewBinary(op, *slot, CasCopyTree(scalar)))
                  : CasDispatch(CasNewBinary(op, CasCopyTree(scalar), *slot));
  }
  CasFreeTree(scalar);
  CasUpdateConstFlag(container);
  return container;
}

CasNode* CasThreadNary(CasNode* node, std::uint8_t kind) { return ThreadNary(node, kind); }

CasNode* CasThreadNaryOverMatrices(CasNode* node, std::uint8_t kind) {
  Require(kind == kOpMatrix);
  return ThreadNary(node, kind);
}

CasNode* CasThreadOverLists(CasNode* node, std::uint8_t kind) {
  Require(IsInner(node));
  if (node->count == 0) return node;
  if (node->count == 1) return HasKind(node->u.links.first, kind) ? CasThreadOverOperands(node) : node;
  if (node->count == 2) {
    if (!HasKind(node->u.links.first, kind) && !HasKind(CasSecondOperand(node), kind)) return node;
    return CasThreadPairwise(node, kind);
  }
  const std::vector<const CasNode*> operands = cas::OperandsOf(node);
  const CasNode* first = nullptr;
  for (const CasNode* operand : operands)
    if (HasKind(operand, kind)) {
      first = operand;
      break;
    }
  if (first == nullptr) return node;
  // The first container sets the length the others must match. All are checked before the first
  // call is built, so no partial result has to be undone.
  const std::uint16_t length = first->count;
  if (length == 0) return CasReplaceByError(node, kCasErrArgumentType);
  for (const CasNode* operand : operands) {
    if (!HasKind(operand, kind)) continue;
    if (operand->count == 0) return CasReplaceByError(node, kCasErrArgumentType);
    if (operand->count != length) return CasReplaceByError(node, kCasErrDimension);
  }
  // From three operands on the result is a list whatever kind is; the shorter cases above keep the
  // container's opcode.
  CasNode* result = CasNewNode(kOpList, 0);
  for (std::uint16_t i = 0; i < length; ++i) {
    CasPollBreak();
    CasNode* call = CasNewNode(node->opcode, 0);
    for (const CasNode* operand : operands) {
      // Containers supply their element at position i and other operands are repeated: f({1, 2},
      // x, {3, 4}) becomes {f(1, x, 3), f(2, x, 4)}.
      const CasNode* part = HasKind(operand, kind) ? cas::OperandsOf(operand)[i] : operand;
      CasAppendOperand(call, CasCopyTree(part));
    }
    CasUpdateConstFlag(call);
    CasAppendOperand(result, CasEvaluate(call));
  }
  // The operand pointers used in the loop point into node, so it can be freed only now.
  CasFreeTree(node);
  return result;
}

CasNode* CasMatrixRebuild(const CasNode* matrix, std::uint8_t op) {
  if (matrix == nullptr || matrix->opcode != kOpMatrix || matrix->count == 0) return CasCopyTree(matrix);
  // One operand that is not a row is enough to have the whole matrix copied unchanged; rows are
  // never converted in part.
  for (const CasNode* row : cas::OperandsOf(matrix))
    if (row->opcode != kOpMatrix) return CasCopyTree(matrix);
  CasNode* result = nullptr;
  for (const CasNode* row : cas::OperandsOf(matrix)) {
    CasNode* newRow = nullptr;
    for (const CasNode* element : cas::OperandsOf(row)) {
      CasNode* copy = CasCopyTree(element);
      if (newRow == nullptr)
        newRow = CasNewUnary(op, copy);
      else
        CasAppendOperand(newRow, copy);
    }
    // A row without elements still gets a node, so the number of rows is preserved.
    if (newRow == nullptr) newRow = CasNewNode(op, 0);
    CasUpdateConstFlag(newRow);
    if (result == nullptr)
      result = CasNewUnary(op, newRow);
    else
      CasAppendOperand(result, newRow);
  }
  CasUpdateConstFlag(result);
  return result;
}
