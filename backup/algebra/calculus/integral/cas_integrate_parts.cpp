// Integration by parts: a linear factor times anything, and a
// polynomial-like factor times an exponential, a sine or cosine (through
// e^(i u)) or a hyperbolic function (through e^u and e^(-u)).

#include "backup/algebra/calculus/integral/cas_integrate_parts.h"

#include <cstdlib>
#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/integral/cas_integrate_driver.h"
#include "backup/algebra/calculus/integral/cas_integrate_subst.h"
#include "backup/algebra/calculus/integral/cas_integrate_table_util.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

using casint::Decline;
using casint::DeclineAndFree;
using casint::Holds;
using casint::IsIntZero;

namespace {

// Integrates products by parts, in one pass around a linear factor or by repeated steps on an
// exponential kernel. The exponential rule is the core: the sine and cosine rule rewrites its
// kernel as e^(i u), calls it and keeps the real or imaginary part, while the hyperbolic rule
// substitutes exponentials and sends the expanded sum to the term-by-term integrator. The kernel
// rules hold on to p and k until they can no longer decline, since declining has to give p back as
// the remainder.
CasNode* Copy(const CasNode* tree) { return CasCopyTree(tree); }

// How far repeated differentiation is from ending: the degree for
// polynomial parts, and the node count for anything else that holds x.
int DegreeMeasure(const CasNode* t, const CasNode* x) {
  if (CasIsLeaf(t) || t->opcode == kOpSum) return CasIsLeaf(t) || Holds(t, x) ? CasDegree(t, x) : 0;
  if (!Holds(t, x)) return 0;
  if (t->opcode == kOpProduct) {
    int sum = 0;
    // Factors add up: x^2*(x + 1)^3 measures 2 + 3 = 5.
    for (const CasNode* factor : cas::OperandsOf(t)) sum += DegreeMeasure(factor, x);
    return sum;
  }
  if (t->opcode == kOpPower && t->count == 2 && CasSecondOperand(t)->opcode == kOpInteger) {
    const BigInt* n = CasSecondOperand(t)->u.integer;
    // Only the lowest word of the magnitude counts and the sign is dropped, so x^(-2) measures 2
    // and its derivative, with x^(-3), measures 3. Such a growing measure is what stops the loop
    // in CasIntegratePolyTimesExp.
    const int low = BigLength(n) > 0 ? BigMagnitude(n)[0] : 0;
    return DegreeMeasure(t->u.links.first, x) * low;
  }
  return CasCountNodes(t);
}

// The one coefficient c of p = c*k, or null when p is not of that shape.
CasNode* CoefficientOfKernel(const CasNode* p, const CasNode* k) {
  // The list is taken in k, not in x. A second term or an exponent other than 1, as in c*k + d or
  // c*k^2, gives null, and so does a k still buried inside the coefficient.
  CasNode* list = CasToCoefficientList(Copy(p), k);
  CasNode* c = nullptr;
  if (list->opcode == kOpList && list->count == 1) {
    CasNode* coefficient = nullptr;
    CasNode* exponent = nullptr;
    CasFirstTerm(list, &coefficient, &exponent);
    if (exponent != nullptr && CasIsSmallInt(exponent, 1) != 0 && !Holds(coefficient, k)) c = Copy(coefficient);
  }
  CasFreeTree(list);
  return c;
}

bool HoldsComplex(const CasNode* t) {
  return CasTreeHasOpcode(t, kOpComplex) != 0 || CasTreeHasOpcode(t, kOpImagUnit) != 0;
}

// Real and imaginary parts of an expanded tree whose names stand for real
// values.
void SplitParts(const CasNode* t, CasNode** re, CasNode** im) {
  if (t->opcode == kOpSum) {
    *re = CasNewZero();
    *im = CasNewZero();
    for (const CasNode* term : cas::OperandsOf(t)) {
      CasNode* a = nullptr;
      CasNode* b = nullptr;
      SplitParts(term, &a, &b);
      *re = CasMakeSum(*re, a);
      *im = CasMakeSum(*im, b);
    }
    return;
  }
  // The running product starts at 1 + 0i and takes in one factor per round.
  if (t->opcode == kOpProduct) {
    *re = CasNewOne();
    *im = CasNewZero();
    for (const CasNode* factor : cas::OperandsOf(t)) {
      CasNode* c = nullptr;
      CasNode* d = nullptr;
      SplitParts(factor, &c, &d);
      // (a + b i)(c + d i) = (ac - bd) + (ad + bc) i
      CasNode* ac = CasMakeProduct(Copy(*re), Copy(c));
      CasNode* bd = CasMakeProduct(Copy(*im), Copy(d));
      // The two products above work on copies because these two use up *re, *im, c and d.
      CasNode* ad = CasMakeProduct(*re, d);
      CasNode* bc = CasMakeProduct(*im, c);
      *re = CasMakeDifference(ac, bd);
      *im = CasMakeSum(ad, bc);
    }
    return;
  }
  if (t->opcode == kOpComplex && t->count == 2) {
    *re = Copy(t->u.links.first);
    *im = Copy(CasSecondOperand(t));
    return;
  }
  if (t->opcode == kOpImagUnit) {
    *re = CasNewZero();
    *im = CasNewOne();
    return;
  }
  if (t->opcode == kOpPower && t->count == 2 && (CasIsNumber(t->u.links.first) == 0 || t->u.links.first->opcode == kOpE)) {
    const CasNode* base = t->u.links.first;
    CasNode* v = nullptr;
    CasNode* w = nullptr;
    SplitParts(CasSecondOperand(t), &v, &w);
    // b^(v + i w) has size b^v and angle w*ln(b); for base e the logarithm is 1, so the angle is w
    // alone. e^(i x) has v = 0 and w = x and splits into cos(x) and sin(x).
    CasNode* angle = base->opcode == kOpE ? w : CasMakeProduct(w, CasMakeUnary(kOpLn, Copy(base)));
    CasNode* size = base->opcode == kOpE ? CasMakePower(CasNewE(), v) : CasMakePower(Copy(base), v);
    *re = CasMakeProduct(Copy(size), CasMakeUnary(kOpCos, Copy(angle)));
    *im = CasMakeProduct(size, CasMakeUnary(kOpSin, angle));
    return;
  }
  *re = Copy(t);
  *im = CasNewZero();
}

}  // namespace

