// The square-root rule. The integrand is split as C*Q^(-1/2) + F0: F0 is
// handed back untouched (r1), the polynomial part of C goes through the
// reduction formulas and its proper fractions over linear denominators
// through closed forms; what is left of C is r2, a coefficient of
// Q^(-1/2). Shapes the rule does not handle become remainders, never
// errors, so the driver can try the next rule.

#include "backup/algebra/calculus/integral/cas_integrate_roots.h"

#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/calculus/integral/cas_integrate_driver.h"
#include "backup/algebra/calculus/integral/cas_integrate_rational.h"
#include "backup/algebra/calculus/integral/cas_integrate_roots_positive.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/rational/cas_pfe.h"

namespace {

bool RootsHolds(const CasNode* tree, const CasNode* x) { return CasTreeContains(x, tree) != 0; }
CasNode* RootsCopy(const CasNode* tree) { return CasCopyTree(tree); }
CasNode* RootsInt(int v) { return CasNewIntegerFromInt(v); }
bool RootsIsZeroValue(const CasNode* t) { return CasIsZero(t) != 0; }
// Narrower than the test above: only the integer node 0 passes. It matches the rule contract,
// where the integer 0 as answer means nothing was done and as remainder means nothing is left.
bool RootsIsIntZero(const CasNode* t) { return t->opcode == kOpInteger && CasIsZero(t) != 0; }
// A number or a constant proven negative: -sqrt(2) under a root of the
// real forms took them to arctan(x^(1/2)/(-sqrt(2))^(1/2)), a Non-Real
// Result for a real integrand.
bool RootsIsNegativeReal(const CasNode* t) { return CasIsNegativeConstant(t) != 0; }
// Holds for plain real numbers only. The arcsine forms for a negative leading coefficient use it
// to know that the root or divisor they build from c or b stays real.
bool IsNonNegativeReal(const CasNode* t) {
  return CasIsRealNumber(t) != 0 && (CasIsZero(t) != 0 || CasIsPositiveConstant(t) != 0);
}

// Complex mode 1 is the Real mode, where the argument is put under an absolute value; in the other
// modes ln takes it as it stands. u is consumed.
CasNode* RootsLogOf(CasNode* u) {
  if (CasGetComplexMode() == 1) u = CasMakeUnary(kOpAbs, u);
  return CasMakeUnary(kOpLn, u);
}

// Discriminants and similar differences pass through here before their zero tests, since those
// tests choose between closed forms of quite different shape. The change flag is not needed.
CasNode* Flushed(CasNode* t) {
  int changed = 0;
  return CasDropTinyReals(t, &changed);
}

CasNode* Sqrt(CasNode* t) { return CasMakePower(t, CasNewHalf()); }
CasNode* InverseSqrt(CasNode* t) { return CasMakePower(t, CasNewMinusHalf()); }

// Coefficients of a polynomial in x (borrowed): the list, or null when it is
// not one.
CasNode* ListOf(const CasNode* tree, const CasNode* x) {
  // Two checks are made: the tree must pass as a polynomial, and the finished list must not hold x
  // in a coefficient. The caller owns a list that is returned.
  if (CasIsPolynomialIn(tree, x) == 0) return nullptr;
  CasNode* list = CasToCoefficientList(RootsCopy(tree), x);
  if (list->opcode != kOpList || RootsHolds(list, x)) {
    CasFreeTree(list);
    return nullptr;
  }
  return list;
}

// Gives -1 for a tree that is no polynomial in x and 0 for constants, the zero polynomial
// included. Callers rely on -1 failing their range checks.
int DegreeOf(const CasNode* tree, const CasNode* x) {
  CasNode* list = ListOf(tree, x);
  if (list == nullptr) return -1;
  const int degree = list->count == 0 ? 0 : CasCoefficientListDegree(list);
  CasFreeTree(list);
  return degree;
}

// Only for trees already known to be polynomials in x; anything else raises. The result belongs to
// the caller.
CasNode* CoefficientOf(const CasNode* tree, const CasNode* x, int degree) {
  CasNode* list = ListOf(tree, x);
  if (list == nullptr) CasRaiseError(kCasErrInternal);
  CasNode* c = CasCoefficientOfDegree(list, static_cast<std::int16_t>(degree));
  CasFreeTree(list);
  return c;
}

// A tree that is not a sum counts as its own single term, so callers need no special case. The
// pointers are borrowed and die with t; FactorsOf does the same for products.
std::vector<const CasNode*> TermsOf(const CasNode* t) {
  if (t->opcode == kOpSum) return cas::OperandsOf(t);
  return {t};
}

std::vector<const CasNode*> FactorsOf(const CasNode* t) {
  if (t->opcode == kOpProduct) return cas::OperandsOf(t);
  return {t};
}

// The exponent must be exactly 1/2, so x^(-1/2) and x^(3/2) do not count. The conjugate step
// squares such terms away, which works for this exponent.
bool IsSquareRootTerm(const CasNode* t, const CasNode* x) {
  return t->opcode == kOpPower && t->count == 2 && CasIsHalf(CasSecondOperand(t)) != 0 && RootsHolds(t, x);
}

bool HoldsSquareRootTerm(const CasNode* t, const CasNode* x) {
  if (IsSquareRootTerm(t, x)) return true;
  if (t->opcode != kOpProduct) return false;
  for (const CasNode* factor : cas::OperandsOf(t))
    if (IsSquareRootTerm(factor, x)) return true;
  return false;
}

bool SumHoldsSquareRoots(const CasNode* s, const CasNode* x) {
  if (s->opcode != kOpSum) return false;
  for (const CasNode* term : cas::OperandsOf(s))
    if (HoldsSquareRootTerm(term, x)) return true;
  return false;
}

// Searches the whole tree, not just the terms, because a root left deep inside the expanded
// product would also spoil the rationalized denominator.
bool AnySquareRootTerm(const CasNode* t, const CasNode* x) {
  if (IsSquareRootTerm(t, x)) return true;
  if (CasIsLeaf(t)) return false;
  for (const CasNode* operand : cas::OperandsOf(t))
    if (AnySquareRootTerm(operand, x)) return true;
  return false;
}

// A power with a fraction exponent and a base holding x, anywhere.
bool HoldsFractionalPower(const CasNode* t, const CasNode* x) {
  if (CasIsLeaf(t)) return false;
  if (t->opcode == kOpPower && t->count == 2 && CasSecondOperand(t)->opcode == kOpFraction &&
      RootsHolds(t->u.links.first, x)) {
    return true;
  }
  for (const CasNode* operand : cas::OperandsOf(t))
    if (HoldsFractionalPower(operand, x)) return true;
  return false;
}

// S^(-1) with S a sum holding square roots.
bool IsReciprocalOfRootSum(const CasNode* t, const CasNode* x) {
  return t->opcode == kOpPower && t->count == 2 && CasIsMinusOne(CasSecondOperand(t)) != 0 &&
         CasSecondOperand(t)->opcode == kOpInteger && SumHoldsSquareRoots(t->u.links.first, x);
}

// S'/(S*S') for one S^(-1), or null when the product keeps a root.
CasNode* RationalizedReciprocal(const CasNode* t, const CasNode* x) {
  // Only the first term with a root changes sign. For 1/(1 + x^(1/2)) the conjugate is 1 - x^(1/2)
  // and the product 1 - x, giving (1 - x^(1/2))/(1 - x).
  const CasNode* S = t->u.links.first;
  std::vector<CasNode*> terms;
  bool negated = false;
  for (const CasNode* term : cas::OperandsOf(S)) {
    if (!negated && HoldsSquareRootTerm(term, x)) {
      terms.push_back(CasMakeProduct(CasNewMinusOne(), RootsCopy(term)));
      negated = true;
    } else {
      terms.push_back(RootsCopy(term));
    }
  }
  CasNode* conjugate = CasEvaluate(CasNewNodeOver(kOpSum, terms));
  CasNode* d = CasExpand(CasExpand(CasMakeProduct(RootsCopy(conjugate), RootsCopy(S))));
  // With more roots one change of sign may not be enough: 1 + x^(1/2) + (x+1)^(1/2) times its
  // conjugate leaves 2 + 2*(x+1)^(1/2). Then the caller keeps the old form.
  if (AnySquareRootTerm(d, x)) {
    CasFreeTree(conjugate);
    CasFreeTree(d);
    return nullptr;
  }
  return CasMakeQuotient(conjugate, d);
}

// The special arcsine form on a product of exactly two factors: q*x^n over
// (1 - x^(2m))^(1/2), m = n + 1, gives q*arcsin(x^m)/m. Null otherwise.
CasNode* ArcsineForm(const CasNode* f, const CasNode* x) {
  if (f->opcode != kOpProduct || f->count != 2) return nullptr;
  // The power of x is looked for in the second place only. A bare x counts as x^1, and integer and
  // fraction exponents are accepted.
  const CasNode* second = CasSecondOperand(f);
  CasNode* n = nullptr;
  if (CasTreesEqual(second, x) != 0) {
    n = CasNewOne();
  } else if (second->opcode == kOpPower && second->count == 2 && CasTreesEqual(second->u.links.first, x) != 0 &&
             (CasSecondOperand(second)->opcode == kOpInteger || CasSecondOperand(second)->opcode == kOpFraction)) {
    n = RootsCopy(CasSecondOperand(second));
  } else {
    return nullptr;
  }
  CasNode* m = CasMakeSum(RootsCopy(n), CasNewOne());
  CasNode* twoM = CasMakeProduct(RootsInt(2), RootsCopy(m));
  // n = -1 gives m = 0, where the form would divide by zero.
  if (RootsIsZeroValue(twoM)) {
    CasFreeTree(n);
    CasFreeTree(m);
    CasFreeTree(twoM);
    return nullptr;
  }
  // The candidate integrand is built and f divided by it; a quotient free of x proves the match.
  // For x/(1 - x^4)^(1/2), n = 1 and m = 2, so q = 1 and the answer is arcsin(x^2)/2. n and twoM
  // are used up here, so the failure path frees only q and m.
  CasNode* shape = CasMakeQuotient(CasMakePower(RootsCopy(x), n),
                                   Sqrt(CasMakeDifference(CasNewOne(), CasMakePower(RootsCopy(x), twoM))));
  CasNode* q = CasSimplify(CasMakeQuotient(RootsCopy(f), shape));
  if (RootsHolds(q, x)) {
    CasFreeTree(q);
    CasFreeTree(m);
    return nullptr;
  }
  CasNode* arcsin = CasMakeUnary(kOpAsin, CasMakePower(RootsCopy(x), RootsCopy(m)));
  return CasMakeQuotient(CasMakeProduct(q, arcsin), m);
}

// Q^(k/2) of the integrand's term: its k (odd), or 0.
int HalfPowerOfBase(const CasNode* factor, const CasNode* q) {
  if (factor->opcode != kOpPower || factor->count != 2 || CasTreesEqual(factor->u.links.first, q) == 0) return 0;
  const CasNode* e = CasSecondOperand(factor);
  // The denominator must be 2. Numerators are tried over the odd values up to 255, so a larger one
  // gives 0 and the factor is treated as no half power.
  if (e->opcode != kOpFraction || CasIsSmallInt(CasSecondOperand(e), 2) == 0) return 0;
  const CasNode* k = e->u.links.first;
  for (int v = 1; v < 256; v += 2) {
    if (CasIsSmallInt(k, static_cast<std::uint8_t>(v)) != 0) return v;
    if (CasIsNegSmallInt(k, static_cast<std::uint8_t>(v)) != 0) return -v;
  }
  return 0;
}

// One term of the split: C-part (times Q^(1/2)) or null when the term holds
// no half power of Q.
CasNode* RootCoefficient(const CasNode* term, const CasNode* q) {
  std::vector<CasNode*> factors;
  bool found = false;
  for (const CasNode* factor : FactorsOf(term)) {
    // Only the first matching factor is taken out; later ones are copied unchanged.
    const int k = found ? 0 : HalfPowerOfBase(factor, q);
    if (k != 0) {
      found = true;
      // Q^(k/2) = Q^(-1/2) * Q^((k+1)/2).
      factors.push_back(CasMakePower(RootsCopy(q), RootsInt((k + 1) / 2)));
    } else {
      factors.push_back(RootsCopy(factor));
    }
  }
  if (!found) {
    for (CasNode* factor : factors) CasFreeTree(factor);
    return nullptr;
  }
  CasNode* product = CasNewOne();
  for (CasNode* factor : factors) product = CasMakeProduct(product, factor);
  return product;
}

// Built from x and x-free parts by sums, products and non-negative integer
// powers (a power with x only in its exponent counts as free when its base
// is).
bool IsPolynomialPart(const CasNode* t, const CasNode* x) {
  // This test sorts the terms of C: what passes goes to the reduction formulas, the rest is tried
  // as a fraction over the root. It does not expand anything, so (x+1)^3 passes as it is.
  if (!RootsHolds(t, x)) return true;
  if (CasTreesEqual(t, x) != 0) return true;
  if (t->opcode == kOpSum || t->opcode == kOpProduct) {
    for (const CasNode* operand : cas::OperandsOf(t))
      if (!IsPolynomialPart(operand, x)) return false;
    return true;
  }
  if (t->opcode == kOpPower && t->count == 2) {
    const CasNode* base = t->u.links.first;
    const CasNode* e = CasSecondOperand(t);
    if (!RootsHolds(base, x)) return true;
    return e->opcode == kOpInteger && CasCompareIntegerWithByte(e, 0) >= 0 && IsPolynomialPart(base, x);
  }
  return false;
}

// Declared early because CasIntegrateWithRoots calls it before its definition. depth counts how
// many sums have been split on the way down.
CasNode* WithRoots(CasNode* f, const CasNode* x, CasNode** r1, CasNode** r2, int depth);

// The argument of the logarithm must be rational in x, so that its derivative is rational and the
// second integral of the parts rule stays of a kind the engine can treat.
bool IsLogOf(const CasNode* t, const CasNode* x) {
  return (t->opcode == kOpLn || t->opcode == kOpLog) && t->count == 1 && RootsHolds(t, x) &&
         CasIsRationalIn(t->u.links.first, x) != 0;
}

// t = M*L with L the one ln or log factor holding x (t borrowed); null
// when t has another shape.
CasNode* LogFactorOf(const CasNode* t, const CasNode* x, CasNode** M) {
  if (IsLogOf(t, x)) {
    *M = CasNewOne();
    return RootsCopy(t);
  }
  if (t->opcode != kOpProduct) return nullptr;
  const CasNode* L = nullptr;
  CasNode* rest = CasNewOne();
  for (const CasNode* factor : cas::OperandsOf(t)) {
    // A second logarithm lands in rest, which then is not rational, so products of two logarithms
    // are turned down.
    if (IsLogOf(factor, x) && L == nullptr) {
      L = factor;
    } else {
      rest = CasMakeProduct(rest, RootsCopy(factor));
    }
  }
  if (L == nullptr || CasIsRationalIn(rest, x) == 0) {
    CasFreeTree(rest);
    return nullptr;
  }
  *M = rest;
  return RootsCopy(L);
}

// ∫ M*L*Q^(-1/2) by parts: G = ∫ M*Q^(-1/2), then G*L - ∫ G*L'. Null when
// t has no such shape or G is not found (t kept), else t is consumed. The
// remainder L*r - r' stands as it is; it goes out over Q^(-1/2) to match
// the slot.
CasNode* LogarithmicRule(CasNode* t, const CasNode* x, const CasNode* q, CasNode** r2) {
  CasNode* M = nullptr;
  CasNode* L = LogFactorOf(t, x, &M);
  if (L == nullptr) return nullptr;
  CasNode* r = nullptr;
  // This goes back into the integration engine for a single pass. M is consumed; r receives what
  // was not integrated, so that M*Q^(-1/2) = G' + r.
  CasNode* G = CasIntegrateOnePass(CasMakeProduct(M, InverseSqrt(RootsCopy(q))), x, &r);
  if (RootsIsIntZero(G)) {
    CasFreeTree(G);
    CasFreeTree(r);
    CasFreeTree(L);
    return nullptr;
  }
  CasNode* rPrime = nullptr;
  // For ln(x)/x^(1/2): G = 2*x^(1/2), G*L' = 2/x^(1/2) and J = 4*x^(1/2), which gives
  // 2*x^(1/2)*ln(x) - 4*x^(1/2).
  CasNode* J = CasIntegrateOnePass(CasMakeProduct(RootsCopy(G), CasDerivative(RootsCopy(L), x)), x, &rPrime);
  CasNode* rest = CasMakeDifference(CasMakeProduct(RootsCopy(L), r), rPrime);
  *r2 = RootsIsZeroValue(rest) ? (CasFreeTree(rest), CasNewZero()) : CasMakeProduct(rest, Sqrt(RootsCopy(q)));
  CasFreeTree(t);
  return CasMakeDifference(CasMakeProduct(G, L), J);
}

}  // namespace

