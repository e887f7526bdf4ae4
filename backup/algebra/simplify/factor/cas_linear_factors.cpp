/*
 * Splits a polynomial in one variable into linear factors by formula: square roots for quadratics,
 * roots of unity or of -1 for binomials, and substitution for three-term polynomials quadratic in
 * a power. The tree is first factored by CasFactorTree; each factor is then expanded, turned into
 * a coefficient list, split by CasLinearFactorList and rebuilt as a product. For real
 * coefficients, complex linear factors are multiplied back in pairs, with a fallback to the
 * unsplit factorisation when something non-real remains. Trees change owner at nearly every call,
 * so an argument needed twice is copied first.
 */
#include "backup/algebra/simplify/factor/cas_linear_factors.h"

#include <vector>

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/factor/cas_factor_univariate.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"

using namespace cas::poly;

namespace {

CasNode* List(const std::vector<CasNode*>& items) { return NewOver(kOpList, items); }

// x + c as a coefficient list.
CasNode* LinearFactor(CasNode* c) {
  // A zero constant gets no term of its own and is freed, so c is consumed either way: x + 0
  // becomes the one-term list for x.
  std::vector<CasNode*> terms{NewTerm(CasNewOne(), CasNewOne())};
  if (IsBigIntegerZero(c))
    CasFreeTree(c);
  else
    terms.push_back(NewTerm(CasNewZero(), c));
  return List(terms);
}

CasNode* ConstantFactor(CasNode* a) { return List({NewTerm(CasNewZero(), a)}); }

CasNode* Sqrt(CasNode* t) { return CasMakePower(t, CasNewHalf()); }

// True only for a complex literal with no names beside it, so ToSumIfComplex leaves symbolic
// coefficients in the form they were built.
bool IsNumericComplex(const CasNode* t) {
  CasNode* atoms = CasCollectNameAtoms(t);
  const bool named = atoms->count != 0;
  CasFreeTree(atoms);
  return !named && CasTreeHasOpcode(t, kOpComplex) != 0;
}

CasNode* ToSumIfComplex(CasNode* t) { return IsNumericComplex(t) ? CasComplexToSum(t) : t; }

bool IsNegativeReal(const CasNode* t) { return CasIsRealNumber(t) != 0 && CasNumberIsNegative(t) != 0; }

// Appends the operands of a list (consumed) to items.
void AppendAll(std::vector<CasNode*>& items, CasNode* list) {
  // The items receive their own copies, because freeing the list also frees the operands it links.
  for (CasNode* f : Operands(list)) items.push_back(CasCopyTree(f));
  CasFreeTree(list);
}

int IntExponent(const CasNode* term) { return BigToShort(IntegerExponent(term)); }

// Relies on operand order: the complex literal must come first in a two-operand sum. An integer
// power is judged by its base, so (x + i)^2 counts as well as x + i.
bool IsComplexLinearFactor(const CasNode* f) {
  if (f->opcode == kOpPower && f->count == 2 && CasSecondOperand(f)->opcode == kOpInteger) f = f->u.links.first;
  return f->opcode == kOpSum && f->count == 2 && f->u.links.first->opcode == kOpComplex;
}

// The expanded product of two complex linear factors, real leaves too
// small to be more than rounding dropped; null while a complex literal is
// left in it.
CasNode* RealProductOrNull(const CasNode* f, const CasNode* g) {
  // Works on copies, so f and g still belong to the caller, who frees them only when a product
  // comes back.
  CasNode* product = CasExpand(CasMakeProduct(CasCopyTree(f), CasCopyTree(g)));
  int changed = 0;
  product = CasDropTinyReals(product, &changed);
  if (CasTreeHasOpcode(product, kOpComplex) == 0) return product;
  CasFreeTree(product);
  return nullptr;
}

// Sum factors containing v, through products and power bases, normalised.
CasNode* NormalizeWalk(CasNode* t, const CasNode* v) {
  if (t->opcode == kOpProduct || t->opcode == kOpPower) {
    if (t->opcode == kOpPower && t->count == 2) {
      // Only the base is normalised; the exponent stays untouched.
      t->u.links.first = NormalizeWalk(t->u.links.first, v);
    } else {
      CasNode** slot = &t->u.links.first;
      for (CasOperandCell* cell = nullptr;;) {
        *slot = NormalizeWalk(*slot, v);
        // The first operand sits in the node itself and the rest in linked cells, so the walk
        // starts at the node's slot and then follows the cells.
        cell = cell == nullptr ? t->u.links.cells : cell->next;
        if (cell == nullptr) break;
        slot = &cell->operand;
      }
    }
    return CasDispatch(t);
  }
  if (t->opcode != kOpSum || CasTreeContains(v, t) == 0) return t;
  CasNode* lc = CasLeadingCoefficientIn(t, v);
  // An already monic sum is returned as it is, which avoids a product with a factor 1.
  if (IsBigIntegerOne(lc)) {
    CasFreeTree(lc);
    return t;
  }
  // 2x + 4 has lc = 2 and becomes 2 * (x + 2). The division gets a copy of lc because the product
  // takes the original.
  CasNode* monic = CasDivideDistributing(t, CasCopyTree(lc));
  CasNode* product = CasNewBinaryRaw(kOpProduct, lc, monic);
  return CasDispatch(product);
}

}  // namespace

