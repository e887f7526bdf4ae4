// "apply": a command run on a part of an expression. The applies of a tree
// are found one at a time, nested ones reduced to their arguments, and then
// executed bottom-up.

#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/cas_holds.h"

namespace {

// Gate for CasFindApply. Among opcodes up to kOpInfinity only a list is entered. Stopping at Inert
// is what lets the loop in CasPrepareApplies advance: an apply already held there is not found a
// second time.
bool Enterable(const CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->count == 0) return false;
  if (node->opcode <= kOpInfinity && node->opcode != kOpList) return false;
  return node->opcode != kOpInert && node->opcode != kOpCall;
}

// Passes the address of each operand slot, so the callback can put another tree in its place. The
// node must have operands. The next cell is read after the callback returns, so the callback may
// replace an operand but must not free its cell.
template <class Fn>
void ForEachOperandSlot(CasNode* node, Fn&& fn) {
  fn(&node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) fn(&cell->operand);
}

// Every "apply" inside the tree in *slot becomes its argument.
void ReduceNestedApplies(CasNode** slot) {
  CasNode* node = *slot;
  if (node == nullptr || CasIsLeaf(node) || node->count == 0) {
    // An apply without operands ends in CasApplyArgument, which raises the argument count error.
    if (node != nullptr && node->opcode == kOpApply) *slot = CasApplyArgument(node);
    return;
  }
  cas::RecursionGuard guard;
  // Operands come before the node itself, so the argument taken out below holds no apply any more:
  // apply(apply(x)+1) becomes x+1.
  ForEachOperandSlot(node, [](CasNode** operand) { ReduceNestedApplies(operand); });
  if (node->opcode == kOpApply) *slot = CasApplyArgument(node);
}

// Wraps every subtree equal to target in "Inert", which hides it from the
// next search; subtrees already held are not entered.
void HoldEqualSubtrees(CasNode** slot, const CasNode* target) {
  CasNode* node = *slot;
  if (node == nullptr) return;
  cas::RecursionGuard guard;
  // A match is wrapped whole and not entered. The apply that was found is itself one of the
  // matches, so at least one node is hidden.
  if (CasTreesEqual(node, target)) {
    *slot = CasNewUnaryRaw(kOpInert, node);
    return;
  }
  if (CasIsLeaf(node) || node->count == 0 || node->opcode == kOpInert) return;
  ForEachOperandSlot(node, [target](CasNode** operand) { HoldEqualSubtrees(operand, target); });
}

// Every "ans" in the tree becomes a copy of value.
void ReplaceAnswers(CasNode** slot, const CasNode* value) {
  CasNode* node = *slot;
  if (node == nullptr) return;
  // Tested before the leaf and count check, because an ans node has no operands and would be
  // skipped there. Each occurrence gets its own copy, and value stays with the caller.
  if (node->opcode == kOpAns) {
    CasFreeTree(node);
    *slot = CasCopyTree(value);
    return;
  }
  if (CasIsLeaf(node) || node->count == 0) return;
  cas::RecursionGuard guard;
  ForEachOperandSlot(node, [value](CasNode** operand) { ReplaceAnswers(operand, value); });
}

}  // namespace

CasNode** CasFindApply(CasNode** slot) {
  if (slot == nullptr || *slot == nullptr) return nullptr;
  CasNode* node = *slot;
  if (node->opcode == kOpApply) return slot;
  if (!Enterable(node)) return nullptr;
  cas::RecursionGuard guard;
  CasNode** found = CasFindApply(&node->u.links.first);
  // The search stops at the first hit, so the leftmost apply is returned.
  for (CasOperandCell* cell = node->u.links.cells; found == nullptr && cell != nullptr; cell = cell->next)
    found = CasFindApply(&cell->operand);
  return found;
}