// The base must be a polynomial of degree 1 or 2 in x: (x^2+1)^(-3/2) gives -3, while
// (x^3+1)^(1/2) gives 0. A nonzero result is what makes a factor usable as the Q of this rule.
int CasHalfPowerOf(const CasNode* factor, const CasNode* x) {
  if (factor->opcode != kOpPower || factor->count != 2) return 0;
  const CasNode* base = factor->u.links.first;
  const int degree = DegreeOf(base, x);
  if (degree != 1 && degree != 2) return 0;
  return HalfPowerOfBase(factor, base);
}

// t is consumed, and when nothing can be rationalized the same tree comes back, so the caller can
// use the result without asking whether it changed.
CasNode* CasRationalizeDenominator(CasNode* t, const CasNode* x) {
  if (IsReciprocalOfRootSum(t, x)) {
    CasNode* replaced = RationalizedReciprocal(t, x);
    if (replaced == nullptr) return t;
    CasFreeTree(t);
    return replaced;
  }
  if (t->opcode != kOpProduct) return t;
  std::vector<CasNode*> factors;
  bool done = false;
  for (const CasNode* factor : cas::OperandsOf(t)) {
    // At most one factor is replaced. A reciprocal whose conjugate fails does not stop the search;
    // the next one is tried.
    CasNode* replaced = !done && IsReciprocalOfRootSum(factor, x) ? RationalizedReciprocal(factor, x) : nullptr;
    if (replaced != nullptr) done = true;
    factors.push_back(replaced != nullptr ? replaced : RootsCopy(factor));
  }
  if (!done) {
    for (CasNode* factor : factors) CasFreeTree(factor);
    return t;
  }
  CasFreeTree(t);
  return CasEvaluate(CasNewNodeOver(kOpProduct, factors));
}

