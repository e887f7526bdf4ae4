// Integration by parts on logarithms and inverse functions, expressions
// polynomial in a logarithm, and expressions linear in a derivative.

#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/integral/cas_integrate_driver.h"
#include "backup/algebra/calculus/integral/cas_integrate_kernels.h"
#include "backup/algebra/calculus/integral/cas_integrate_parts.h"
#include "backup/algebra/calculus/integral/cas_integrate_table_util.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/rational/cas_pfe.h"

using casint::Decline;
using casint::DeclineAndFree;
using casint::Holds;
using casint::IsIntZero;

namespace {

// Lowers the power of a logarithm or inverse function in an integrand step by step. A rule builds
// a product whose derivative covers the leading term, subtracts that derivative, and either
// integrates what is left or reports it as the remainder. LeadingTerm supplies the coefficient and
// power to work on, and IntegrateWhole accepts only integrals without a rest, so a half-finished
// coefficient never enters an answer. CasIntegrateDiffForm applies the same idea to an integrand
// linear in a derivative node. Inputs are kept until a rule is sure to go ahead, because declining
// hands them back.
CasNode* PartsLogCopy(const CasNode* tree) { return CasCopyTree(tree); }

// The highest term of t as a polynomial in g: its exponent as an int (only
// a non-negative integer leaf counts; -1 otherwise, and for 0) and a copy
// of its coefficient.
int LeadingTerm(const CasNode* t, const CasNode* g, CasNode** coefficient) {
  *coefficient = nullptr;
  CasNode* list = CasToCoefficientList(PartsLogCopy(t), g);
  int degree = -1;
  if (list->opcode == kOpList && list->count > 0) {
    CasNode* c = nullptr;
    CasNode* e = nullptr;
    CasFirstTerm(list, &c, &e);
    // The bound of 32767 keeps the exponent within what BigToShort can return. A refused term
    // leaves the coefficient null, so callers have nothing to free.
    if (e != nullptr && e->opcode == kOpInteger && !BigIsNegative(e->u.integer) && CasIsZero(c) == 0 &&
        BigCompareAbsUShort(e->u.integer, 32767) != 1) {
      degree = BigToShort(e->u.integer);
      *coefficient = PartsLogCopy(c);
    }
  }
  CasFreeTree(list);
  return degree;
}

// Callers handle k = 0 themselves: CasIntegratePolyInLn puts in 1 where K^(k-1) would be K^0.
CasNode* PowerOf(const CasNode* g, int k) {
  if (k == 1) return PartsLogCopy(g);
  return CasMakePower(PartsLogCopy(g), CasNewIntegerFromInt(k));
}

bool HoldsOtherLogKind(const CasNode* t, std::uint8_t kind, const CasNode* x) {
  if (t == nullptr || CasIsLeaf(t)) return false;
  // A logarithm or inverse tangent of the same kind as g is passed over, and so is one that is
  // free of x.
  if ((t->opcode == kOpLn || t->opcode == kOpAtan || t->opcode == kOpAtanh) && t->opcode != kind && Holds(t, x))
    return true;
  for (const CasNode* operand : cas::OperandsOf(t))
    if (HoldsOtherLogKind(operand, kind, x)) return true;
  return false;
}

// Integrates c completely, or gives null (nothing left behind).
CasNode* IntegrateWhole(CasNode* c, const CasNode* x) {
  CasNode* r = nullptr;
  CasNode* C = CasIntegrateOnePass(c, x, &r);
  // An answer of 0 is how the engine says that nothing was done, so it counts as failure here.
  // LeadingTerm never passes on a zero coefficient, for which 0 would be the true integral.
  const bool whole = !IsIntZero(C) && IsIntZero(r);
  CasFreeTree(r);
  if (whole) return C;
  CasFreeTree(C);
  return nullptr;
}

}  // namespace

CasNode* CasIntegratePolyTimesLog(CasNode* p, CasNode* g, const CasNode* x, CasNode** remainder) {
  if (g->count != 1) CasRaiseError(kCasErrInternal);
  int d = CasDegree(p, g);
  if (d < 0 || d > kCasPartsMaxLogDegree) return DeclineAndFree(p, g, remainder);
  // A step that cannot finish its coefficient or lower the degree would
  // leave a remainder the answer does not account for: the whole input is
  // declined then.
  CasNode* current = PartsLogCopy(p);
  CasNode* answer = CasNewZero();
  bool failed = false;
  while (d != 0 && !failed) {
    CasNode* c = nullptr;
    const int k = LeadingTerm(current, g, &c);
    CasNode* C = k > 0 ? IntegrateWhole(c, x) : nullptr;
    // IntegrateWhole consumes c, so it is freed here only when that call was skipped.
    if (k <= 0) CasFreeTree(c);
    if (C == nullptr) {
      failed = true;
      break;
    }
    // For ln(x), c = 1 and C = x, so step is x*ln(x) with derivative ln(x) + 1. That leaves -1,
    // which is free of g, and the final call adds -x.
    CasNode* step = CasMakeProduct(C, PowerOf(g, k));
    current = CasToCommonDenominator(CasMakeDifference(current, CasDerivative(PartsLogCopy(step), x)));
    answer = CasMakeSum(answer, step);
    // Leaving here with d still above 0 is a success: nothing remains to integrate, and the degree
    // test below is meant for a non-zero rest.
    if (CasIsZero(current) != 0) break;
    const int next = CasDegree(current, g);
    // The degree must fall strictly in each round. Starting from at most kCasPartsMaxLogDegree,
    // this also bounds the number of rounds.
    if (next >= d || next < 0) failed = true;
    d = next;
  }
  if (!failed && HoldsOtherLogKind(current, g->opcode, x)) failed = true;
  if (failed) {
    CasFreeTree(current);
    CasFreeTree(answer);
    return DeclineAndFree(p, g, remainder);
  }
  CasFreeTree(p);
  CasFreeTree(g);
  // current is a tree of its own, so freeing p and g does not touch it. Whatever this last call
  // cannot integrate becomes the remainder.
  return casint::AddResults(answer, CasIntegrateOnePass(current, x, remainder));
}