CasNode* CasIntegrateLinearTimes(const CasNode* p, const CasNode* x, CasNode** remainder) {
  if (p->opcode != kOpProduct || p->count < 2) return nullptr;
  // Constant factors in front go with the linear one: 2t/cos(t)^2 went the
  // exponential way of the cosine and ran out of room.
  const std::vector<const CasNode*> factors = cas::OperandsOf(p);
  // Index of the first factor that holds x, or of the last factor when no earlier one does. In the
  // second case nothing is left for Q and the rule gives up below.
  std::size_t first = 0;
  while (first + 1 < factors.size() && !Holds(factors[first], x)) ++first;
  CasNode* L = Copy(factors[0]);
  for (std::size_t i = 1; i <= first; ++i) L = CasMakeProduct(L, Copy(factors[i]));
  if (CasIsPolynomialIn(L, x) == 0 || CasDegree(L, x) != 1 || first + 1 == factors.size()) {
    CasFreeTree(L);
    return nullptr;
  }
  CasNode* Q = CasNewOne();
  for (std::size_t i = first + 1; i < factors.size(); ++i) Q = CasMakeProduct(Q, Copy(factors[i]));
  CasNode* r = nullptr;
  CasNode* G = CasIntegrateDriver(Q, x, kCasIntegrateFirstLevel + 1, &r);
  // An antiderivative that contains p itself would lead back to the same integral, so it is
  // refused along with a zero or partial one.
  const bool usable = !IsIntZero(G) && IsIntZero(r) && CasTreeContains(p, G) == 0;
  CasFreeTree(r);
  if (!usable) {
    CasFreeTree(G);
    CasFreeTree(L);
    return nullptr;
  }
  CasNode* r2 = nullptr;
  CasNode* H = CasIntegrateOnePass(Copy(G), x, &r2);
  const bool finished = IsIntZero(r2);
  CasFreeTree(r2);
  // The remainder slot is written only after both integrals are complete, so the null returns
  // leave it untouched.
  if (!finished) {
    CasFreeTree(G);
    CasFreeTree(H);
    CasFreeTree(L);
    return nullptr;
  }
  *remainder = CasNewZero();
  // L has degree 1, so L' is free of x and moves out of the second integral. For 2t*cos(t), G =
  // sin(t), H = -cos(t) and L' = 2, which gives 2t*sin(t) + 2*cos(t). L' is taken from a copy
  // because the next line uses up L.
  CasNode* dL = CasDerivative(Copy(L), x);
  return CasMakeDifference(CasMakeProduct(L, G), CasMakeProduct(dL, H));
}