CasNode* CasLeadingCoefficientIn(const CasNode* f, const CasNode* x) {
  // The coefficient list is built from a copy, which keeps f intact for callers that go on to
  // divide it.
  CasNode* list = CasToCoefficientList(CasCopyTree(f), x);
  CasNode* lc = CasLeadingCoefficient(list);
  CasFreeTree(list);
  return lc;
}

CasNode* CasDivideDistributing(CasNode* a, CasNode* d) {
  return CasMultiplyExpand(CasMakePower(d, CasNewMinusOne()), a);
}

CasNode* CasRootsOfMinusOne(std::uint16_t n) {
  std::vector<CasNode*> roots;
  for (int k = 0; k < n; ++k) {
    // The angles are the odd multiples of pi/n. For n = 2 they are pi/2 and 3pi/2, which give i
    // and -i, the two roots of x^2 = -1.
    CasNode* angle = CasMakeProduct(CasNewPi(), CasMakeQuotient(CasNewIntegerFromInt(2 * k + 1), CasNewIntegerFromInt(n)));
    CasNode* c = CasMakeUnary(kOpCos, CasCopyTree(angle));
    CasNode* s = CasMakeUnary(kOpSin, angle);
    roots.push_back(CasMakeSum(c, CasMakeProduct(CasNewImagUnit(), s)));
  }
  return List(roots);
}

// A negative leading number or constant (-4e): its square root is taken
// of -a, so that real roots keep real factors.
bool IsNegativeLeading(const CasNode* a) {
  return IsNegativeReal(a) || CasIsNegativeConstant(a) != 0;
}

CasNode* CasPureQuadraticFactors(CasNode* a, CasNode* c) {
  // With a negative a the factors are (ra*x + rc) and (-ra*x + rc), where ra = sqrt(-a) and rc =
  // sqrt(c). For -x^2 + 4 this gives (x + 2)(-x + 2).
  if (IsNegativeLeading(a)) {
    CasNode* ra = ToSumIfComplex(Sqrt(CasMakeProduct(CasNewMinusOne(), a)));
    CasNode* rc = ToSumIfComplex(Sqrt(c));
    CasNode* f1 = List({NewTerm(CasNewOne(), CasCopyTree(ra)), NewTerm(CasNewZero(), CasCopyTree(rc))});
    CasNode* f2 = List({NewTerm(CasNewOne(), CasMakeProduct(CasNewMinusOne(), ra)), NewTerm(CasNewZero(), rc)});
    return List({f1, f2});
  }
  // Otherwise the factors are a difference of squares with ra = sqrt(a) and rc = sqrt(-c): 4x^2 -
  // 9 gives (2x + 3)(2x - 3). The leading coefficient is spread over both factors, so no constant
  // factor is added.
  CasNode* ra = ToSumIfComplex(Sqrt(a));
  CasNode* rc = ToSumIfComplex(Sqrt(CasMakeProduct(CasNewMinusOne(), c)));
  CasNode* f1 = List({NewTerm(CasNewOne(), CasCopyTree(ra)), NewTerm(CasNewZero(), CasCopyTree(rc))});
  CasNode* f2 = List({NewTerm(CasNewOne(), ra), NewTerm(CasNewZero(), CasMakeProduct(CasNewMinusOne(), rc))});
  return List({f1, f2});
}

