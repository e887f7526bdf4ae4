// Shape tests that choose the pre-passes of the integral command.

#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"

namespace {

bool HoldsCosOrE(const CasNode* t) { return CasTreeHasOpcodePair(t, kOpCos, kOpE) != 0; }

// The type test comes first, so a symbolic exponent counts as not negative and its sign is not
// asked for.
bool IsNegativeNumber(const CasNode* t) { return CasIsRealNumber(t) != 0 && CasNumberIsNegative(t) != 0; }

// A product holding e^(complex) beside sin or cos.
bool HasMixedProduct(const CasNode* t) {
  if (t == nullptr || CasIsLeaf(t)) return false;
  // Sin or cos may sit at any depth of the product, but the power of e must be a direct factor:
  // sin(x)*(e^(ix) + 1) does not match.
  if (t->opcode == kOpProduct && CasTreeHasOpcodePair(t, kOpSin, kOpCos) != 0) {
    for (const CasNode* factor : cas::OperandsOf(t))
      if (factor->opcode == kOpPower && factor->count == 2 && factor->u.links.first->opcode == kOpE &&
          CasTreeHasOpcode(CasSecondOperand(factor), kOpComplex) != 0)
        return true;
  }
  for (const CasNode* operand : cas::OperandsOf(t))
    if (HasMixedProduct(operand)) return true;
  return false;
}

}  // namespace

// Reads a copy of the integrand as a coefficient list in tan(x), each entry pairing an exponent
// with its coefficient; without a list the answer is 0. For e^x*tan(x), exponent 1 has coefficient
// e^x, so the answer is 1.
int CasIntegrandWantsSinCos(const CasNode* integrand, const CasNode* x) {
  CasNode* tan = CasMakeUnary(kOpTan, CasCopyTree(x));
  CasNode* list = CasToCoefficientList(CasCopyTree(integrand), tan);
  int answer = 0;
  if (list->opcode == kOpList) {
    const std::vector<const CasNode*> terms = cas::OperandsOf(list);
    for (std::size_t i = 0; i < terms.size() && answer == 0; ++i) {
      const CasNode* e = terms[i]->u.links.first;
      const CasNode* c = CasSecondOperand(terms[i]);
      const bool nonZero = CasIsSmallInt(e, 0) == 0;
      // Only the last entry is tested for a negative exponent. Coefficients beside tan(x)^0 are
      // skipped, as no tangent multiplies them.
      if (i + 1 == terms.size() && IsNegativeNumber(e)) answer = 1;
      else if (nonZero && HoldsCosOrE(c)) answer = 1;
    }
  }
  CasFreeTree(list);
  CasFreeTree(tan);
  return answer;
}

int CasCountSinCosTerms(const CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return 0;
  if (tree->opcode == kOpSum) {
    int total = 0;
    for (const CasNode* term : cas::OperandsOf(tree)) {
      const int count = CasCountSinCosTerms(term);
      // -1 marks a term with e beside sin and cos. It is passed up at once, since adding it would
      // cancel a counted term: 1 + -1 = 0.
      if (count < 0) return -1;
      total += count;
    }
    return total;
  }
  if (CasTreeHasOpcode(tree, kOpSin) != 0 && CasTreeHasOpcode(tree, kOpCos) != 0)
    return CasTreeHasOpcode(tree, kOpE) != 0 ? -1 : 1;
  return 0;
}

int CasIntegrandWantsExpToTrig(const CasNode* integrand) {
  if (integrand == nullptr || CasIsLeaf(integrand)) return 0;
  if (CasTreeHasOpcodeTriple(integrand, kOpSin, kOpCos, kOpTan) == 0 || CasTreeHasOpcode(integrand, kOpE) == 0 ||
      CasTreeHasOpcode(integrand, kOpComplex) == 0)
    return 0;
  // Expansion runs only after the cheaper opcode tests pass. It can turn (e^(ix) + 1)*sin(x) into
  // a sum of products where e^(ix) is a direct factor, as HasMixedProduct requires.
  CasNode* expanded = CasExpand(CasCopyTree(integrand));
  const bool mixed = HasMixedProduct(expanded);
  CasFreeTree(expanded);
  return mixed ? 1 : 0;
}