CasNode* CasIntegrateWithRoots(CasNode* f, const CasNode* x, CasNode** r1, CasNode** r2) {
  return WithRoots(f, x, r1, r2, 0);
}

namespace {

CasNode* WithRoots(CasNode* f, const CasNode* x, CasNode** r1, CasNode** r2, int depth) {
  *r2 = CasNewZero();
  if (f == nullptr || RootsIsZeroValue(f)) {
    *r1 = f != nullptr ? f : CasNewZero();
    return CasNewZero();
  }
  // Integrands without roots go straight to the rational rule, which fills r1 itself; r2 keeps the
  // 0 set above.
  if (CasIsRationalIn(f, x) != 0) return CasIntegrateRational(f, RootsCopy(x), r1);
  if (!HoldsFractionalPower(f, x)) {
    // Nothing for this rule: the remainder keeps its shape for the retries.
    *r1 = f;
    return CasNewZero();
  }
  // Factoring brings the root out as a factor of its own, which the searches below need, since
  // they look only at the top level of the product.
  f = CasFactorRationalSquareFree(f);
  bool reciprocal = IsReciprocalOfRootSum(f, x);
  for (const CasNode* factor : FactorsOf(f)) reciprocal = reciprocal || IsReciprocalOfRootSum(factor, x);
  // Expanding after the conjugate step and factoring again restores the product form that the
  // search for Q expects.
  if (reciprocal) f = CasFactorRationalSquareFree(CasExpand(CasRationalizeDenominator(f, x)));
  // K gathers the factors free of x. They are taken out before the shapes are matched and
  // multiplied back into the answer and both remainders at the end.
  CasNode* K = CasNewOne();
  if (f->opcode == kOpProduct && f->count >= 2) {
    CasNode* rest = CasNewOne();
    for (const CasNode* factor : cas::OperandsOf(f)) {
      if (RootsHolds(factor, x)) rest = CasMakeProduct(rest, RootsCopy(factor));
      else K = CasMakeProduct(K, RootsCopy(factor));
    }
    CasFreeTree(f);
    f = rest;
  }
  const CasNode* rootFactor = nullptr;
  if (f->opcode == kOpProduct) {
    for (const CasNode* factor : cas::OperandsOf(f)) {
      // The first half power fixes Q for the whole integrand. Factors with a different root stay
      // in the coefficient.
      if (CasHalfPowerOf(factor, x) != 0) {
        rootFactor = factor;
        break;
      }
    }
    // Tried before the general path, because the base 1 - x^(2m) often has a degree the general
    // path does not accept, as in x/(1 - x^4)^(1/2).
    if (f->count == 2) {
      if (CasNode* form = ArcsineForm(f, x)) {
        CasFreeTree(f);
        *r1 = CasNewZero();
        return CasMakeProduct(K, form);
      }
    }
  } else if (CasHalfPowerOf(f, x) != 0) {
    rootFactor = f;
  }
  CasNode* answer = nullptr;
  CasNode* q = nullptr;
  if (rootFactor != nullptr) {
    // rootFactor points into f and f is consumed two lines down, so Q is copied first. The 0
    // already in r2 is freed because the call stores a new tree there.
    q = RootsCopy(rootFactor->u.links.first);
    CasFreeTree(*r2);
    answer = CasIntegrateOverRoot(CasExpand(f), RootsCopy(q), x, r1, r2);
  } else {
    CasNode* expanded = CasExpand(f);
    // Without a common root factor each term is tried alone, and may have its own Q. A sum met at
    // depth 2 is not split again and goes whole into r1, which bounds the recursion.
    if (expanded->opcode == kOpSum && depth < 2) {
      answer = CasNewZero();
      CasNode* sum1 = CasNewZero();
      CasNode* sum2 = CasNewZero();
      for (const CasNode* term : cas::OperandsOf(expanded)) {
        CasNode* t1 = nullptr;
        CasNode* t2 = nullptr;
        // The remainders of the terms come back complete, with their own root factor included, so
        // they can be added although the terms may have different Q.
        answer = CasMakeSum(answer, WithRoots(RootsCopy(term), x, &t1, &t2, depth + 1));
        sum1 = CasMakeSum(sum1, t1);
        sum2 = CasMakeSum(sum2, t2);
      }
      CasFreeTree(expanded);
      CasFreeTree(*r2);
      *r1 = sum1;
      *r2 = sum2;
    } else {
      *r1 = expanded;
      answer = CasNewZero();
    }
  }
  answer = CasMakeProduct(RootsCopy(K), answer);
  // CasIntegrateOverRoot leaves r2 as a coefficient of Q^(-1/2); here the root is put back so that
  // f = d/dx(answer) + r1 + r2 holds. With q null the terms have done this already and only K is
  // missing.
  if (!RootsIsIntZero(*r2) && q != nullptr) *r2 = CasMakeProduct(RootsCopy(K), CasMakeProduct(*r2, InverseSqrt(RootsCopy(q))));
  else if (!RootsIsIntZero(*r2)) *r2 = CasMakeProduct(RootsCopy(K), *r2);
  if (!RootsIsIntZero(*r1)) *r1 = CasMakeProduct(RootsCopy(K), *r1);
  CasFreeTree(K);
  CasFreeTree(q);
  return answer;
}

// Q = a·x^2 + b·x + c written from its square: with m = -a when negated,
// else m = a, s = m^(1/2), the linear part s·x ∓ b/(2s) and E = c ± b^2/(4m).
void CompleteSquare(const CasNode* m, bool negated, const CasNode* b, const CasNode* c, const CasNode* x,
                    CasNode** s, CasNode** linear, CasNode** E) {
  *s = Sqrt(RootsCopy(m));
  // For Q = 3 + 2x - x^2, negated with m = 1: s = 1, the linear part is x - 1 and E = 3 + 1 = 4,
  // so Q = 4 - (x - 1)^2. For x^2 + 2x + 5, not negated: x + 1 and E = 5 - 1 = 4.
  CasNode* halfB = CasMakeQuotient(RootsCopy(b), RootsInt(2));
  CasNode* sx = CasMakeProduct(RootsCopy(*s), RootsCopy(x));
  CasNode* shift = CasMakeQuotient(RootsCopy(halfB), RootsCopy(*s));
  *linear = negated ? CasMakeDifference(sx, shift) : CasMakeSum(sx, shift);
  CasNode* square = CasMakeQuotient(CasMakePower(halfB, RootsInt(2)), RootsCopy(m));
  *E = Flushed(CasToCommonDenominator(negated ? CasMakeSum(RootsCopy(c), square) : CasMakeDifference(RootsCopy(c), square)));
}

}  // namespace