namespace {

// With a parameter, b² stays a square beside the expanded 4ac, and the
// two never cancel: (x-y)^2+3(x-y)+1 has b² - 4ac = 5 for every y, held
// as (2y-3)^2 - 4y^2 + 12y - 4. Expanded, the discriminant is kept where
// it is no larger (b^2 - 4c stays as written); where the expansion fails
// (a coefficient past the integers' size) it stands as built.
CasNode* CancelledDiscriminant(CasNode* D) {
  if ((D->flags & kCasFlagConstant) != 0) return D;
  CasNode* expanded = nullptr;
  // The expansion runs guarded on a copy, so a failure in it leaves D usable and the quadratic can
  // still be split.
  const CasErrorCode code = cas::RunGuarded([&] { expanded = CasExpand(CasCopyTree(D)); });
  // A break is not a failed expansion: it is raised again so that the whole computation stops.
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk || expanded == nullptr) return D;
  if (expanded->opcode == kOpError || CasCountNodes(expanded) > CasCountNodes(D)) {
    CasFreeTree(expanded);
    return D;
  }
  CasFreeTree(D);
  return expanded;
}

}  // namespace

CasNode* CasQuadraticFactors(CasNode* list) {
  Need(CasCoefficientListDegree(list) == 2);
  // All three coefficients are taken before the list is freed; from here on this function owns a,
  // b and c.
  CasNode* a = CasCoefficientOfDegree(list, 2);
  CasNode* b = CasCoefficientOfDegree(list, 1);
  CasNode* c = CasCoefficientOfDegree(list, 0);
  CasFreeTree(list);
  if (IsBigIntegerZero(b)) {
    CasFreeTree(b);
    return CasPureQuadraticFactors(a, c);
  }
  // c goes into the discriminant for good, while a and b are copied because the root formula needs
  // them again.
  CasNode* D = CasMakeDifference(CasMakePower(CasCopyTree(b), CasNewTwo()),
                                 CasMakeProduct(CasMakeProduct(CasNewIntegerFromInt(4), CasCopyTree(a)), c));
  D = CancelledDiscriminant(D);
  CasNode* root = Sqrt(D);
  CasNode* twoA = CasMakeProduct(CasNewTwo(), CasCopyTree(a));
  // These are the negated roots, since LinearFactor builds x + c. For 2x^2 + 3x + 1, D = 1 and the
  // constants are (3 - 1)/4 = 1/2 and (3 + 1)/4 = 1, giving 2 * (x + 1/2) * (x + 1).
  CasNode* c1 = CasExpand(CasMakeQuotient(CasMakeDifference(CasCopyTree(b), CasCopyTree(root)), CasCopyTree(twoA)));
  CasNode* c2 = CasExpand(CasMakeQuotient(CasMakeSum(b, root), twoA));
  std::vector<CasNode*> factors;
  // Both linear factors are monic, so a leading coefficient other than 1 must be kept as a
  // separate constant factor.
  if (!IsBigIntegerOne(a))
    factors.push_back(ConstantFactor(a));
  else
    CasFreeTree(a);
  factors.push_back(LinearFactor(ToSumIfComplex(c1)));
  factors.push_back(LinearFactor(ToSumIfComplex(c2)));
  return List(factors);
}

