// Resultants by the subresultant sequence: the pseudo-remainders are kept
// small by dividing out the factor the sequence is known to carry, so the
// coefficients (trees, often polynomials in another variable) do not blow
// up.

#include "backup/algebra/calculus/integral/cas_integrate_rational_resultant.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_poly_divide.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

// The empty list is the zero polynomial and gets degree -1 here, so it is told apart from a
// nonzero constant (degree 0) and the degree lookup is not asked about a list with no terms.
int Degree(const CasNode* list) { return list->count == 0 ? -1 : CasCoefficientListDegree(list); }

// A list term is a pair with the exponent first and the coefficient second, so the constant 7
// becomes a list holding the one pair (0, 7). The value is consumed.
CasNode* ConstantList(CasNode* value) {
  CasNode* term = CasNewBinary(kOpList, CasNewZero(), value);
  return CasNewUnary(kOpList, term);
}

CasNode* EmptyList() { return CasNewNode(kOpList, 0); }

// Expanded at once, like the powers below, so that the coefficients stay in sum form for the exact
// divisions of the sequence.
CasNode* Negated(CasNode* value) { return CasExpand(CasMakeProduct(CasNewMinusOne(), value)); }

CasNode* PowerOf(CasNode* base, int exponent) { return CasExpand(CasMakePower(base, CasNewIntegerFromInt(exponent))); }

// The constant 1 as the resultant of two constants, as the sequence ends.
CasNode* Subresultant(CasNode* p, CasNode* q) {
  // A zero polynomial makes the resultant 0, which this file writes as the empty list. Both inputs
  // are consumed on this and every other return.
  if (p->count == 0 || q->count == 0) {
    CasFreeTree(p);
    CasFreeTree(q);
    return EmptyList();
  }
  int a = Degree(p);
  int b = Degree(q);
  // The sequence needs the larger degree first. Exchanging the arguments multiplies the resultant
  // by (-1)^(a*b), so the sign changes just when both degrees are odd: degrees 1 and 3 negate,
  // degrees 1 and 2 do not.
  if (a < b) {
    CasNode* swapped = Subresultant(q, p);
    if ((a & 1) != 0 && (b & 1) != 0 && swapped->count != 0) {
      CasNode* value = CasLeadingCoefficient(swapped);
      CasFreeTree(swapped);
      swapped = ConstantList(Negated(value));
    }
    return swapped;
  }
  if (a == 0) {
    CasFreeTree(p);
    CasFreeTree(q);
    return ConstantList(CasNewOne());
  }
  // Against a constant c the resultant is c^a: degree 3 against the constant 2 gives 8. Here a is
  // at least 1, as the constant pair has already returned.
  if (b == 0) {
    CasNode* value = CasLeadingCoefficient(q);
    CasFreeTree(p);
    CasFreeTree(q);
    return ConstantList(PowerOf(value, a));
  }
  // With g and h both 1 the first division below changes nothing. Later g is the leading
  // coefficient of the previous divisor, and h gathers the powers needed to scale the next step.
  CasNode* g = CasNewOne();
  CasNode* h = CasNewOne();
  bool negate = false;
  for (;;) {
    const int d = a - b;
    if (d < 0) CasRaiseError(kCasErrInternal);
    // Each step exchanges the roles of the two polynomials, so the sign rule for two odd degrees
    // is collected here and applied once at the end.
    if ((a & 1) != 0 && (b & 1) != 0) negate = !negate;
    // q is passed as a copy because it becomes the next p. The remainder is then divided by g*h^d,
    // the factor known to be in it; without this the coefficients would grow at every step.
    CasNode* r = CasPseudoRemainder(p, CasCopyTree(q));
    if (r->count != 0) r = CasDivideCoefficients(r, CasExpand(CasMakeProduct(PowerOf(CasCopyTree(h), d), g)));
    else CasFreeTree(g);
    g = CasLeadingCoefficient(q);
    // h becomes g^d / h^(d-1). For d = 1 that is simply g, and for d = 0 it is the old h, so that
    // case needs no branch.
    if (d == 1) {
      CasFreeTree(h);
      h = CasCopyTree(g);
    } else if (d > 1) {
      h = CasPolyDivide(PowerOf(CasCopyTree(g), d), PowerOf(h, d - 1));
    }
    a = b;
    b = Degree(r);
    p = q;
    q = r;
    // An empty remainder means a common factor and so the resultant 0. A constant remainder ends
    // the sequence with the value still to be scaled.
    if (q->count == 0 || b == 0) break;
  }
  CasFreeTree(p);
  CasFreeTree(g);
  if (q->count == 0) {
    CasFreeTree(h);
    return q;
  }
  if (a < 1) CasRaiseError(kCasErrInternal);
  // For x^3+1 and 2x^2 the remainder is 4 and h is 2; with a = 2 this gives 4^2 / 2 = 8, which is
  // the resultant.
  CasNode* value = CasLeadingCoefficient(q);
  CasFreeTree(q);
  // lc^a / h^(a-1): exact, the sequence's scaling made it so.
  if (a >= 2) value = CasPolyDivide(PowerOf(value, a), PowerOf(h, a - 1));
  else CasFreeTree(h);
  if (negate) value = Negated(value);
  return ConstantList(value);
}