CasNode* CasIntegrateOverRoot(CasNode* f, CasNode* q, const CasNode* x, CasNode** r1, CasNode** r2) {
  // The rule has formulas for linear and quadratic Q only. Callers must have checked this; another
  // degree raises instead of giving a remainder.
  const int type = DegreeOf(q, x);
  if (type != 1 && type != 2) CasRaiseError(kCasErrInternal);
  // f = C*Q^(-1/2) + F0.
  CasNode* C = CasNewZero();
  CasNode* F0 = CasNewZero();
  // f should arrive expanded, since each term of the top sum is sorted as a whole: terms with a
  // half power of Q go to C, the others to F0.
  for (const CasNode* term : TermsOf(f)) {
    if (CasNode* part = RootCoefficient(term, q)) C = CasMakeSum(C, part);
    else F0 = CasMakeSum(F0, RootsCopy(term));
  }
  CasFreeTree(f);
  // A rational root-free part is finished here rather than left over.
  CasNode* rationalPart = nullptr;
  if (!RootsIsIntZero(F0) && CasIsRationalIn(F0, x) != 0) {
    rationalPart = CasIntegrateRational(F0, RootsCopy(x), r1);
  } else {
    *r1 = F0;
  }
  *r2 = CasNewZero();
  // C = k/Q: the closed form of Q^(-3/2).
  if (type == 2 && C->opcode == kOpPower && C->count == 2 && CasIsMinusOne(CasSecondOperand(C)) != 0 &&
      DegreeOf(C->u.links.first, x) == 2) {
    // C is a bare reciprocal here. If C*Q simplifies to a k free of x, the integrand is
    // k*Q^(-3/2), with antiderivative 2k*Q'/((4ac - b^2)*Q^(1/2)). For Q = x^2 + 1 and k = 1 this
    // is 4x/(4*(x^2+1)^(1/2)).
    CasNode* k = CasSimplify(CasMakeProduct(RootsCopy(C), RootsCopy(q)));
    if (!RootsHolds(k, x)) {
      CasNode* list = ListOf(q, x);
      if (list == nullptr || list->count < 2) CasRaiseError(kCasErrInternal);
      CasNode* a = CasCoefficientOfDegree(list, 2);
      CasNode* b = CasCoefficientOfDegree(list, 1);
      CasNode* c = CasCoefficientOfDegree(list, 0);
      CasFreeTree(list);
      CasNode* delta = CasMakeDifference(CasMakeProduct(RootsInt(4), CasMakeProduct(a, c)), CasMakePower(b, RootsInt(2)));
      CasNode* qp = CasDerivative(RootsCopy(q), x);
      CasNode* below = CasMakeProduct(delta, Sqrt(q));
      CasFreeTree(C);
      CasNode* closed = CasMakeQuotient(CasMakeProduct(k, CasMakeProduct(RootsInt(2), qp)), below);
      return rationalPart != nullptr ? CasMakeSum(rationalPart, closed) : closed;
    }
    CasFreeTree(k);
  }
  // With complex numbers in C the parts are first brought over one denominator and expanded, so
  // that the partial fractions start from a plain quotient of polynomials.
  if (CasTreeHasOpcode(C, kOpComplex) != 0) {
    CasNode* n = nullptr;
    CasNode* d = nullptr;
    CasSplitNumDen(CasToCommonDenominator(C), &n, &d);
    C = CasMakeQuotient(CasExpand(n), CasExpand(d));
  }
  if (CasIsRationalIn(C, x) != 0 && RootsHolds(C, x)) {
    // Partial fractions turn C into terms the two helpers know: a polynomial part and fractions
    // with simple denominators. Evaluation follows when floating-point numbers are present.
    C = CasPartialFractions(C, x);
    if (CasTreeHasOpcode(C, kOpReal) != 0) C = CasEvaluate(C);
  }
  CasNode* P = CasNewZero();
  // These pointers borrow terms inside C, which is why C is freed only after the loop that copies
  // them.
  std::vector<const CasNode*> rest;
  for (const CasNode* term : TermsOf(C)) {
    if (IsPolynomialPart(term, x)) P = CasMakeSum(P, RootsCopy(term));
    else rest.push_back(term);
  }
  CasNode* restSum = CasNewZero();
  if (CasNode* list = ListOf(P, x)) {
    CasFreeTree(list);
  } else {
    // A polynomial the coefficient lists cannot hold (a power too large to
    // expand) stays a remainder over the root.
    restSum = P;
    P = CasNewZero();
  }
  // Called even when P is 0; it then returns 0 at once. P is consumed, while q is still needed for
  // the fractions.
  CasNode* answer = CasIntegratePolyOverRoot(P, q, x, type);
  for (const CasNode* term : rest) {
    CasNode* r = nullptr;
    // Each fraction reports its own remainder, so one that fails does not stop the others from
    // being integrated.
    answer = CasMakeSum(answer, CasIntegrateRationalOverRoot(RootsCopy(term), x, q, type, &r));
    restSum = CasMakeSum(restSum, r);
  }
  if (rest.size() > 1) answer = CasToCommonDenominator(answer);
  CasFreeTree(*r2);
  *r2 = restSum;
  CasFreeTree(C);
  CasFreeTree(q);
  return rationalPart != nullptr ? CasMakeSum(rationalPart, answer) : answer;
}