namespace {

// A negative number, or a real constant free of names that bounds prove
// negative (-2·√5, 3 - π).
bool IsNegativeValue(const CasNode* c) {
  if (IsNegativeReal(c)) return true;
  // Comparing bounds with zero makes sense only for a real constant, so anything else is reported
  // as not negative.
  if ((c->flags & kCasFlagConstant) == 0 || CasContainsNonReal(c) != 0) return false;
  CasNode* atoms = CasCollectNameAtoms(c);
  const bool named = atoms->count != 0;
  CasFreeTree(atoms);
  return !named && CasCompareWithZero(c) == kCasSignNegative;
}

}  // namespace

CasNode* CasBinomialRootFactors(CasNode* list) {
  const int n = CasCoefficientListDegree(list);
  CasNode* a = CasLeadingCoefficient(list);
  CasNode* b = CasCoefficientOfDegree(list, 0);
  CasFreeTree(list);
  // a*x^n + b = 0 is rewritten as x^n = c with c = -b/a; the roots are then one n-th root of c
  // times each root in W.
  CasNode* c = CasMakeQuotient(CasMakeProduct(CasNewMinusOne(), b), CasCopyTree(a));
  CasNode* W = nullptr;
  // A negative c is rooted as -c times the roots of -1: the n-th root of a
  // negative constant reads as the real root in Real mode, where the root
  // of (-π)^(1/5) and the rotation of it that is real, -π^(1/5), were the
  // same root twice.
  if (IsNegativeValue(c)) {
    // For x^3 + 8, c = -8 becomes 8, r is 2, and the root -1 of -1 yields the factor x + 2.
    c = CasMakeProduct(CasNewMinusOne(), c);
    W = CasRootsOfMinusOne(static_cast<std::uint16_t>(n));
  } else {
    W = CasRootsOfUnity(static_cast<std::uint16_t>(n));
  }
  // This has to be asked before the next step, which consumes c.
  const bool complexC = IsNumericComplex(c);
  CasNode* r = CasMakePower(c, CasMakeQuotient(CasNewOne(), CasNewIntegerFromInt(n)));
  std::vector<CasNode*> factors;
  for (CasNode* w : Operands(W)) {
    // The root w*r is negated because the factor is written x + constant. w and r are copied, as r
    // serves every root and W is freed after the loop.
    CasNode* constant = CasMakeProduct(CasNewMinusOne(), CasMakeProduct(CasCopyTree(w), CasCopyTree(r)));
    if (n < 6 && complexC) constant = CasComplexToSum(constant);
    factors.push_back(LinearFactor(constant));
  }
  CasFreeTree(W);
  CasFreeTree(r);
  if (!IsBigIntegerOne(a))
    factors.push_back(ConstantFactor(a));
  else
    CasFreeTree(a);
  return List(factors);
}

CasNode* CasLinearFactorList(CasNode* P, const CasNode* x) {
  // These pointers still belong to P, so the exponent of the second term is read before P is
  // shifted or consumed.
  const std::vector<CasNode*> terms = Operands(P);
  const int degree = CasCoefficientListDegree(P);
  // Degree 2 is handled first, so x^2 - 3 takes the square-root route and not the binomial one.
  if (degree == 2) return CasQuadraticFactors(P);
  if (terms.size() == 1) return List({P});
  if (terms.size() == 2) {
    // A positive exponent in the second term means that x^m divides both. For x^5 - 4x^2, m = 2:
    // x^3 - 4 is split and x^2 is added as one factor.
    const int m = IntExponent(terms[1]);
    if (m > 0) {
      CasShiftExponents(P, m);
      CasNode* items = CasBinomialRootFactors(P);
      std::vector<CasNode*> all;
      AppendAll(all, items);
      all.push_back(List({NewTerm(CasNewIntegerFromInt(m), CasNewOne())}));
      return List(all);
    }
    return CasBinomialRootFactors(P);
  }
  if (terms.size() == 3) {
    // With k the gcd of the exponents and a degree of 2k, P is a quadratic in y = x^k. x^4 - 5x^2
    // + 6 becomes y^2 - 5y + 6, whose factors turn back into x^2 - 3 and x^2 - 2.
    const int k = CasExponentGcd(P);
    if (k >= 2 && degree == 2 * k) {
      CasDeflateExponents(P, k);
      CasNode* quadratic = CasQuadraticFactors(P);
      CasInflateExponents(quadratic, k);
      std::vector<CasNode*> all;
      // The factors have at most two terms after inflation, so the recursion ends in the binomial,
      // quadratic or single-term case and cannot come back here.
      for (CasNode* f : Operands(quadratic)) AppendAll(all, CasLinearFactorList(CasCopyTree(f), x));
      CasFreeTree(quadratic);
      return List(all);
    }
  }
  return List({P});
}

