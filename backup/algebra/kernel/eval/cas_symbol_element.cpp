// "element": one element of a list, a matrix or an and/or/xor chain.

#include <vector>

#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"

using cas::OperandsOf;

namespace {

// Deepest chain and highest position the walk accepts.
constexpr std::int32_t kLogicLimit = 32766;

bool IsLogic(const CasNode* node) {
  return node != nullptr && (node->opcode == kOpAnd || node->opcode == kOpOr || node->opcode == kOpXor);
}

bool IsListOrMatrix(const CasNode* node) {
  return node != nullptr && (node->opcode == kOpList || node->opcode == kOpMatrix);
}

// An index as a signed position; values past the 16-bit range count as
// past any end (32767), never as a wrapped small number.
bool IndexOf(const CasNode* node, std::int32_t* index) {
  // Anything but an integer node with a value, such as a name or null, gives false, which
  // CasEvalElement turns into the domain error.
  if (node == nullptr || node->opcode != kOpInteger || node->u.integer == nullptr) return false;
  // The big integer is compared before it is narrowed: 40000 gives 32767, and -40000 gives -32767,
  // which fails the caller's test for at least 1.
  const BigInt* value = node->u.integer;
  // Comparisons answer 1 for greater and 2 for smaller.
  if (BigCompareShort(value, 32767) == 1)
    *index = 32767;
  else if (BigCompareShort(value, -32767) == 2)
    *index = -32767;
  else
    *index = BigToShort(value);
  return true;
}

// The container's value: a copy, the answer, or a name's value.
CasNode* ContainerValue(const CasNode* container, bool* valid) {
  *valid = true;
  // valid says only that the container's kind is accepted. The returned tree may still be an error
  // node or a name that stayed symbolic, so the caller checks its opcode again.
  switch (container->opcode) {
    case kOpAns:
      return CasAnswerValue();
    case kOpName:
      // CasEvaluateName leaves a protected name alone, so one protection is taken off first. A
      // name protected twice stays a name and ends in an argument type error.
      CasUnprotectName(container);
      return CasEvaluateName(CasCopyTree(container));
    case kOpList:
    case kOpMatrix:
    case kOpAnd:
    case kOpOr:
    case kOpXor:
      return CasCopyTree(container);
    default:
      *valid = false;
      return nullptr;
  }
}

CasNode* Domain(CasNode* node, CasNode* container) {
  CasFreeTree(container);
  CasFreeTree(node);
  return CasNewErrorNode(kCasErrDomain);
}

// Only the container is freed here, because CasReplaceByError takes the node over.
CasNode* Refuse(CasNode* node, CasNode* container, CasErrorCode code) {
  CasFreeTree(container);
  return CasReplaceByError(node, code);
}

// The result must not point into either tree, since both are freed here. Callers pass it as an
// argument, so a copy is complete before the first free.
CasNode* Done(CasNode* node, CasNode* container, CasNode* result) {
  CasFreeTree(container);
  CasFreeTree(node);
  return result;
}

}  // namespace

// Leaves are numbered across nesting levels: in (a and b) or c, k = 2 gives b, k = 3 gives c and k
// = 4 gives the domain error.
CasNode* CasLogicOperandAt(const CasNode* node, std::int32_t k) {
  // This comes before the walk, so the 32767 that IndexOf gives for a huge index raises the memory
  // error on a chain, while a shorter list answers with the domain error.
  if (k > kLogicLimit) CasRaiseError(kCasErrMemory);
  if (k < 1) return CasNewErrorNode(kCasErrDomain);
  // Depth-first, left to right, over the chain's own nodes; every other
  // operand is a leaf of the chain.
  struct Frame {
    std::vector<const CasNode*> operands;
    std::size_t next;
  };
  std::vector<Frame> path;
  path.push_back({OperandsOf(node), 0});
  std::int32_t seen = 0;
  while (!path.empty()) {
    Frame& top = path.back();
    if (top.next == top.operands.size()) {
      path.pop_back();
      continue;
    }
    // next moves on before a nested chain is pushed, so this frame later resumes behind it. top
    // must not be used after push_back, which may move the frames.
    const CasNode* operand = top.operands[top.next++];
    if (IsLogic(operand)) {
      // path holds one frame for each open chain node, the root included, so its size is the
      // current depth.
      if (static_cast<std::int32_t>(path.size()) >= kLogicLimit) CasRaiseError(kCasErrMemory);
      path.push_back({OperandsOf(operand), 0});
      continue;
    }
    if (++seen == k) return CasCopyTree(operand);
  }
  return CasNewErrorNode(kCasErrDomain);
}

CasNode* CasEvalElement(CasNode* node, int) {
  if (node == nullptr || node->opcode != kOpElement) CasRaiseError(kCasErrInternal);
  // These pointers lead into node, so it has to stay alive until their last use; the helpers below
  // end its life only on return.
  const std::vector<const CasNode*> operands = OperandsOf(node);
  if (operands.size() != 2 && operands.size() != 3) CasRaiseError(kCasErrInternal);

  bool valid = false;
  CasNode* container = ContainerValue(operands[0], &valid);
  // container is null here, so only the node is left to dispose of.
  if (!valid) return CasReplaceByError(node, kCasErrArgumentType);

  if (operands.size() == 2) {
    if (container->opcode == kOpMatrix) return Refuse(node, container, kCasErrArgumentCount);
    if (container->opcode != kOpList && !IsLogic(container)) return Refuse(node, container, kCasErrArgumentType);
    // A list or matrix as index is a type error; other non-integers, such as a name, fall to the
    // domain error below.
    if (IsListOrMatrix(operands[1])) return Refuse(node, container, kCasErrArgumentType);
    std::int32_t index = 0;
    if (!IndexOf(operands[1], &index) || index < 1) return Domain(node, container);
    if (IsLogic(container)) return Done(node, container, CasLogicOperandAt(container, index));
    const std::vector<const CasNode*> elements = OperandsOf(container);
    // With three elements, index 3 passes and reads position 2, while index 4 is refused.
    if (static_cast<std::size_t>(index) > elements.size()) return Domain(node, container);
    return Done(node, container, CasCopyTree(elements[static_cast<std::size_t>(index) - 1]));
  }

  if (container->opcode == kOpList || IsLogic(container)) return Refuse(node, container, kCasErrArgumentCount);
  if (container->opcode != kOpMatrix) return Refuse(node, container, kCasErrArgumentType);
  if (IsListOrMatrix(operands[1]) || IsListOrMatrix(operands[2]))
    return Refuse(node, container, kCasErrArgumentType);
  std::int32_t row = 0;
  std::int32_t column = 0;
  if (!IndexOf(operands[1], &row) || !IndexOf(operands[2], &column)) return Domain(node, container);
  // A negative column is refused like column 0: it must never reach the
  // element access as a huge unsigned position.
  if (row < 1 || column < 1) return Domain(node, container);
  const std::vector<const CasNode*> rows = OperandsOf(container);
  if (static_cast<std::size_t>(row) > rows.size()) return Domain(node, container);
  const CasNode* selected = rows[static_cast<std::size_t>(row) - 1];
  // The column is measured against the chosen row's own length. In a bare row vector the operands
  // are plain elements, not rows, so two indexes give the domain error.
  if (selected->opcode != kOpMatrix || static_cast<std::size_t>(column) > OperandsOf(selected).size())
    return Domain(node, container);
  CasNode* element = CasMatrixGetElement(container, static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column));
  return Done(node, container, element);
}
