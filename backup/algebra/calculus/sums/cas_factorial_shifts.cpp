/*
 * Rewrites a factorial whose argument is a sum led by a small integer, so that (k+2)! and k! in a
 * ratio come to share k! and can cancel. Operands are rewritten first, then the integer is peeled
 * off and the bare factorial multiplied or divided by a run of shifted factors.
 */
#include "backup/algebra/calculus/sums/cas_factorial_shifts.h"

#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

constexpr long long kLargestShift = 15;

// y + t for an integer t, built canonical.
CasNode* Shifted(const CasNode* y, long long t) {
  if (t == 0) return CasCopyTree(y);
  return CasMakeSum(CasCopyTree(y), CasNewIntegerFromInt(static_cast<std::int32_t>(t)));
}

}  // namespace

CasNode* CasSplitFactorialShifts(CasNode* t) {
  if (t == nullptr || CasIsLeaf(t)) return t;
  cas::RecursionGuard guard;
  if (t->count > 0 && t->u.links.first != nullptr) {
    t->u.links.first = CasSplitFactorialShifts(t->u.links.first);
    for (CasOperandCell* cell = t->u.links.cells; cell != nullptr; cell = cell->next)
      cell->operand = CasSplitFactorialShifts(cell->operand);
  }
  if (t->opcode != kOpFactorial || t->count != 1) return t;
  CasNode* argument = t->u.links.first;
  if (argument->opcode != kOpSum || argument->count < 2) return t;
  long long k = 0;
  // Only the first operand is tried as the shift; an integer standing elsewhere in the sum leaves
  // the factorial as it is.
  if (argument->u.links.first->opcode != kOpInteger ||
      !cas::canon::SmallIntegerValue(argument->u.links.first, &k) || k == 0 || k > kLargestShift ||
      k < -kLargestShift)
    return t;
  // n: the argument without its integer term (one term left stands alone).
  CasNode* n = CasDropFirstOperand(CasUnwrap(t));
  CasNode* factorial = CasNewUnary(kOpFactorial, CasCopyTree(n));
  CasUpdateConstFlag(factorial);
  CasNode* factors = CasNewOne();
  if (k > 0) {
    for (long long s = 1; s <= k; ++s) factors = CasMakeProduct(factors, Shifted(n, s));
    CasFreeTree(n);
    return CasMakeProduct(factorial, factors);
  }
  // With k = -2, s takes 0 and -1, so (y-2)! becomes y!/(y(y-1)).
  for (long long s = 0; s >= k + 1; --s) factors = CasMakeProduct(factors, Shifted(n, s));
  // The factorial and the factors hold copies, so n is still owned here.
  CasFreeTree(n);
  return CasMakeQuotient(factorial, factors);
}
