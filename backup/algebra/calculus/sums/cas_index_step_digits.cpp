/*
 * Finds int, intg, frac and mod nodes over a sum or product index by walking the term recursively,
 * and tests each fraction below them by a round trip through a decimal real.
 */
#include "backup/algebra/calculus/sums/cas_index_step_digits.h"

#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace cas::sums {

int FractionPastDecimalDigits(const CasNode* node) {
  if (node == nullptr || node->opcode != kOpFraction) return 0;
  CasNode* real = CasFractionToReal(CasCopyTree(node));
  // A conversion that gives no real leaf counts as not held, so the term stays on the exact side.
  if (real->opcode != kOpReal) {
    CasFreeTree(real);
    return 1;
  }
  CasNode* back = CasRealLeafToRational(real);
  // 1/8 comes back from 0.125 as itself, while 1/3 comes back as 3333333333333/10^13 and differs;
  // a comparison without a definite answer also counts as not held.
  const bool held = CasCompareValues(back, node) == kCasSignZero;
  CasFreeTree(back);
  return held ? 0 : 1;
}

bool IndexStepAtLongFraction(const CasNode* term, const CasNode* k) {
  if (term == nullptr || CasIsLeaf(term)) return false;
  const bool step =
      term->opcode == kOpInt || term->opcode == kOpIntg || term->opcode == kOpFrac || term->opcode == kOpMod;
  // Index and fraction may sit in different operands: mod(k, 1/3) qualifies just as int(k/3) does.
  if (step && CasTreeContains(k, term) != 0 && CasTreeAnyNode(term, FractionPastDecimalDigits) != 0) return true;
  for (const CasNode* operand : cas::OperandsOf(term))
    if (IndexStepAtLongFraction(operand, k)) return true;
  return false;
}

}  // namespace cas::sums

bool CasSignStepsAtLongFraction(const CasNode* sign) {
  if (sign == nullptr || (sign->opcode != kOpSumSign && sign->opcode != kOpProductSign) || sign->count != 4)
    return false;
  const CasNode* k = CasSecondOperand(sign);
  // Only the first operand is searched, so fractions in the bounds do not count.
  return k->opcode == kOpName && cas::sums::IndexStepAtLongFraction(sign->u.links.first, k);
}
