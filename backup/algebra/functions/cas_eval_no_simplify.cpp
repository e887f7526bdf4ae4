// The evaluator without automatic simplification.

#include "backup/algebra/functions/cas_eval_no_simplify.h"

#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/engine/engine.h"

namespace {

// The evaluator returns these nodes with their operands unevaluated.
bool IsHeld(const CasNode* node) {
  return node->opcode == kOpInert || node->opcode == kOpInertFixed || node->opcode == kOpInertTimes;
}

}  // namespace

CasNode* CasEvalNoSimplify(CasNode* tree) {
  CasPollBreak();
  if (tree == nullptr) return nullptr;
  cas::RecursionGuard guard;
  // Cleared ahead of the early returns, so a final node or an error loses the flag too.
  tree->flags &= static_cast<std::uint8_t>(~kCasFlagReevaluate);
  if ((tree->flags & kCasFlagFinal) != 0 || tree->opcode == kOpError) return tree;
  if (tree->opcode == kOpName) return CasEvaluateName(tree);
  if (CasIsLeaf(tree)) return tree;
  // Protect is taken before its operand is evaluated; what CasEvalProtect returns then goes
  // through the evaluator again.
  if (tree->opcode == kOpProtect) return CasEvalNoSimplify(CasEvalProtect(tree));
  if (tree->opcode == kOpCall) return CasEvaluateCall(tree);
  if (tree->opcode == kOpAns) return CasEvalAns(tree);
  if (IsHeld(tree)) return tree;
  // The address is passed because a failing operand can replace the whole node, which is why tree
  // is tested again before its opcode is used.
  CasMapOperands(&tree, CasEvalNoSimplify);
  if (tree == nullptr || tree->opcode == kOpError) return tree;
  switch (tree->opcode) {
    case kOpUnprotect:
      return CasEvalUnprotect(tree);
    case kOpElement:
      return CasEvalElement(tree, 0);
    default:
      return tree;
  }
}