CasNode* CasIntegratePolyOverRoot(CasNode* p, const CasNode* q, const CasNode* x, int type) {
  // This also ends the recursion: when the reduction has cancelled the whole polynomial, nothing
  // is left to add.
  if (RootsIsZeroValue(p)) {
    CasFreeTree(p);
    return CasNewZero();
  }
  CasNode* list = ListOf(q, x);
  if (list == nullptr) CasRaiseError(kCasErrInternal);
  CasNode* a = CasCoefficientOfDegree(list, 2);
  CasNode* b = CasCoefficientOfDegree(list, 1);
  CasNode* c = CasCoefficientOfDegree(list, 0);
  const int qTerms = list->count;
  CasFreeTree(list);
  CasNode* R = Sqrt(RootsCopy(q));
  CasNode* answer = nullptr;
  if (!RootsHolds(p, x)) {
    if (type == 1) {
      // For linear Q the derivative of 2*Q^(1/2)/b is Q^(-1/2). R is used up in the answer, so the
      // pointer is cleared before the common cleanup.
      answer = CasMakeQuotient(CasMakeProduct(RootsInt(2), CasMakeProduct(p, R)), RootsCopy(b));
      R = nullptr;
    } else {
      CasNode* minusA = CasMakeProduct(CasNewMinusOne(), RootsCopy(a));
      // The sign of a selects the form: a logarithm when positive, an arcsine when negative. If
      // neither can be shown, the special cases and the general logarithm below take over.
      const bool aPositive = CasIsPositiveForm(a) != 0;
      const bool aNegative = !aPositive && CasIsPositiveForm(minusA) != 0;
      if (aPositive || aNegative) {
        if (qTerms == 1) {
          // Q = a*x^2: p*x*ln(x)/(a*x^2)^(1/2).
          answer = CasMakeQuotient(CasMakeProduct(p, CasMakeProduct(RootsCopy(x), RootsLogOf(RootsCopy(x)))), RootsCopy(R));
        } else if (aNegative) {
          CasNode* s = nullptr;
          CasNode* d = nullptr;
          CasNode* E = nullptr;
          CompleteSquare(minusA, true, b, c, x, &s, &d, &E);
          if (RootsIsZeroValue(E)) {
            // E = 0 means Q = -d^2. Then d/(-d^2)^(1/2) is constant on each side of the zero of d,
            // and the logarithm of d carries the integration.
            CasNode* inner = RootsLogOf(CasMakeProduct(CasMakeProduct(RootsInt(2), RootsCopy(s)), RootsCopy(d)));
            CasNode* scale = InverseSqrt(CasMakeProduct(CasNewMinusOne(), CasMakePower(RootsCopy(d), RootsInt(2))));
            answer = CasMakeQuotient(CasMakeProduct(p, CasMakeProduct(d, CasMakeProduct(inner, scale))), s);
          } else {
            // Q = E - d^2, so the answer is p*arcsin(d/E^(1/2))/s. For 3 + 2x - x^2 this is
            // arcsin((x - 1)/2).
            CasNode* arg = CasExpand(CasMakeQuotient(d, Sqrt(RootsCopy(E))));
            answer = CasMakeQuotient(CasMakeProduct(p, CasMakeUnary(kOpAsin, arg)), s);
          }
          CasFreeTree(E);
        } else {
          CasNode* s = nullptr;
          CasNode* g = nullptr;
          CasNode* E = nullptr;
          CompleteSquare(a, false, b, c, x, &s, &g, &E);
          if (RootsIsZeroValue(E)) {
            // Q = g^2 is a full square. The factor g/(g^2)^(1/2) is kept because it is the sign of
            // g; cancelling it would be wrong where g is negative.
            CasNode* log = RootsLogOf(RootsCopy(g));
            CasNode* scale = InverseSqrt(CasMakePower(RootsCopy(g), RootsInt(2)));
            answer = CasMakeQuotient(CasMakeProduct(p, CasMakeProduct(g, CasMakeProduct(log, scale))), s);
          } else {
            CasFreeTree(g);
            CasNode* g2 = CasMakeSum(CasMakeProduct(RootsCopy(s), RootsCopy(x)),
                                     CasMakeQuotient(CasMakeQuotient(RootsCopy(b), RootsInt(2)), RootsCopy(s)));
            // g + Q^(1/2) > 0 when E > 0; otherwise ln takes abs in Real mode.
            CasNode* arg = CasMakeSum(g2, RootsCopy(R));
            CasNode* log = CasIsPositiveForm(E) != 0 ? CasMakeUnary(kOpLn, arg) : RootsLogOf(arg);
            answer = CasMakeQuotient(CasMakeProduct(p, log), s);
          }
          CasFreeTree(E);
        }
      } else if (RootsIsNegativeReal(a) && RootsIsZeroValue(b) && IsNonNegativeReal(c)) {
        // Q = a*x^2 + c with b = 0: the answer is p*arcsin(s*x/c^(1/2))/s with s = (-a)^(1/2). It
        // serves constants proven negative that the form test above did not recognize.
        CasNode* s = Sqrt(RootsCopy(minusA));
        CasNode* arg = CasMakeProduct(RootsCopy(s), CasMakeProduct(RootsCopy(x), InverseSqrt(RootsCopy(c))));
        answer = CasMakeQuotient(CasMakeProduct(p, CasMakeUnary(kOpAsin, arg)), s);
      } else if (RootsIsNegativeReal(a) && RootsIsZeroValue(c) && IsNonNegativeReal(b)) {
        // Q = a*x^2 + b*x with c = 0: the argument is -2a*x/b - 1, so -x^2 + 2x gives x - 1.
        CasNode* s = Sqrt(RootsCopy(minusA));
        CasNode* arg = CasMakeDifference(
            CasMakeQuotient(CasMakeProduct(RootsInt(-2), CasMakeProduct(RootsCopy(a), RootsCopy(x))), RootsCopy(b)), CasNewOne());
        answer = CasMakeQuotient(CasMakeProduct(p, CasMakeUnary(kOpAsin, arg)), s);
      } else {
        // The sign of a is open here, so the general form ln(Q' + 2*a^(1/2)*Q^(1/2))/a^(1/2) is
        // used. It holds for either sign once complex values are allowed.
        CasNode* s = Sqrt(RootsCopy(a));
        CasNode* twoSR = CasMakeProduct(RootsInt(2), CasMakeProduct(RootsCopy(s), RootsCopy(R)));
        CasNode* arg = CasMakeSum(CasDerivative(RootsCopy(q), x), twoSR);
        answer = CasMakeQuotient(CasMakeProduct(p, RootsLogOf(arg)), s);
      }
      CasFreeTree(minusA);
    }
  } else {
    CasNode* pList = ListOf(p, x);
    if (pList == nullptr) CasRaiseError(kCasErrInternal);
    const int k = CasCoefficientListDegree(pList);
    CasNode* top = CasLeadingCoefficient(pList);
    CasFreeTree(pList);
    // T = w*x^j*R; R*dT/dx = w*(j*x^(j-1)*Q + x^j*Q'/2) is a polynomial,
    // built without the roots so that nothing depends on R*R^(-1) merging.
    // Type 1: j = k, the top term is (k + 1/2)*q1*w*x^k; type 2: j = k - 1,
    // the top term is k*a*w*x^k.
    const int j = type == 1 ? k : k - 1;
    // The scale is the coefficient that R*dT/dx has at x^k for w = 1, so dividing by it makes the
    // top term of p cancel. For p = x^2 and Q = x^2 + 1: k = 2, j = 1, scale 2 and w = 1/2.
    CasNode* scale = type == 1 ? CasMakeProduct(CasMakeSum(RootsInt(k), CasNewHalf()), RootsCopy(b)) : CasMakeProduct(RootsCopy(a), RootsInt(k));
    CasNode* w = CasMakeQuotient(top, scale);
    CasNode* T = CasMakeProduct(RootsCopy(w), CasMakeProduct(CasMakePower(RootsCopy(x), RootsInt(j)), RootsCopy(R)));
    // With j = 0 the derivative of x^j is 0; the branch avoids building the power x^(-1).
    CasNode* lower = j == 0 ? CasNewZero()
                            : CasMakeProduct(RootsInt(j), CasMakeProduct(CasMakePower(RootsCopy(x), RootsInt(j - 1)), RootsCopy(q)));
    CasNode* upper = CasMakeProduct(CasNewHalf(), CasMakeProduct(CasMakePower(RootsCopy(x), RootsInt(j)), CasDerivative(RootsCopy(q), x)));
    CasNode* RdT = CasMakeProduct(w, CasMakeSum(lower, upper));
    // What is left is again a polynomial over the same root. In the example x^2 - (x^2 + 1/2) =
    // -1/2, so the answer is x*R/2 plus the integral of -1/2 over R.
    CasNode* next = Flushed(CasExpand(CasExpand(CasMakeDifference(p, RdT))));
    int nextDegree = DegreeOf(next, x);
    // With symbolic coefficients a quadratic Q can leave a top term that is zero but not yet seen
    // as such; one simplification is tried before the degree is judged.
    if (nextDegree >= k && type == 2) {
      next = CasSimplify(next);
      nextDegree = DegreeOf(next, x);
    }
    // The recursion ends because the degree falls at each step. A result that is no polynomial, or
    // whose degree has not dropped, raises instead of looping.
    if (nextDegree < 0 || nextDegree > k || (nextDegree == k && RootsHolds(next, x))) CasRaiseError(kCasErrInternal);
    answer = CasMakeSum(T, CasIntegratePolyOverRoot(next, q, x, type));
  }
  CasFreeTree(R);
  CasFreeTree(a);
  CasFreeTree(b);
  CasFreeTree(c);
  return answer;
}