CasNode* CasIntegratePolyTimesArc(CasNode* p, CasNode* g, const CasNode* x, CasNode** remainder) {
  if (g->count != 1 || CasDegree(p, g) != 1) return DeclineAndFree(p, g, remainder);
  // Here g itself is integrated, not its coefficient as in the logarithm rule.
  CasNode* G = IntegrateWhole(PartsLogCopy(g), x);
  CasNode* c = nullptr;
  if (G == nullptr || LeadingTerm(p, g, &c) != 1) {
    CasFreeTree(G);
    CasFreeTree(c);
    return DeclineAndFree(p, g, remainder);
  }
  CasNode* P = CasMakeProduct(c, G);
  // The derivative of c*G is c*g + c'*G, so the term in g cancels and -c'*G comes in. With a
  // constant c only the part of p that is free of g is left; with c = x, R still holds G.
  CasNode* R = CasExpand(CasMakeDifference(PartsLogCopy(p), CasDerivative(PartsLogCopy(P), x)));
  if (CasIsZero(R) == 0) R = CasPartialFractions(R, g);
  CasNode* lead = nullptr;
  // R goes back as the remainder without being integrated here. It is accepted if it is zero or if
  // its leading coefficient in g is a polynomial in x.
  const bool usable = CasIsZero(R) != 0 || (LeadingTerm(R, g, &lead) >= 0 && CasIsPolynomialIn(lead, x) != 0);
  CasFreeTree(lead);
  if (!usable) {
    CasFreeTree(P);
    CasFreeTree(R);
    return DeclineAndFree(p, g, remainder);
  }
  CasFreeTree(p);
  CasFreeTree(g);
  *remainder = CasIsZero(R) != 0 ? (CasFreeTree(R), CasNewZero()) : R;
  return P;
}

CasNode* CasIntegratePolyInLn(CasNode* f, const CasNode* K, const CasNode* x, int flag, CasNode** remainder) {
  CasNode* c = nullptr;
  const int k = LeadingTerm(f, K, &c);
  if (k < 0) return Decline(f, remainder);
  if (k == 0) {
    CasFreeTree(c);
    return CasIntegrateOnePass(f, x, remainder);
  }
  CasNode* C = IntegrateWhole(PartsLogCopy(c), x);
  if (C == nullptr) {
    CasFreeTree(c);
    return Decline(f, remainder);
  }
  int rank = CasCompareKernels(CasLeadingKernel(C, x), K, x);
  // The same-rank step below can only use a C of degree 1 in K, so a higher degree is ranked above
  // K and ends in a decline.
  if (rank == 0 && CasDegree(C, K) > 1) rank = 1;
  CasNode* dK = CasDerivative(PartsLogCopy(K), x);
  if (rank < 0) {
    // f - d/dx(C*K^k) = f - c*K^k - k*C*K'*K^(k-1)
    CasNode* step = CasMakeProduct(PartsLogCopy(C), PowerOf(K, k));
    CasNode* chain = CasMakeProduct(CasMakeProduct(CasNewIntegerFromInt(k), C),
                                    CasMakeProduct(dK, k == 1 ? CasNewOne() : PowerOf(K, k - 1)));
    // The term c*K^k is subtracted as it stands, so its cancellation does not depend on
    // simplifying the derivative of C. For x*ln(x), C = x^2/2 and rest is -(x^2/2)*(1/x) = -x/2,
    // giving x^2/2*ln(x) - x^2/4.
    CasNode* rest = CasExpand(CasMakeDifference(CasMakeDifference(f, CasMakeProduct(c, PowerOf(K, k))), chain));
    return casint::AddResults(step, CasIntegratePolyInLn(rest, K, x, 0, remainder));
  }
  CasNode* s = nullptr;
  // ln(x)/x is such a case: c = 1/x integrates to K itself, so s = 1 and k = 1 give ln(x)^2/2. s
  // must be free of x, or its own derivative would be missing from rest.
  if (rank == 0 && flag == 0 && LeadingTerm(C, K, &s) == 1 && !Holds(s, x)) {
    // C = s*K + ...: s/(k+1)*K^(k+1) has derivative s*K'*K^k.
    CasNode* step = CasMakeProduct(CasMakeQuotient(PartsLogCopy(s), CasNewIntegerFromInt(k + 1)), PowerOf(K, k + 1));
    CasNode* rest = CasExpand(CasMakeDifference(f, CasMakeProduct(CasMakeProduct(s, dK), PowerOf(K, k))));
    CasFreeTree(C);
    CasFreeTree(c);
    // The flag of 1 bars a second same-rank step right after this one; a step with a lower-ranked
    // C sets it back to 0.
    return casint::AddResults(step, CasIntegratePolyInLn(rest, K, x, 1, remainder));
  }
  CasFreeTree(s);
  CasFreeTree(dK);
  CasFreeTree(C);
  CasFreeTree(c);
  return Decline(f, remainder);
}

