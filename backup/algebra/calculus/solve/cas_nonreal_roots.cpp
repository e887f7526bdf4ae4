#include "backup/algebra/calculus/solve/cas_nonreal_roots.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_surd_sum.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"

namespace {

bool EvenRootExponent(const CasNode* e) {
  if (e->opcode != kOpFraction || e->count != 2) return false;
  const CasNode* bottom = cas::canon::SecondOf(e);
  return bottom->opcode == kOpInteger && !cas::canon::IsOddInteger(bottom);
}

bool SurelyNegative(const CasNode* x) {
  if ((x->flags & kCasFlagConstant) == 0) return false;
  const int exact = CasCancellingSurdSign(x);
  if (exact != 2) return exact < 0;
  if (CasErrorDepth() >= kCasErrorFrameSlots) return false;
  CasBounds bounds{};
  bool known = false;
  const CasErrorCode code = cas::RunGuarded([&] { known = CasValueBounds(x, &bounds); });
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  return code == kCasOk && known && CasBoundsSign(bounds) == kCasSignNegative;
}

}  // namespace

bool CasHasNegativeEvenRoot(const CasNode* tree) {
  if (tree == nullptr) return false;
  if (tree->opcode == kOpPower && tree->count == 2 && EvenRootExponent(cas::canon::SecondOf(tree)) &&
      SurelyNegative(tree->u.links.first))
    return true;
  if (tree->opcode == kOpSqrt && tree->count == 1 && SurelyNegative(tree->u.links.first)) return true;
  if (CasIsLeaf(tree) || tree->count == 0) return false;
  cas::RecursionGuard guard;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (CasHasNegativeEvenRoot(operand)) return true;
  return false;
}