CasNode* CasSplitOneFactor(CasNode* u, const CasNode* x) {
  // Only the base is split and the exponent is put back on the result, which avoids expanding the
  // power into a polynomial of higher degree.
  if (u->opcode == kOpPower && u->count == 2) {
    CasNode* base = nullptr;
    CasNode* exponent = nullptr;
    CasSplitBinary(u, &base, &exponent);
    return CasMakePower(CasSplitOneFactor(base, x), exponent);
  }
  CasNode* L = CasLinearFactorList(CasBuildCoefficientList(CasExpand(u), x), x);
  return CasFactorListToProduct(L, CasCopyTree(x));
}

CasNode* CasSplitFactoredLinear(CasNode* t, const CasNode* x) {
  std::vector<CasNode*> factors;
  if (t->opcode == kOpProduct) {
    for (CasNode* f : Operands(t)) factors.push_back(CasCopyTree(f));
    CasFreeTree(t);
  } else {
    factors.push_back(t);
  }
  // Each factor is consumed and its slot takes the replacement, which may itself be a product;
  // hence the flattening below.
  for (CasNode*& f : factors) f = CasSplitOneFactor(f, x);
  if (factors.size() == 1) return factors[0];
  return CasSimplifyProduct(CasFlattenNested(NewOver(kOpProduct, factors)));
}

CasNode* CasSplitFactoredLinearList(CasNode* t, const CasNode* x) {
  CasNode* product = CasSplitFactoredLinear(t, x);
  std::vector<CasNode*> lists;
  if (product->opcode == kOpProduct) {
    // A power is expanded before it becomes a list, so a repeated factor such as (x - 1)^2 arrives
    // as one list of degree 2.
    for (CasNode* f : Operands(product)) lists.push_back(CasBuildCoefficientList(CasExpand(CasCopyTree(f)), x));
    CasFreeTree(product);
  } else {
    lists.push_back(CasBuildCoefficientList(CasExpand(product), x));
  }
  return List(lists);
}

CasNode* CasFactorRealCoefficients(CasNode* t) {
  // Read from the inside out: the numbers are made rational for the factoring, the factors are
  // made monic while still exact, and only then do the numbers become approximate.
  return CasApproximateTermNumbers(CasNormalizeLinearFactors(CasFactorTree(CasRationalizeTermNumbers(t))));
}

CasNode* CasSplitLinearFactors(CasNode* t, const CasNode* x) {
  if (CasFactorsHaveOpcode(t, kOpReal) != 0)
    t = CasFactorRealCoefficients(t);
  else
    t = CasFactorTree(t);
  return CasSplitFactoredLinear(t, x);
}