CasNode* CasApplyArgument(CasNode* apply) {
  if (apply == nullptr || apply->opcode != kOpApply) CasRaiseError(kCasErrInternal);
  if (apply->count == 0 || apply->u.links.first == nullptr) CasRaiseError(kCasErrArgumentCount);
  CasNode* argument = apply->u.links.first;
  // Only the first operand survives. It is detached and the count cleared before the node is
  // freed, otherwise CasFreeTree would take the returned argument with it.
  apply->u.links.first = nullptr;
  CasFreeOperandCells(apply->u.links.cells);
  apply->u.links.cells = nullptr;
  apply->count = 0;
  CasFreeTree(apply);
  return argument;
}

CasNode* CasExecuteApply(CasNode* apply) {
  if (apply == nullptr || apply->opcode != kOpApply) CasRaiseError(kCasErrInternal);
  // Full display starts off for each apply. CasExecuteCommand turns it on again outside Assistant
  // mode unless the command is a collect.
  CasSetFullDisplay(0);
  // Stricter than CasApplyArgument, which would accept several operands and keep the first.
  if (apply->count != 1) CasRaiseError(kCasErrArgumentCount);
  CasNode* operand = CasApplyArgument(apply);
  // A move skips CasExecuteCommand, so it gets neither the preparation for evaluation nor the
  // display form made there.
  if (operand->opcode == kOpMove) return CasDispatch(operand);
  return CasExecuteCommand(operand);
}

CasNode* CasExecuteApplyNode(CasNode* node) {
  if (node == nullptr) return nullptr;
  switch (node->opcode) {
    case kOpApply:
      return CasExecuteApply(node);
    case kOpProtect:
    case kOpUnprotect:
      return CasDispatch(node);
    default:
      return node;
  }
}

CasNode* CasExecuteApplies(CasNode* tree) {
  if (tree == nullptr) return nullptr;
  cas::RecursionGuard guard;
  // "Protect" keeps its names symbolic while the rest below it runs.
  if (tree->opcode == kOpProtect) tree = CasDispatch(tree);
  // Tested on the tree as it is now, since the Protect handler above may have returned another
  // node.
  if (!CasIsLeaf(tree) && tree->count != 0)
    ForEachOperandSlot(tree, [](CasNode** operand) { *operand = CasExecuteApplies(*operand); });
  return CasExecuteApplyNode(tree);
}

CasNode* CasPrepareApplies(CasNode* tree, std::uint8_t* relation) {
  if (tree == nullptr) CasRaiseError(kCasErrInternal);
  // Answers are filled in before the search, so it also covers whatever the stored answer
  // contains. An answer that is an error node becomes the result of the whole command.
  if (CasTreeHasOpcode(tree, kOpAns)) {
    CasNode* answer = CasEvaluate(CasNewNode(kOpAns, 0));
    if (answer != nullptr && answer->opcode == kOpError) {
      CasFreeTree(tree);
      return answer;
    }
    ReplaceAnswers(&tree, answer);
    CasFreeTree(answer);
  }

  // Each pass restarts at the root, strips the applies nested in the one found, and holds every
  // subtree equal to it. For apply(a)+apply(a)+apply(b) the first pass hides both apply(a), the
  // second apply(b), and the third search returns null.
  for (CasNode** slot = CasFindApply(&tree); slot != nullptr; slot = CasFindApply(&tree)) {
    CasNode* found = *slot;
    ForEachOperandSlot(found, [](CasNode** operand) { ReduceNestedApplies(operand); });
    // The comparison needs a separate copy, because the found node is moved under an Inert while
    // the tree is being walked.
    CasNode* target = CasCopyTree(found);
    HoldEqualSubtrees(&tree, target);
    CasFreeTree(target);
  }
  // The holds served only the search, so they are taken off the applies before these run.
  while (CasUnwrapInertOf(&tree, kOpApply)) {
  }

  tree = CasExecuteApplies(tree);
  tree = CasRewriteForAssistTree(tree);
  // Only the top node of the rewritten result counts; a relation deeper in the tree leaves this 0.
  if (relation != nullptr) *relation = (CasIsRelation(tree) || CasIsLogicalOp(tree->opcode)) ? 1 : 0;
  return tree;
}