CasNode* CasIntegratePolyTimesExp(CasNode* p, CasNode* k, const CasNode* x, CasNode** remainder) {
  CasNode* c = CoefficientOfKernel(p, k);
  if (c == nullptr) return DeclineAndFree(p, k, remainder);
  const int degree = CasDegree(c, x);
  // With w free of x, a polynomial of degree n takes n + 1 steps, the last one for the constant.
  // Degree 19 therefore just fits the limit of 20.
  if (CasIsPolynomialIn(c, x) == 0 || degree < 0 || degree >= kCasPartsMaxExpSteps) {
    CasFreeTree(c);
    return DeclineAndFree(p, k, remainder);
  }
  // w = k'/k is 3 for e^(3x) and 2x for e^(x^2). If k survives in the quotient, it does not behave
  // as an exponential and the steps below would not hold.
  CasNode* w = CasToCommonDenominator(CasMakeQuotient(CasDerivative(Copy(k), x), Copy(k)));
  if (Holds(w, k)) {
    CasFreeTree(w);
    CasFreeTree(c);
    return DeclineAndFree(p, k, remainder);
  }
  // c*k = d/dx(e*k) + (-e')*k with e = c/w, repeated on -e'. The steps'
  // e are summed and multiplied by k once: k*(x^3 - 3x^2 + 6x - 6).
  CasNode* sum = CasNewZero();
  CasNode* a = c;
  int measure = DegreeMeasure(a, x);
  for (int step = 0; step < kCasPartsMaxExpSteps; ++step) {
    CasNode* e = CasToCommonDenominator(CasMakeQuotient(a, Copy(w)));
    a = nullptr;
    sum = CasMakeSum(sum, Copy(e));
    // The derivative of e is 0 here, so the integral is complete. For x*e^(x^2), w = 2x gives e =
    // 1/2 at the first step and the answer e^(x^2)/2.
    if (!Holds(e, x)) {
      CasFreeTree(e);
      a = CasNewZero();
      break;
    }
    a = CasMakeProduct(CasNewMinusOne(), CasDerivative(e, x));
    const int next = DegreeMeasure(a, x);
    // Stopping early still leaves a correct pair: after each step the integrand equals the
    // derivative of sum*k plus a*k, and a*k becomes the remainder.
    if (next >= measure) break;
    measure = next;
  }
  CasFreeTree(w);
  CasFreeTree(p);
  *remainder = IsIntZero(a) ? a : CasMakeProduct(a, Copy(k));
  return CasMakeProduct(k, sum);
}