CasNode* CasSplitRealLinearFactors(CasNode* t, const CasNode* x) {
  if (CasComplexAllowed() != 0) return CasMergeConjugatePairs(CasSplitLinearFactors(t, x), x);
  // The roots of a real quadratic factor may be complex: the split sees
  // them, and the pairs they form are multiplied back.
  CasNode* whole = CasCopyTree(t);
  // The trial consumes t, which is why a copy was set aside for the fallback. The scope object
  // lives only inside the guarded call, so complex results are allowed for the trial alone.
  CasNode* split = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::ModeScope scope;
    scope.ComplexAllowed(1);
    split = CasPairConjugateFactors(CasMergeConjugatePairs(CasSplitLinearFactors(t, x), x));
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  // The split is accepted only if pairing removed every non-real part; otherwise the copy is
  // factored without splitting.
  if (code == kCasOk && CasContainsNonReal(split) == 0) {
    CasFreeTree(whole);
    return split;
  }
  // The split holds a finished tree only when the trial succeeded, so only then is it freed.
  if (code == kCasOk) CasFreeTree(split);
  return CasFactorRealCoefficients(whole);
}

CasNode* CasNormalizeLinearFactors(CasNode* t) {
  CasNode* V = CasCollectVariables(t);
  if (V->count == 2) CasFreeTree(CasLeastDegreeVariable(t, V));
  if (V->count != 1) {
    CasFreeTree(V);
    return t;
  }
  // The variable is copied out because V is freed before the walk that still needs it.
  CasNode* v = CasCopyTree(V->u.links.first);
  CasFreeTree(V);
  t = NormalizeWalk(t, v);
  CasFreeTree(v);
  return t;
}

CasNode* CasMergeConjugatePairs(CasNode* t, const CasNode* /*x*/) {
  if (t->opcode != kOpProduct || t->count < 2 || CasTreeHasOpcode(t, kOpComplex) == 0) return t;
  std::vector<CasNode*> factors;
  for (CasNode* f : Operands(t)) factors.push_back(CasCopyTree(f));
  CasFreeTree(t);
  std::vector<CasNode*> out;
  for (std::size_t i = 0; i < factors.size();) {
    // A factor that is not complex linear, or has no successor, passes through alone, so reading
    // factors[i + 1] below stays in range.
    if (!IsComplexLinearFactor(factors[i]) || i + 1 == factors.size()) {
      out.push_back(factors[i]);
      ++i;
      continue;
    }
    if (IsComplexLinearFactor(factors[i + 1])) {
      if (CasNode* product = RealProductOrNull(factors[i], factors[i + 1]); product != nullptr) {
        CasFreeTree(factors[i]);
        CasFreeTree(factors[i + 1]);
        out.push_back(product);
        i += 2;
        continue;
      }
    }
    out.push_back(factors[i]);
    out.push_back(factors[i + 1]);
    i += 2;
  }
  return NewOver(kOpProduct, out);
}

CasNode* CasPairConjugateFactors(CasNode* t) {
  if (t->opcode != kOpProduct || t->count < 2 || CasTreeHasOpcode(t, kOpComplex) == 0) return t;
  std::vector<CasNode*> factors;
  for (CasNode* f : Operands(t)) factors.push_back(CasCopyTree(f));
  CasFreeTree(t);
  for (std::size_t i = 0; i < factors.size(); ++i) {
    // A null slot marks a factor already merged into an earlier one. Slots are emptied instead of
    // erased so that the indices of both loops stay valid.
    if (factors[i] == nullptr || !IsComplexLinearFactor(factors[i])) continue;
    for (std::size_t j = i + 1; j < factors.size(); ++j) {
      if (factors[j] == nullptr || !IsComplexLinearFactor(factors[j])) continue;
      CasNode* product = RealProductOrNull(factors[i], factors[j]);
      if (product == nullptr) continue;
      CasFreeTree(factors[i]);
      CasFreeTree(factors[j]);
      // The product takes the place of the earlier factor, which keeps the order of the others.
      factors[i] = product;
      factors[j] = nullptr;
      break;
    }
  }
  // The emptied slots must go before the product node is built, since its operands have to be real
  // trees.
  std::erase(factors, nullptr);
  return NewOver(kOpProduct, factors);
}
