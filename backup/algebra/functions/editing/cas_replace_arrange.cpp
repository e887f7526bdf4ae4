/*
 * Puts stored values in place of names, or sorts an expression into display order, without full
 * simplification. Both commands first run a guard chosen by the mode, then let operands that
 * merely evaluate to a matrix take a separate, fully evaluated path. What is left is unwrapped and
 * rewritten in place.
 */
#include "backup/algebra/functions/editing/cas_replace_arrange.h"

#include <cstdint>

#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"

namespace {

// Nonzero means that *slot already holds the finished result and the handler must return it.
int Guard(CasNode** slot) {
  return CasIsAssistMode() ? CasAssistUnaryGuard(slot) : CasCheckUnaryArgRel(slot);
}

// An operand that denotes a matrix without being written as one is
// evaluated in full and guarded again, which threads the command over the
// elements; true with *slot the finished result.
bool ThreadedOverMatrixValue(CasNode** slot) {
  CasNode* node = *slot;
  const CasNode* x = node->u.links.first;
  std::uint32_t rows = 0;
  std::uint32_t cols = 0;
  // A matrix written out is left to the guard, which has run before this point.
  if (x->opcode == kOpMatrix || CasMatrixValuedShape(x, &rows, &cols) == 0) return false;
  node->u.links.first = CasEvaluate(node->u.links.first);
  // If the second guard does not finish the evaluated operand either, the command gives a type
  // error.
  if (!Guard(slot)) *slot = CasReplaceByError(*slot, kCasErrArgumentType);
  return true;
}

void ArrangeRequireOneOperand(const CasNode* node, std::uint8_t opcode) {
  if (node == nullptr || node->opcode != opcode || node->count != 1 || node->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
}

// Names by their stored values, to the end of each chain of definitions.
CasNode* StoredValues(CasNode* tree) {
  cas::RecursionGuard guard;
  if (tree->opcode == kOpName) {
    // The lookup overwrites its argument, so a copy of the name is kept for the comparison below.
    CasNode* name = CasCopyTree(tree);
    CasNode* value = tree;
    const bool replaced = CasNameValue(&value) != 0 && value != nullptr;
    // A name whose value is itself ends the chain; following it would never stop.
    const bool itself = replaced && value->opcode == kOpName && CasTreesEqual(value, name) != 0;
    CasFreeTree(name);
    // With a defined as b and b as 3, the recursion goes from a through b to 3.
    return replaced && !itself ? StoredValues(value) : value;
  }
  // In Assistant mode a call is evaluated as a whole, and its result is not searched for further
  // names.
  if (tree->opcode == kOpCall && CasIsAssistMode()) return CasEvaluateCall(tree);
  if (CasIsLeaf(tree) || tree->count == 0) return tree;
  tree->u.links.first = StoredValues(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = StoredValues(cell->operand);
  return tree;
}

}  // namespace

CasNode* CasEvalReplace(CasNode* node) {
  ArrangeRequireOneOperand(node, kOpReplace);
  if (Guard(&node)) return node;
  if (ThreadedOverMatrixValue(&node)) return node;
  // Evaluated without simplification, so the inserted values stay visible.
  return CasEvalNoSimplify(StoredValues(CasUnwrap(node)));
}

CasNode* CasEvalArrange(CasNode* node) {
  ArrangeRequireOneOperand(node, kOpArrange);
  if (Guard(&node)) return node;
  // Algebra mode does no sorting here and returns the operand as it is.
  if (!CasIsAssistMode()) return CasUnwrap(node);
  if (ThreadedOverMatrixValue(&node)) return node;
  return CasArrangeOrder(CasUnwrap(node));
}
