// The half-angle substitution t = tan(w/2) (tanh(w/2)) for integrands built
// from sin and cos (sinh and cosh) of one argument w, and the rewrite of
// even powers of cos and sin through tan.

#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/integral/cas_integrate_subst.h"
#include "backup/algebra/calculus/integral/cas_integrate_table_util.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

using casint::Holds;

namespace {

CasNode* TrigSubstCopy(const CasNode* tree) { return CasCopyTree(tree); }

bool IsCircular(std::uint8_t opcode) { return opcode == kOpSin || opcode == kOpCos; }
bool IsHyperbolic(std::uint8_t opcode) { return opcode == kOpSinh || opcode == kOpCosh; }

// The shape test: every sin and cos (sinh and cosh) of x shares one
// argument and family, and every tan (tanh) is the candidate itself. The
// candidate (tan(w) or tanh(w)) is built at the first one found; false on
// a violation.
bool ShapeOf(const CasNode* t, const CasNode* x, CasNode** candidate) {
  if (CasIsLeaf(t)) return true;
  const std::uint8_t op = t->opcode;
  if ((IsCircular(op) || IsHyperbolic(op)) && t->count == 1 && Holds(t, x)) {
    const CasNode* w = t->u.links.first;
    const std::uint8_t family = IsCircular(op) ? kOpTan : kOpTanh;
    if (*candidate == nullptr) {
      *candidate = CasNewUnary(family, TrigSubstCopy(w));
      return true;
    }
    return (*candidate)->opcode == family && CasTreesEqual((*candidate)->u.links.first, w) != 0;
  }
  if ((op == kOpTan || op == kOpTanh) && Holds(t, x)) {
    return *candidate != nullptr && CasTreesEqual(*candidate, t) != 0;
  }
  for (const CasNode* operand : cas::OperandsOf(t))
    if (!ShapeOf(operand, x, candidate)) return false;
  return true;
}

}  // namespace

CasNode* CasTryHalfAngle(CasNode** slot, const CasNode* x) {
  const CasNode* f = *slot;
  if (f == nullptr || CasIsLeaf(f)) return nullptr;
  CasNode* candidate = nullptr;
  if (!ShapeOf(f, x, &candidate) || candidate == nullptr) {
    CasFreeTree(candidate);
    return nullptr;
  }
  const bool circular = candidate->opcode == kOpTan;
  const CasNode* w = candidate->u.links.first;
  CasNode* T = CasNewIntegrateTempName();
  CasNode* plus = CasMakeSum(CasNewOne(), CasMakePower(TrigSubstCopy(T), CasNewTwo()));
  CasNode* minus = CasMakeDifference(CasNewOne(), CasMakePower(TrigSubstCopy(T), CasNewTwo()));
  // cos w = (1 - T^2)/(1 + T^2), sin w = 2T/(1 + T^2), dw = 2 dT/(1 + T^2);
  // the hyperbolic family has the two exchanged.
  CasNode* P = circular ? plus : minus;
  CasNode* M = circular ? minus : plus;
  CasNode* cosine = CasNewUnary(circular ? kOpCos : kOpCosh, TrigSubstCopy(w));
  CasNode* sine = CasNewUnary(circular ? kOpSin : kOpSinh, TrigSubstCopy(w));
  CasNode* cosValue = CasMakeQuotient(M, TrigSubstCopy(P));
  CasNode* sinValue = CasMakeQuotient(CasMakeProduct(CasNewTwo(), TrigSubstCopy(T)), TrigSubstCopy(P));
  CasNode* g = TrigSubstCopy(f);
  CasReplaceAndEval(&g, cosine, cosValue);
  CasReplaceAndEval(&g, sine, sinValue);
  CasFreeTree(cosine);
  CasFreeTree(sine);
  CasFreeTree(cosValue);
  CasFreeTree(sinValue);
  g = CasMakeProduct(CasMakeQuotient(g, CasDerivative(TrigSubstCopy(w), x)), CasNewTwo());
  if (Holds(g, x)) {
    CasFreeTree(g);
    CasFreeTree(P);
    CasFreeTree(T);
    CasFreeTree(candidate);
    return nullptr;
  }
  g = CasMakeQuotient(g, P);
  CasReplaceAndEval(&g, T, x);
  CasFreeTree(T);
  CasFreeTree(*slot);
  *slot = g;
  CasNode* halved = CasMakeQuotient(TrigSubstCopy(w), CasNewTwo());
  CasFreeTree(candidate);
  return CasMakeUnary(circular ? kOpTan : kOpTanh, halved);
}

CasNode* CasCosPowersToTan(CasNode* t, const CasNode* x, int* flag) {
  if (t == nullptr || CasIsLeaf(t)) return t;
  if (t->opcode == kOpPower && t->count == 2) {
    const CasNode* base = t->u.links.first;
    const CasNode* n = CasSecondOperand(t);
    if ((base->opcode == kOpCos || base->opcode == kOpSin) && base->count == 1 && casint::IsEvenInteger(n) &&
        Holds(t, x) && (*flag != 0 || BigIsNegative(n->u.integer))) {
      const CasNode* u = base->u.links.first;
      // cos^n = (1 + tan^2)^(-n/2), sin^n = (1 + tan^(-2))^(-n/2); the inner
      // power and sum are built as written so that they stay in tan.
      CasNode* tanPower = CasNewBinary(kOpPower, CasNewUnary(kOpTan, TrigSubstCopy(u)),
                                       base->opcode == kOpCos ? CasNewTwo() : CasNewMinusTwo());
      CasNode* inner = CasNewBinary(kOpSum, CasNewOne(), tanPower);
      CasNode* exponent = CasMakeQuotient(CasMakeProduct(CasNewMinusOne(), TrigSubstCopy(n)), CasNewTwo());
      CasFreeTree(t);
      *flag = 1;
      return CasMakePower(inner, exponent);
    }
  }
  const int onEntry = *flag;
  std::vector<CasNode*> operands;
  for (const CasNode* operand : cas::OperandsOf(t)) operands.push_back(CasCosPowersToTan(TrigSubstCopy(operand), x, flag));
  for (const CasNode* operand : cas::OperandsOf(t)) CasFreeTree(const_cast<CasNode*>(operand));
  cas::SetOperands(t, operands);
  if (onEntry == 0 && *flag != 0) {
    // A negative power turned the flag on: the positive even powers beside
    // it are converted too.
    std::vector<CasNode*> again;
    for (const CasNode* operand : cas::OperandsOf(t)) again.push_back(CasCosPowersToTan(TrigSubstCopy(operand), x, flag));
    for (const CasNode* operand : cas::OperandsOf(t)) CasFreeTree(const_cast<CasNode*>(operand));
    cas::SetOperands(t, again);
  }
  return t;
}
