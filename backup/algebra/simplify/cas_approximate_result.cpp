/*
 * Approximates a tree bottom-up but dispatches only the nodes that have an operand that changed. A
 * change flag travels from the leaves to the parents, and an untouched subtree comes back as it
 * was, without another evaluation. The whole walk runs inside a scope object that holds the
 * approximate-arithmetic switch on.
 */
#include "backup/algebra/simplify/cas_approximate_result.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/cas_approximate.h"

namespace {

// Keeps the approximate-arithmetic switch on for the walk and restores it,
// also when a raise unwinds through.
class ApproxArithScope {
 public:
  // The initializer reads the old state before the body sets the switch, so nested scopes leave it
  // on until the outermost one ends.
  ApproxArithScope() : wasOn_(CasIsApproxArith() != 0) { CasSetApproxArith(); }
  ~ApproxArithScope() {
    if (!wasOn_) CasClearApproxArith();
  }
  ApproxArithScope(const ApproxArithScope&) = delete;
  ApproxArithScope& operator=(const ApproxArithScope&) = delete;

 private:
  bool wasOn_;
};

// Sets *changed when the tree was replaced or one of its nodes rewritten.
CasNode* Approximate(CasNode* tree, bool* changed) {
  if (tree == nullptr) return nullptr;
  cas::RecursionGuard guard;
  switch (tree->opcode) {
    case kOpInteger:
    case kOpFraction:
    case kOpPi:
    case kOpE:
      *changed = true;
      return CasApproximate(tree);
    case kOpReal:
    case kOpName:
    case kOpString:
    case kOpInfinity:
    case kOpError:
      return tree;
    default:
      break;
  }
  if (CasIsLeaf(tree) || tree->count == 0) return tree;
  // Each node has its own flag, so a changed sibling does not cause a dispatch here: in 1/3 +
  // f(x), f(x) stays undispatched while the sum is dispatched.
  bool operandChanged = false;
  tree->u.links.first = Approximate(tree->u.links.first, &operandChanged);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = Approximate(cell->operand, &operandChanged);
  if (!operandChanged) return tree;
  *changed = true;
  return CasDispatch(tree);
}

}  // namespace

CasNode* CasApproximateResult(CasNode* tree) {
  ApproxArithScope scope;
  bool changed = false;
  return Approximate(tree, &changed);
}