// The roots of one square-free factor in t; Failed for an unhandled shape.
void RootsOfFactor(const CasNode* factor, const CasNode* t, std::vector<CasNode*>* roots, bool* failed) {
  // A repeated factor gives its roots once: the exponent is dropped and the base is examined
  // instead.
  if (factor->opcode == kOpPower && factor->count == 2 && CasSecondOperand(factor)->opcode == kOpInteger) {
    RootsOfFactor(factor->u.links.first, t, roots, failed);
    return;
  }
  if (CasTreeContains(t, factor) == 0) return;  // a constant factor has no roots
  if (CasIsLeaf(factor)) {
    roots->push_back(CasNewZero());  // t itself
    return;
  }
  CasNode* list = CasToCoefficientList(CasCopyTree(factor), t);
  // A coefficient that still holds t means the factor was no polynomial in t; the degree -1 then
  // leads to the failed flag.
  const int degree = list->opcode == kOpList && CasTreeContains(t, list) == 0 ? Degree(list) : -1;
  // Factors of degree 3 and more add no roots and leave the flag as it is.
  if (degree == 1 || degree == 2) {
    CasNode* high = CasLeadingCoefficient(list);
    // A single term c*t or c*t^2 has 0 as its root, entered once.
    if (list->count == 1) {
      CasFreeTree(high);
      roots->push_back(CasNewZero());
    } else if (list->count == 2) {
      CasNode* low = CasCoefficientOfDegree(list, 0);
      const bool lowIsConstantTerm = CasIsZero(low) == 0;
      if (!lowIsConstantTerm) CasFreeTree(low);
      if (degree == 1) {
        roots->push_back(CasMakeQuotient(CasMakeProduct(CasNewMinusOne(), low), high));
      } else if (lowIsConstantTerm) {
        // c_hi*t^2 + c_lo.
        CasNode* r = CasMakePower(CasMakeQuotient(CasMakeProduct(CasNewMinusOne(), low), high), CasNewHalf());
        // The negative root goes in first: 2t^2 - 8 gives -2 and then 2. Only one of the two
        // entries may own r, hence the copy.
        roots->push_back(CasMakeProduct(CasNewMinusOne(), CasCopyTree(r)));
        roots->push_back(r);
      } else {
        // c_hi*t^2 + c_1*t = t*(c_hi*t + c_1).
        CasNode* c1 = CasCoefficientOfDegree(list, 1);
        roots->push_back(CasNewZero());
        // 3t^2 + 6t gives 0 and -6/3 = -2.
        roots->push_back(CasMakeQuotient(CasMakeProduct(CasNewMinusOne(), c1), high));
      }
    } else {
      // A quadratic with all three terms is not solved here; high was not used by any branch and
      // is freed before the flag is set.
      CasFreeTree(high);
      *failed = true;
    }
  } else if (degree < 0) {
    *failed = true;
  }
  CasFreeTree(list);
}

CasNode* ListOf(const std::vector<CasNode*>& items) {
  if (items.empty()) return EmptyList();
  return CasNewNodeOver(kOpList, items);
}

}  // namespace

CasNode* CasResultantOfLists(CasNode* p, CasNode* q) { return Subresultant(p, q); }

CasNode* CasResultant(CasNode* a, CasNode* b, const CasNode* x) {
  // The holds must be in place before the lists are built, and they are released only after the
  // result is a tree again.
  a = CasHoldNonPolynomialParts(a);
  b = CasHoldNonPolynomialParts(b);
  CasNode* la = CasToCoefficientList(a, x);
  CasNode* lb = CasToCoefficientList(b, x);
  // A coefficient that still holds x would make the degrees meaningless, so this raises rather
  // than going on with a wrong sequence.
  if (la->opcode != kOpList || lb->opcode != kOpList || CasTreeContains(x, la) != 0 || CasTreeContains(x, lb) != 0) {
    CasRaiseError(kCasErrInternal);
  }
  CasNode* list = Subresultant(la, lb);
  CasNode* tree = list->count == 0 ? (CasFreeTree(list), CasNewZero()) : CasFromCoefficientList(list, CasCopyTree(x));
  return CasReleaseHoldsAndEval(tree);
}

CasNode* CasResultantOfQuotients(CasNode* a, CasNode* b, const CasNode* x) {
  CasNode* na = nullptr;
  CasNode* da = nullptr;
  CasNode* nb = nullptr;
  CasNode* db = nullptr;
  CasSplitNumDen(CasToCommonDenominator(a), &na, &da);
  CasSplitNumDen(CasToCommonDenominator(b), &nb, &db);
  CasNode* resultant = CasResultant(na, nb, x);
  CasNode* below = CasMakeProduct(da, db);
  if (CasIsOne(below) != 0) {
    CasFreeTree(below);
    return resultant;
  }
  return CasMakeQuotient(resultant, below);
}

CasNode* CasRootsOfFactors(CasNode* p, CasNode* t) {
  p = CasFactorRationalSquareFree(p);
  std::vector<CasNode*> roots;
  bool failed = false;
  if (p->opcode == kOpProduct) {
    for (const CasNode* factor : cas::OperandsOf(p)) {
      bool factorFailed = false;
      RootsOfFactor(factor, t, &roots, &factorFailed);
    }
  } else {
    RootsOfFactor(p, t, &roots, &failed);
  }
  CasFreeTree(p);
  CasFreeTree(t);
  if (failed && roots.empty()) return CasNewNode(kOpFailed, 0);
  return ListOf(roots);
}