CasNode* CasIntegrateRationalOverRoot(CasNode* t, const CasNode* x, const CasNode* q, int type, CasNode** r2) {
  if (RootsIsZeroValue(t) || CasIsRationalIn(t, x) == 0) {
    // What is not rational gets one chance, as a product with a logarithm. That rule leaves t
    // alone when it returns null, so t can still be handed back as the remainder.
    CasNode* answer = LogarithmicRule(t, x, q, r2);
    if (answer != nullptr) return answer;
    *r2 = t;
    return CasNewZero();
  }
  if (t->opcode == kOpPower && t->count == 2 && CasTreesEqual(t->u.links.first, q) != 0) {
    // Q^e * Q^(-1/2) = Q^(e - 1/2): the power rule when Q is linear.
    CasNode* power = CasMakePower(RootsCopy(q), CasMakeDifference(RootsCopy(CasSecondOperand(t)), CasNewHalf()));
    if (CasIntegrateLinearPower(&power, x) != 0) {
      CasFreeTree(t);
      *r2 = CasNewZero();
      return power;
    }
    CasFreeTree(power);
  }
  CasNode* N = nullptr;
  CasNode* D = nullptr;
  // Split from a copy, because t itself must go out unchanged if the shape is refused. Only a
  // constant over a linear D has closed forms here.
  CasSplitNumDen(RootsCopy(t), &N, &D);
  if (DegreeOf(D, x) != 1 || RootsHolds(N, x)) {
    CasFreeTree(N);
    CasFreeTree(D);
    *r2 = t;
    return CasNewZero();
  }
  CasFreeTree(t);
  CasNode* d1 = CoefficientOf(D, x, 1);
  CasNode* d0 = CoefficientOf(D, x, 0);
  CasNode* R = Sqrt(RootsCopy(q));
  CasNode* answer = nullptr;
  bool kept = false;
  if (type == 1) {
    CasNode* q1 = CoefficientOf(q, x, 1);
    CasNode* q0 = CoefficientOf(q, x, 0);
    // With u = Q^(1/2) the integral becomes 2N*∫du/(d1*u^2 + Δ), Δ = d0*q1 - d1*q0. Its sign
    // decides between arctangent and logarithm, and Δ = 0 means D is a multiple of Q.
    CasNode* delta = Flushed(CasExpand(CasMakeDifference(CasMakeProduct(RootsCopy(d0), q1), CasMakeProduct(RootsCopy(d1), q0))));
    if (RootsIsZeroValue(delta)) {
      CasFreeTree(delta);
      answer = CasMakeQuotient(CasMakeProduct(RootsInt(-2), N), CasMakeProduct(RootsCopy(d1), RootsCopy(R)));
    } else if (CasGetComplexMode() == 1 && (RootsIsNegativeReal(d1) || RootsIsNegativeReal(delta))) {
      // 2N*∫du/(d1*u^2 + Δ), u = Q^(1/2), in real terms: the signs moved
      // out so that only positive numbers are under the roots.
      CasNode* sign = CasNewOne();
      // For Q = x and D = 1 - x: d1 = -1 and Δ = 1 become 1 and -1 with sign -1. Negating all
      // three together keeps the value of the integral.
      if (RootsIsNegativeReal(d1)) {
        d1 = CasMakeProduct(CasNewMinusOne(), d1);
        delta = CasMakeProduct(CasNewMinusOne(), delta);
        sign = CasNewMinusOne();
      }
      CasNode* arg = nullptr;
      CasNode* form = nullptr;
      if (RootsIsNegativeReal(delta)) {
        // -arctanh(z) as (ln|z - 1| - ln|z + 1|)/2: real on both sides of
        // |z| = 1, where the root part meets a pole of the rational part.
        delta = CasMakeProduct(CasNewMinusOne(), delta);
        arg = CasMakeProduct(Sqrt(RootsCopy(d1)), CasMakeProduct(RootsCopy(R), InverseSqrt(RootsCopy(delta))));
        CasNode* below = RootsLogOf(CasMakeDifference(RootsCopy(arg), CasNewOne()));
        CasNode* above = RootsLogOf(CasMakeSum(arg, CasNewOne()));
        form = CasMakeProduct(CasNewHalf(), CasMakeDifference(below, above));
      } else {
        // After the flip both d1 and Δ are free of a known negative sign, so the ordinary
        // arctangent is used with sign in front.
        arg = CasMakeProduct(Sqrt(RootsCopy(d1)), CasMakeProduct(RootsCopy(R), InverseSqrt(RootsCopy(delta))));
        form = CasMakeUnary(kOpAtan, arg);
      }
      CasNode* top = CasMakeProduct(CasMakeProduct(RootsInt(2), CasMakeProduct(sign, N)), CasMakeProduct(form, InverseSqrt(delta)));
      answer = CasMakeQuotient(top, Sqrt(RootsCopy(d1)));
    } else if (CasIsRealNumber(delta) == 0 && RootsIsNegativeReal(delta) && CasIsPositiveConstant(d1) != 0) {
      // Complex mode, a negative constant Δ that is no number (-sqrt(2)):
      // -2N*arctanh(sqrt(d1)*u/sqrt(-Δ))/sqrt(-d1*Δ), the form a number Δ
      // reaches by itself. Left as arctan(u/(-sqrt(2))^(1/2)), its limits
      // beside the removable point u^2 = -Δ/d1 came out Undefined.
      CasNode* minus = CasMakeProduct(CasNewMinusOne(), delta);
      CasNode* arg = CasMakeProduct(Sqrt(RootsCopy(d1)), CasMakeProduct(RootsCopy(R), InverseSqrt(RootsCopy(minus))));
      CasNode* top = CasMakeProduct(CasMakeProduct(RootsInt(-2), N), CasMakeProduct(CasMakeUnary(kOpAtanh, arg), InverseSqrt(minus)));
      answer = CasMakeQuotient(top, Sqrt(RootsCopy(d1)));
    } else {
      // The general arctangent form, also for symbolic coefficients. Q = x with D = x + 1 has d1 =
      // 1 and Δ = 1 and gives 2*arctan(x^(1/2)).
      CasNode* arg = CasMakeProduct(Sqrt(RootsCopy(d1)), CasMakeProduct(RootsCopy(R), InverseSqrt(RootsCopy(delta))));
      CasNode* arctan = CasMakeUnary(kOpAtan, arg);
      answer = CasMakeQuotient(CasMakeProduct(CasMakeProduct(RootsInt(2), N), CasMakeProduct(arctan, InverseSqrt(delta))),
                               Sqrt(RootsCopy(d1)));
    }
  } else {
    CasNode* a = CoefficientOf(q, x, 2);
    CasNode* b = CoefficientOf(q, x, 1);
    CasNode* c = CoefficientOf(q, x, 0);
    // The discriminant of Q. When it is 0, Q is a square and the root disappears into a linear
    // factor, which needs the separate branch at the end.
    CasNode* delta = Flushed(CasExpand(CasMakeDifference(CasMakePower(RootsCopy(b), RootsInt(2)),
                                                         CasMakeProduct(RootsInt(4), CasMakeProduct(RootsCopy(a), RootsCopy(c))))));
    if (!RootsIsZeroValue(delta)) {
      CasNode* t1 = CasMakeProduct(CasMakePower(RootsCopy(d1), RootsInt(2)), RootsCopy(c));
      CasNode* t2 = CasMakeProduct(CasMakeProduct(RootsCopy(d0), RootsCopy(d1)), RootsCopy(b));
      CasNode* t3 = CasMakeProduct(CasMakePower(RootsCopy(d0), RootsInt(2)), RootsCopy(a));
      // K = c*d1^2 - b*d0*d1 + a*d0^2 is d1^2 times the value of Q at the zero of D. So K = 0 says
      // that D divides Q, and a negative K that Q is negative at that point.
      CasNode* K = Flushed(CasToCommonDenominator(CasMakeSum(CasMakeDifference(t1, t2), t3)));
      if (CasGetComplexMode() == 1 && RootsIsNegativeReal(K)) {
        // The logarithmic form would need the root of a negative number;
        // the coefficient stays a remainder.
        CasFreeTree(K);
        kept = true;
      } else if (!RootsIsZeroValue(K)) {
        // W = 2c*d1 - b*d0 + (b*d1 - 2a*d0)*x, and the answer is N*(ln(D) - ln(W/K^(1/2) +
        // 2R))/K^(1/2). For Q = x^2 + 1 and D = x: K = 1 and W = 2, giving ln(x) - ln(2 +
        // 2*(x^2+1)^(1/2)), with absolute values in Real mode.
        CasNode* w1 = CasMakeProduct(RootsInt(2), CasMakeProduct(RootsCopy(c), RootsCopy(d1)));
        CasNode* w2 = CasMakeProduct(RootsCopy(b), RootsCopy(d0));
        CasNode* w3 = CasMakeProduct(RootsCopy(b), CasMakeProduct(RootsCopy(d1), RootsCopy(x)));
        CasNode* w4 = CasMakeProduct(RootsInt(2), CasMakeProduct(RootsCopy(a), CasMakeProduct(RootsCopy(d0), RootsCopy(x))));
        CasNode* W = CasMakeDifference(CasMakeSum(CasMakeDifference(w1, w2), w3), w4);
        CasNode* inner = CasMakeSum(CasMakeProduct(W, InverseSqrt(RootsCopy(K))), CasMakeProduct(RootsInt(2), RootsCopy(R)));
        CasNode* logD = RootsLogOf(RootsCopy(D));
        CasNode* logs = CasMakeDifference(logD, RootsLogOf(inner));
        answer = CasMakeProduct(N, CasMakeProduct(logs, InverseSqrt(K)));
      } else {
        CasNode* s1 = Flushed(CasExpand(CasMakeDifference(CasMakeProduct(RootsCopy(b), RootsCopy(d1)),
                                                          CasMakeProduct(RootsInt(2), CasMakeProduct(RootsCopy(a), RootsCopy(d0))))));
        CasNode* s2 = Flushed(CasExpand(CasMakeDifference(CasMakeProduct(RootsCopy(a), CasMakePower(RootsCopy(d0), RootsInt(2))),
                                                          CasMakeProduct(RootsCopy(c), CasMakePower(RootsCopy(d1), RootsInt(2))))));
        if (RootsIsZeroValue(s1)) {
          answer = CasMakeQuotient(N, CasMakeProduct(RootsCopy(d1), RootsCopy(R)));
        } else if (!RootsIsZeroValue(s2)) {
          // For Q = x^2 - 1 and D = x - 1: top = -x - 1 and s2 = 1 + 1 = 2, so the answer is -(x +
          // 1)/(x^2 - 1)^(1/2).
          CasNode* top = CasMakeSum(CasMakeProduct(RootsCopy(a), CasMakeProduct(RootsCopy(d0), RootsCopy(x))),
                                    CasMakeProduct(RootsCopy(c), RootsCopy(d1)));
          // Q = D*(p*x+q) gives 2N(p*x+q)/((p*d0-q*d1)*sqrt(Q)); scaled by d0*d1 the divisor is
          // a*d0^2 - c*d1^2, which a*d0^2 alone matches only for c = 0.
          CasNode* below = CasMakeProduct(RootsCopy(s2), RootsCopy(R));
          answer = CasMakeQuotient(CasMakeProduct(CasMakeProduct(RootsInt(2), N), top), below);
        } else {
          // Reached with c = 0 and d0 = 0, where the form above would divide by zero. For Q = x^2
          // + 2x and D = x it gives -(x + 2)/(x^2 + 2x)^(1/2).
          CasNode* form = CasMakeQuotient(CasMakeProduct(RootsInt(-2), CasMakeSum(RootsCopy(b), CasMakeProduct(RootsCopy(a), RootsCopy(x)))),
                                          CasMakeProduct(RootsCopy(b), RootsCopy(d1)));
          answer = CasMakeProduct(N, CasMakeProduct(form, InverseSqrt(RootsCopy(q))));
        }
        CasFreeTree(s1);
        CasFreeTree(s2);
        CasFreeTree(K);
      }
    } else {
      CasNode* sa = Sqrt(RootsCopy(a));
      // Q = L^2, so R is L up to its sign and the integrand is a plain fraction over D*L.
      CasNode* L = CasMakeSum(CasMakeQuotient(RootsCopy(b), CasMakeProduct(RootsInt(2), RootsCopy(sa))),
                              CasMakeProduct(RootsCopy(sa), RootsCopy(x)));
      // g is 0 just when D is a multiple of L. Otherwise it is the divisor that partial fractions
      // of 1/(D*L) bring in: Q = (x+1)^2 with D = x gives g = -1.
      CasNode* g = CasExpand(CasMakeDifference(
          CasMakeProduct(RootsCopy(d0), RootsCopy(sa)),
          CasMakeQuotient(CasMakeProduct(RootsCopy(d1), RootsCopy(b)), CasMakeProduct(RootsInt(2), RootsCopy(sa)))));
      g = Flushed(g);
      if (!RootsIsZeroValue(g)) {
        CasNode* logL = RootsLogOf(RootsCopy(L));
        CasNode* logs = CasMakeDifference(logL, RootsLogOf(RootsCopy(D)));
        // L/(L^2)^(1/2) is the sign of L and stands for the difference between R and L. With D = x
        // and L = x + 1 > 0 the answer is ln|x| - ln|x + 1|.
        CasNode* scale = InverseSqrt(CasMakePower(RootsCopy(L), RootsInt(2)));
        answer = CasMakeQuotient(CasMakeProduct(N, CasMakeProduct(logs, CasMakeProduct(RootsCopy(L), scale))), RootsCopy(g));
      } else {
        // D = d1*L/a^(1/2), so the integrand falls like the inverse square of L and integrates to
        // -N/(d1*R).
        answer = CasMakeQuotient(CasMakeProduct(CasNewMinusOne(), N), CasMakeProduct(RootsCopy(d1), RootsCopy(R)));
      }
      CasFreeTree(L);
      CasFreeTree(g);
      CasFreeTree(sa);
    }
    CasFreeTree(delta);
    CasFreeTree(a);
    CasFreeTree(b);
    CasFreeTree(c);
  }
  CasFreeTree(R);
  CasFreeTree(d1);
  CasFreeTree(d0);
  // N and D have not been consumed on this path, so the fraction is rebuilt from them as a
  // coefficient of Q^(-1/2). On the other paths N went into the answer and only D is left to free.
  if (kept) {
    *r2 = CasMakeQuotient(N, D);
    return CasNewZero();
  }
  CasFreeTree(D);
  *r2 = CasNewZero();
  return answer;
}
