// The mapping walkers: functions applied to each operand in place.

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/sets/cas_error_search.h"

namespace {

bool WalkHasOperands(const CasNode* node) {
  return node != nullptr && !CasIsLeaf(node) && node->u.links.first != nullptr;
}

// The link to the next cell is read after the visit, so a visitor may swap the operand but must
// leave the cell and the node alive.
template <class Visit>
void ForEachSlot(CasNode* node, Visit visit) {
  visit(&node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) visit(&cell->operand);
}

}  // namespace

// The slot is needed because a failure replaces the node itself, not just an operand.
void CasMapOperands(CasNode** slot, CasTreeFn fn) {
  CasPollBreak();
  if (slot == nullptr || fn == nullptr) CasRaiseError(kCasErrInternal);
  CasNode* node = *slot;
  if (!WalkHasOperands(node)) return;
  cas::RecursionGuard guard;
  auto replace = [&](CasNode** operandSlot) {
    *operandSlot = fn(*operandSlot);
    if (CasFindRealError(*operandSlot) == kCasOk) return true;
    // The failed operand belongs to the node, so it is copied before the node is freed. Returning
    // false then ends the walk at once, as the remaining cells no longer exist.
    CasNode* failure = CasCopyTree(*operandSlot);
    CasFreeTree(node);
    *slot = failure;
    return false;
  };
  if (!replace(&node->u.links.first)) return;
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (!replace(&cell->operand)) return;
}

void CasMapOperandsSkipInert(CasNode* node, CasTreeFn fn) {
  if (fn == nullptr) CasRaiseError(kCasErrInternal);
  if (!WalkHasOperands(node)) return;
  ForEachSlot(node, [&](CasNode** operand) {
    // Null operands are skipped here, while the other walkers hand them to fn.
    if (*operand != nullptr && (*operand)->opcode != kOpInert) *operand = fn(*operand);
  });
}

void CasMapOperandsWithCopy(CasNode* node, CasNode* arg, CasTreeArgFn fn) {
  CasPollBreak();
  if (fn == nullptr) CasRaiseError(kCasErrInternal);
  if (WalkHasOperands(node))
    ForEachSlot(node, [&](CasNode** operand) { *operand = fn(*operand, CasCopyTree(arg)); });
  // The argument is taken over and freed even when the node had no operands to map.
  CasFreeTree(arg);
}

void CasMapOperandsWithArg(CasNode* node, CasNode* arg, CasTreeArgFn fn) {
  if (fn == nullptr) CasRaiseError(kCasErrInternal);
  if (!WalkHasOperands(node)) return;
  // Each call gets the same pointer, so fn must not free or keep it as its own.
  ForEachSlot(node, [&](CasNode** operand) { *operand = fn(*operand, arg); });
}

void CasMapMatrixElements(CasNode** slot, CasTreeFn fn) {
  if (slot == nullptr || fn == nullptr) CasRaiseError(kCasErrInternal);
  CasNode* matrix = *slot;
  if (matrix == nullptr || matrix->opcode != kOpMatrix || matrix->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
  auto mapRow = [&](CasNode** row) {
    // A failure climbs two levels: if element 2 of row 1 fails, CasMapOperands turns the row into
    // that failure, and the check below turns the matrix into a copy of it. Row 2 is then never
    // mapped.
    CasMapOperands(row, fn);
    if (CasFindRealError(*row) == kCasOk) return true;
    CasNode* failure = CasCopyTree(*row);
    CasFreeTree(matrix);
    *slot = failure;
    return false;
  };
  if (!mapRow(&matrix->u.links.first)) return;
  for (CasOperandCell* cell = matrix->u.links.cells; cell != nullptr; cell = cell->next)
    if (!mapRow(&cell->operand)) return;
}