CasNode* CasIntegratePolyTimesSinCos(CasNode* p, CasNode* k, const CasNode* x, CasNode** remainder) {
  // A complex number in front would fail the test for complex parts further down, so it is set
  // aside, the rest is integrated alone, and the factor is multiplied back into both the answer
  // and the remainder.
  if (p->opcode == kOpProduct && p->u.links.first->opcode == kOpComplex) {
    CasNode* factor = Copy(p->u.links.first);
    CasNode* rest = CasNewOne();
    for (const CasNode* other : cas::OperandsOf(p))
      if (other != p->u.links.first) rest = CasMakeProduct(rest, Copy(other));
    CasNode* r = nullptr;
    CasNode* F = CasIntegratePolyTimesSinCos(rest, k, x, &r);
    if (IsIntZero(F)) {
      CasFreeTree(F);
      CasFreeTree(r);
      CasFreeTree(factor);
      // The inner call has already consumed k and rest, so only p is left to give back.
      return Decline(p, remainder);
    }
    CasFreeTree(p);
    *remainder = IsIntZero(r) ? r : CasMakeProduct(Copy(factor), r);
    return CasMakeProduct(factor, F);
  }
  // The parts are taken as if every name were real: a complex number
  // anywhere else would make them wrong.
  if (k->count != 1 || HoldsComplex(k) || HoldsComplex(p)) return DeclineAndFree(p, k, remainder);
  const bool sine = k->opcode == kOpSin;
  CasNode* E = CasNewBinary(kOpPower, CasNewE(), CasNewBinary(kOpProduct, CasNewImagUnit(), Copy(k->u.links.first)));
  CasNode* replaced = Copy(p);
  if (CasReplaceByName(x, k, E, &replaced) == 0) {
    CasFreeTree(replaced);
    CasFreeTree(E);
    return DeclineAndFree(p, k, remainder);
  }
  // The exponential was built from raw nodes. Both it and the integrand are evaluated before the
  // call because the exponential rule has to find E as a kernel inside replaced.
  E = CasEvaluate(E);
  replaced = CasReevaluateMarked(replaced);
  CasNode* r = nullptr;
  CasNode* F = CasIntegratePolyTimesExp(replaced, E, x, &r);
  // What the exponential rule leaves is complex; its part would be the
  // remainder only through the same split, so anything left declines.
  const bool finished = !IsIntZero(F) && IsIntZero(r);
  CasFreeTree(r);
  CasNode* part = nullptr;
  if (finished) {
    CasNode* re = nullptr;
    CasNode* im = nullptr;
    CasNode* expanded = CasExpand(F);
    F = nullptr;
    SplitParts(expanded, &re, &im);
    CasFreeTree(expanded);
    // With real coefficients, the integral of the real part is the real part of the integral. For
    // x*cos(x) the exponential rule gives (1 - i x)*e^(i x), whose real part is cos(x) + x*sin(x).
    part = sine ? im : re;
    CasFreeTree(sine ? re : im);
    // An i that survives the split means the parts were not really separated, so the result is
    // dropped and the original p is declined.
    if (HoldsComplex(part)) {
      CasFreeTree(part);
      part = nullptr;
    }
  }
  CasFreeTree(F);
  if (part == nullptr) return DeclineAndFree(p, k, remainder);
  CasFreeTree(p);
  CasFreeTree(k);
  *remainder = CasNewZero();
  return part;
}

CasNode* CasIntegratePolyTimesHyperbolic(CasNode* p, CasNode* k, const CasNode* x, CasNode** remainder) {
  if (k->count != 1) CasRaiseError(kCasErrInternal);
  const CasNode* u = k->u.links.first;
  CasNode* up = CasMakePower(CasNewE(), Copy(u));
  CasNode* down = CasMakePower(CasNewE(), CasMakeProduct(CasNewMinusOne(), Copy(u)));
  // cosh(u) = (e^u + e^(-u))/2 and sinh(u) = (e^u - e^(-u))/2.
  CasNode* value = CasMakeProduct(CasNewHalf(), k->opcode == kOpCosh ? CasMakeSum(up, down) : CasMakeDifference(up, down));
  CasNode* replaced = Copy(p);
  const int changed = CasReplaceAndEval(&replaced, k, value);
  CasFreeTree(value);
  if (changed == 0) {
    CasFreeTree(replaced);
    return DeclineAndFree(p, k, remainder);
  }
  CasFreeTree(p);
  CasFreeTree(k);
  // Expanding puts the two exponentials into separate terms: x*cosh(x) becomes x*e^x/2 +
  // x*e^(-x)/2. From here on p is gone, so a remainder comes back in exponentials and not in the
  // hyperbolic function.
  return CasIntegrateSumTerms(CasExpand(replaced), x, remainder);
}
