// The chain-power shortcut of the integral command: u^n * v (or u * v)
// with v a constant multiple of u', integrated at once as
// w * u^(n+1) / (n+1), w * ln(u) or w * u^2 / 2.

#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/integral/cas_definite_integral.h"
#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

namespace {

bool Holds(const CasNode* tree, const CasNode* x) { return CasTreeContains(x, tree) != 0; }

// Tests a throwaway approximation, so exact constants such as sqrt(2) pass while the caller's tree
// stays exact.
bool ApproximatesToReal(const CasNode* t) {
  CasNode* approx = CasApproximate(CasCopyTree(t));
  const bool real = approx->opcode == kOpReal || approx->opcode == kOpInteger;
  CasFreeTree(approx);
  return real;
}

// w = v / u', when it is a number.
CasNode* Ratio(const CasNode* v, const CasNode* u, const CasNode* x) {
  // For v = 6x and u = x^2 + 1 the quotient is 6x/(2x) = 3. A quotient that still holds x means v
  // is no constant multiple of u', and null is returned. The caller owns a returned w.
  CasNode* w = CasMakeQuotient(CasCopyTree(v), CasDerivative(CasCopyTree(u), x));
  if (!Holds(w, x) && ApproximatesToReal(w)) return w;
  CasFreeTree(w);
  return nullptr;
}

CasNode* PowerPattern(const CasNode* power, const CasNode* v, const CasNode* x) {
  const CasNode* b = power->u.links.first;
  const CasNode* n = CasSecondOperand(power);
  if (Holds(n, x) || !ApproximatesToReal(n)) return nullptr;
  CasNode* w = Ratio(v, b, x);
  if (w == nullptr) return nullptr;
  CasNode* next = CasMakeSum(CasCopyTree(n), CasNewOne());
  // With n = -1 the new exponent is 0 and the power rule would divide by it, so a logarithm is
  // built instead.
  if (CasIsZero(next) != 0) {
    CasFreeTree(next);
    CasNode* arg = CasGetComplexMode() == 1 ? CasMakeUnary(kOpAbs, CasCopyTree(b)) : CasCopyTree(b);
    return CasMakeProduct(w, CasMakeUnary(kOpLn, arg));
  }
  // For 6x*(x^2 + 1)^3, w = 3 and next = 4, giving 3/4*(x^2 + 1)^4. next is copied here because
  // the following line hands over the tree itself.
  CasNode* scale = CasMakeProduct(w, CasMakePower(CasCopyTree(next), CasNewMinusOne()));
  return CasMakeProduct(scale, CasMakePower(CasCopyTree(b), next));
}

CasNode* PlainPattern(const CasNode* u, const CasNode* v, const CasNode* x) {
  CasNode* w = Ratio(v, u, x);
  if (w == nullptr) return nullptr;
  return CasMakeProduct(CasMakeProduct(w, CasNewHalf()), CasMakePower(CasCopyTree(u), CasNewTwo()));
}

bool IsPower(const CasNode* t) { return t->opcode == kOpPower && t->count == 2; }

}  // namespace

// Returns 1 after freeing the node and putting the result, which may be an error node, in *slot;
// returns 0 with *slot untouched.
int CasIntegrateChainPower(CasNode** slot) {
  CasNode* node = *slot;
  const CasNode* f = node->u.links.first;
  const CasNode* x = CasSecondOperand(node);
  if (f->opcode != kOpProduct || f->count < 2 || !Holds(f, x)) return 0;
  std::vector<const CasNode*> holding;
  CasNode* s = CasNewOne();
  for (const CasNode* factor : cas::OperandsOf(f)) {
    // Factors free of x gather in s, so symbolic ones are kept out of Ratio, which accepts only
    // numbers.
    if (Holds(factor, x)) holding.push_back(factor);
    else s = CasMakeProduct(s, CasCopyTree(factor));
  }
  if (holding.size() != 2) {
    CasFreeTree(s);
    return 0;
  }
  const CasNode* u = holding[0];
  const CasNode* v = holding[1];
  CasNode* F = nullptr;
  // Either factor may be the power, so both roles are tried. In x^2*(x^3 + 1)^5, base x fails
  // because the ratio still holds x; base x^3 + 1 gives w = 1/3 and (x^3 + 1)^6/18. The plain
  // pattern then catches cases like ln(x)*x^-1, with w = 1 and ln(x)^2/2.
  if (IsPower(u)) F = PowerPattern(u, v, x);
  if (F == nullptr && IsPower(v)) F = PowerPattern(v, u, x);
  if (F == nullptr) F = PlainPattern(u, v, x);
  if (F == nullptr) F = PlainPattern(v, u, x);
  if (F == nullptr) {
    CasFreeTree(s);
    return 0;
  }
  F = CasMakeProduct(F, s);
  const int n = node->count;
  CasNode* result = nullptr;
  if (n == 4) {
    // The definite value goes through the pole and limit evaluation, so
    // that a pole inside the range is not jumped over.
    result = CasDefiniteValue(node, F, CasNewZero());
    // An integral node coming back means no value was found; it is dropped and the original node
    // stays in place.
    if (result->opcode == kOpIntegral) {
      CasFreeTree(result);
      return 0;
    }
  } else if (n == 3) {
    // The third operand is added to the antiderivative as its constant, so it may neither depend
    // on x nor be a relation.
    const CasNode* constant = CasThirdOperand(node);
    if (CasTreeContains(x, constant) != 0) {
      CasFreeTree(F);
      result = CasNewErrorNode(kCasErrDependentValue);
    } else if (CasIsRelation(constant) != 0) {
      CasFreeTree(F);
      result = CasNewErrorNode(kCasErrArgumentType);
    } else {
      result = CasMakeSum(F, CasCopyTree(constant));
    }
  } else {
    result = F;
  }
  // f, x, u, v and the constant all point into this node, so it can be freed only once the result
  // is built.
  CasFreeTree(node);
  *slot = result;
  return 1;
}
