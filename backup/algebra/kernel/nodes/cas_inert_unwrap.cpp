// Releasing the held product and fixed forms.

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

// Works from the operands upward. A fixed form gives way to its unwrapped operand, which the
// evaluating version then dispatches.
template <bool kEvaluate>
CasNode* Unwrap(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  if (tree->opcode == kOpInertFixed) {
    CasNode* operand = Unwrap<kEvaluate>(CasUnwrap(tree));
    return kEvaluate ? CasDispatch(operand) : operand;
  }
  // Remembered here because the opcode is overwritten before the operands are visited. Only
  // products that were held get simplified afterwards, once their operands are final; ordinary
  // products stay as they are.
  const bool wasTimes = tree->opcode == kOpInertTimes;
  if (wasTimes) tree->opcode = kOpProduct;
  CasMapOperands(&tree, Unwrap<kEvaluate>);
  if (kEvaluate && wasTimes && tree->opcode == kOpProduct) return CasSimplifyProduct(tree);
  return tree;
}

}  // namespace

CasNode* CasUnwrapInertForms(CasNode* tree) { return Unwrap<false>(tree); }
CasNode* CasUnwrapInertFormsAndEval(CasNode* tree) { return Unwrap<true>(tree); }