CasNode* CasIntegrateDiffForm(CasNode* f, CasNode* D, const CasNode* x, CasNode** remainder) {
  if (D->opcode != kOpDiff || D->count < 2) return DeclineAndFree(f, D, remainder);
  CasNode* list = CasToCoefficientList(PartsLogCopy(f), D);
  CasNode* c1 = nullptr;
  CasNode* c0 = nullptr;
  bool linear = list->opcode == kOpList && list->count >= 1 && list->count <= 2;
  if (linear) {
    CasNode* coefficient = nullptr;
    CasNode* exponent = nullptr;
    CasOperandCell* next = CasFirstTerm(list, &coefficient, &exponent);
    // The first term must be exactly c1*D. A second term, if there is one, must be free of D and
    // becomes c0.
    linear = exponent != nullptr && CasIsSmallInt(exponent, 1) != 0 && !Holds(coefficient, D);
    if (linear) c1 = PartsLogCopy(coefficient);
    if (linear && next != nullptr) {
      CasNextTerm(next, &coefficient, &exponent);
      linear = exponent != nullptr && CasIsSmallInt(exponent, 0) != 0 && !Holds(coefficient, D);
      if (linear) c0 = PartsLogCopy(coefficient);
    }
  }
  CasFreeTree(list);
  if (!linear) {
    CasFreeTree(c1);
    CasFreeTree(c0);
    return DeclineAndFree(f, D, remainder);
  }
  if (c0 == nullptr) c0 = CasNewZero();
  // H: an antiderivative of D in x.
  const CasNode* e = D->u.links.first;
  const CasNode* y = CasSecondOperand(D);
  CasNode* H = nullptr;
  if (D->count >= 4) {
    // A node with four or more operands is treated as constant in x, so its integral is D*x.
    H = CasMakeProduct(PartsLogCopy(D), PartsLogCopy(x));
  } else if (CasTreesEqual(y, x) == 0) {
    // For a derivative by another variable y, the integral in x is taken inside the derivative,
    // and the order, if given, is carried over.
    if (CasNode* inner = IntegrateWhole(PartsLogCopy(e), x)) {
      CasNode* node = CasNewBinary(kOpDiff, inner, PartsLogCopy(y));
      if (D->count == 3) CasAppendOperand(node, PartsLogCopy(CasThirdOperand(D)));
      H = CasEvaluate(node);
    }
  } else if (D->count == 2) {
    H = PartsLogCopy(e);
  } else {
    // Integrating a derivative in x lowers its order by one: a third derivative becomes the
    // second, and order 1 gives e itself.
    CasNode* order = CasMakeDifference(PartsLogCopy(CasThirdOperand(D)), CasNewOne());
    if (CasIsZero(order) != 0) {
      CasFreeTree(order);
      H = PartsLogCopy(e);
    } else {
      CasNode* node = CasNewBinary(kOpDiff, PartsLogCopy(e), PartsLogCopy(x));
      CasAppendOperand(node, order);
      H = CasEvaluate(node);
    }
  }
  if (H == nullptr) {
    CasFreeTree(c1);
    CasFreeTree(c0);
    return DeclineAndFree(f, D, remainder);
  }
  // f = c1*D + c0 = d/dx(c1*H) + (c0 - c1'*H)
  CasNode* rest = CasMakeDifference(c0, CasMakeProduct(CasDerivative(PartsLogCopy(c1), x), PartsLogCopy(H)));
  CasNode* r = nullptr;
  CasNode* F = CasIntegrateOnePass(rest, x, &r);
  // A partial integral of rest is not kept: f and D are still whole at this point and the complete
  // form is declined.
  if (!IsIntZero(r)) {
    CasFreeTree(r);
    CasFreeTree(F);
    CasFreeTree(H);
    CasFreeTree(c1);
    return DeclineAndFree(f, D, remainder);
  }
  CasFreeTree(f);
  CasFreeTree(D);
  *remainder = r;
  return casint::AddResults(F, CasMakeProduct(c1, H));
}
