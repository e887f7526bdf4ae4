// The entry of the rule engine ([antiderivative, remainder]), the linear
// power shortcut and integration by parts over the factors of a product.

#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/calculus/integral/cas_integrate_driver.h"
#include "backup/algebra/calculus/integral/cas_integrate_subst.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"

namespace {

// Produces the two-element list of antiderivative and unintegrated rest for one integrand.
// CasIntegratePair settles the cheap cases itself, an integrand free of the variable and a power
// with a linear base, and leaves the others to the driver. It takes over both of its arguments.
// CasIntegrateByParts chooses the factor of a product to differentiate and leaves the formula to
// PartsWith, which calls CasIntegratePair twice and gives up as soon as either call leaves a rest.
bool IsNothing(const CasNode* t) { return t == nullptr || CasIsSmallInt(t, 0) != 0; }
bool PairHolds(const CasNode* tree, const CasNode* x) { return CasTreeContains(x, tree) != 0; }

CasNode* PairOf(CasNode* F, CasNode* R) {
  CasNode* const operands[] = {F, R};
  CasNode* list = CasNewNodeOver(kOpList, operands);
  list->flags = 0;
  return list;
}

// [H, J] complete: g*H - J with H = ∫h and J = ∫H*g'; null otherwise.
CasNode* PartsWith(const CasNode* g, const CasNode* h, const CasNode* x) {
  CasNode* pair = CasIntegratePair(CasCopyTree(h), CasCopyTree(x));
  const bool done = IsNothing(CasSecondOperand(pair));
  CasNode* H = CasCopyTree(pair->u.links.first);
  CasFreeTree(pair);
  if (!done) {
    CasFreeTree(H);
    return nullptr;
  }
  CasNode* inner = CasMakeProduct(CasCopyTree(H), CasDerivative(CasCopyTree(g), x));
  CasNode* second = CasIntegratePair(inner, CasCopyTree(x));
  const bool complete = IsNothing(CasSecondOperand(second));
  CasNode* J = CasCopyTree(second->u.links.first);
  CasFreeTree(second);
  if (!complete) {
    CasFreeTree(H);
    CasFreeTree(J);
    return nullptr;
  }
  // With g = x and h = e^x, H and J are both e^x, so the answer is x*e^x - e^x. The product and
  // the difference take over H and J, which is why neither is freed here.
  return CasMakeDifference(CasMakeProduct(CasCopyTree(g), H), J);
}

}  // namespace

CasNode* CasIntegratePair(CasNode* expression, CasNode* variable) {
  if (expression == nullptr) {
    CasFreeTree(variable);
    return nullptr;
  }
  if (!PairHolds(expression, variable)) {
    CasNode* F = CasMakeProduct(expression, CasCopyTree(variable));
    CasFreeTree(variable);
    return PairOf(F, CasNewZero());
  }
  // CasIntegrateLinearPower replaces the expression only when it returns 1; after a 0 the
  // expression is unchanged and goes on to the driver.
  if (expression->opcode == kOpPower && expression->count == 2 && !PairHolds(CasSecondOperand(expression), variable) &&
      CasIntegrateLinearPower(&expression, variable) != 0) {
    CasFreeTree(variable);
    return PairOf(expression, CasNewZero());
  }
  CasResetOnePassNesting();
  CasNode* R = nullptr;
  CasNode* F = CasIntegrateDriver(expression, variable, kCasIntegrateFirstLevel, &R);
  CasFreeTree(variable);
  return PairOf(F, R);
}

int CasIntegrateLinearPower(CasNode** slot, const CasNode* x) {
  const CasNode* power = *slot;
  const CasNode* b = power->u.links.first;
  const CasNode* n = CasSecondOperand(power);
  // A term of the list holds the exponent first and the coefficient second, so 3x + 2 gives (1, 3)
  // and then (0, 2).
  CasNode* list = CasToCoefficientList(CasCopyTree(b), x);
  bool linear = list->opcode == kOpList && !PairHolds(list, x) && list->count >= 1 && list->count <= 2;
  if (linear) {
    const std::vector<const CasNode*> terms = cas::OperandsOf(list);
    linear = CasIsSmallInt(terms[0]->u.links.first, 1) != 0 &&
             (terms.size() == 1 || CasIsSmallInt(terms[1]->u.links.first, 0) != 0);
  }
  if (!linear) {
    CasFreeTree(list);
    return 0;
  }
  CasNode* a = CasCopyTree(CasSecondOperand(list->u.links.first));
  CasFreeTree(list);
  CasNode* next = CasMakeSum(CasCopyTree(n), CasNewOne());
  CasNode* result;
  // n = -1 would mean dividing by n + 1 = 0, so the logarithm takes over: (3x + 2)^(-1) gives
  // ln(3x + 2)/3.
  if (CasIsZero(next) != 0) {
    CasFreeTree(next);
    CasNode* arg = CasGetComplexMode() == 1 ? CasMakeUnary(kOpAbs, CasCopyTree(b)) : CasCopyTree(b);
    result = CasMakeQuotient(CasMakeUnary(kOpLn, arg), a);
  } else {
    CasNode* raised = CasMakePower(CasCopyTree(b), CasCopyTree(next));
    // For (3x + 2)^4 this is (3x + 2)^5 / (3*5).
    result = CasMakeQuotient(raised, CasMakeProduct(a, next));
  }
  // b and n point into the old power, so it can go only now that the result has been built from
  // copies.
  CasFreeTree(*slot);
  *slot = result;
  return 1;
}

CasNode* CasIntegrateByParts(const CasNode* f, const CasNode* x) {
  const std::vector<const CasNode*> factors = cas::OperandsOf(f);
  // PartsWith is tried in both directions below, so with two factors k = 0 already covers both
  // choices of g.
  const std::size_t choices = factors.size() == 2 ? 1 : factors.size();
  for (std::size_t k = 0; k < choices; ++k) {
    const CasNode* g = factors[k];
    CasNode* h = CasNewOne();
    for (std::size_t i = 0; i < factors.size(); ++i)
      if (i != k) h = CasMakeProduct(h, CasCopyTree(factors[i]));
    CasNode* result = PartsWith(g, h, x);
    if (result == nullptr) result = PartsWith(h, g, x);
    CasFreeTree(h);
    if (result != nullptr) return result;
  }
  return nullptr;
}
