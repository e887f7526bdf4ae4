// The rational-function rule. Shapes it does not handle go into the
// remainder rather than raising, so the driver can hand them to the next
// rule; every answer keeps f = d/dx(answer) + remainder.

#include "backup/algebra/calculus/integral/cas_integrate_rational.h"

#include <cmath>
#include <vector>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/integral/cas_integrate_driver.h"
#include "backup/algebra/calculus/integral/cas_integrate_rational_resultant.h"
#include "backup/algebra/calculus/integral/cas_integrate_subst.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_poly_divide.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/rational/cas_pfe.h"

namespace {

// Integrates a rational function of x in stages, each returning an antiderivative and writing what
// it could not integrate to *remainder. CasIntegrateRational normalizes f, splits it into partial
// fractions and lowers repeated denominators by Hermite steps. What is left goes to
// CasIntegrateLogParts, where the degree of each denominator selects a logarithm, the quadratic or
// biquadratic formulas, or the resultant method. Trees are owned by hand: a non-const CasNode*
// argument is normally consumed, a const one is borrowed, and RationalCopy supplies a tree
// wherever a value is needed again.
bool RationalHolds(const CasNode* tree, const CasNode* x) { return CasTreeContains(x, tree) != 0; }
CasNode* RationalCopy(const CasNode* tree) { return CasCopyTree(tree); }
CasNode* RationalInt(int v) { return CasNewIntegerFromInt(v); }
bool RationalIsIntZero(const CasNode* t) { return t->opcode == kOpInteger && CasIsZero(t) != 0; }
bool IsZeroValue(const CasNode* t) { return CasIsZero(t) != 0; }

// ln(u), ln(abs(u)) in Real mode; u consumed.
CasNode* LogOf(CasNode* u) {
  if (CasGetComplexMode() == 1) u = CasMakeUnary(kOpAbs, u);
  return CasMakeUnary(kOpLn, u);
}

// -arctanh(w) in Real mode as (ln|w - 1| - ln|w + 1|)/2: the same
// derivative, and real on both sides of |w| = 1, where arctanh is not (a
// definite integral of 1/(x^2 - 2) over [2, 3] would otherwise fail). w
// consumed.
CasNode* MinusArctanhReal(CasNode* w) {
  // w is copied here because the next line consumes the original, so the two statements cannot
  // trade places.
  CasNode* below = LogOf(CasMakeDifference(RationalCopy(w), CasNewOne()));
  CasNode* above = LogOf(CasMakeSum(w, CasNewOne()));
  return CasMakeProduct(CasNewHalf(), CasMakeDifference(below, above));
}

// Degree of a polynomial tree in x (borrowed); -1 when it is not one.
int DegreeIn(const CasNode* tree, const CasNode* x) {
  // The polynomial test comes before the list is built, and the list is tested again below: a
  // result that is not a list, or whose coefficients still hold x, also gives -1. An empty list,
  // the zero polynomial, counts as degree 0.
  if (CasIsPolynomialIn(tree, x) == 0) return -1;
  CasNode* list = CasToCoefficientList(RationalCopy(tree), x);
  int degree = -1;
  if (list->opcode == kOpList && !RationalHolds(list, x)) degree = list->count == 0 ? 0 : CasCoefficientListDegree(list);
  CasFreeTree(list);
  return degree;
}

// Consumes the trees in parts, though the vector itself is const. No parts gives 0, so a caller
// may pass an empty list of remainders.
CasNode* SumOf(const std::vector<CasNode*>& parts) {
  CasNode* total = CasNewZero();
  for (CasNode* part : parts) total = CasMakeSum(total, part);
  return total;
}

// Adds part into *total, both simplified sums.
void AddTo(CasNode** total, CasNode* part) { *total = CasMakeSum(*total, part); }

// A product's factors holding x as one tree (1 for none, the factor for
// one), the others as c. A non-product is all "holding" when it holds x.
void SplitFactors(CasNode* tree, const CasNode* x, CasNode** holding, CasNode** free, int* holdingCount) {
  *holding = CasNewOne();
  *free = CasNewOne();
  *holdingCount = 0;
  // These pointers borrow from tree, which is why each factor is copied and tree is freed only
  // after the loop. For 3*a*(x + 1)^2 the outcome is holding = (x + 1)^2, free = 3*a and a count
  // of 1; for x*(x + 1) the count is 2, which the callers here refuse.
  std::vector<const CasNode*> factors;
  if (tree->opcode == kOpProduct) factors = cas::OperandsOf(tree);
  else factors.push_back(tree);
  for (const CasNode* factor : factors) {
    if (RationalHolds(factor, x)) {
      *holding = *holdingCount == 0 ? (CasFreeTree(*holding), RationalCopy(factor)) : CasMakeProduct(*holding, RationalCopy(factor));
      ++*holdingCount;
    } else {
      *free = CasMakeProduct(*free, RationalCopy(factor));
    }
  }
  CasFreeTree(tree);
}

// The common way out for a shape a step cannot do: consumes all three trees, rebuilds
// N/(c*denominator) as the remainder and returns 0, so that f = d/dx(answer) + remainder still
// holds.
CasNode* Unhandled(CasNode* numerator, CasNode* c, CasNode* denominator, CasNode** remainder) {
  *remainder = CasMakeQuotient(numerator, CasMakeProduct(c, denominator));
  return CasNewZero();
}

// f as N/(c·denominator) with `holding` factors of the denominator in x.
struct RationalParts {
  CasNode* N = nullptr;
  CasNode* denominator = nullptr;
  CasNode* c = nullptr;
  int holding = 0;
};

// Splits f into parts; the answer instead when f is not rational in x or
// its denominator is free of x.
CasNode* SplitRational(CasNode* f, const CasNode* x, CasNode** remainder, RationalParts* parts) {
  // f is consumed on each path: it becomes the remainder here, or CasSplitNumDen takes it apart. A
  // non-null return means the work is finished and *parts was not filled in; null means *parts
  // owns three trees the caller must use up.
  if (CasIsRationalIn(f, x) == 0) {
    *remainder = f;
    return CasNewZero();
  }
  CasNode* N = nullptr;
  CasNode* D = nullptr;
  CasSplitNumDen(f, &N, &D);
  // A denominator free of x leaves a polynomial over a constant. For (x^2 + 1)/3 the numerator is
  // integrated to x^3/3 + x and then divided by 3; a numerator that cannot be integrated is
  // divided by the same constant on its way to the remainder.
  if (!RationalHolds(D, x)) {
    CasNode* rest = nullptr;
    CasNode* answer = CasIntegratePolynomial(N, x, &rest);
    *remainder = RationalIsIntZero(rest) ? rest : CasMakeQuotient(rest, RationalCopy(D));
    return CasMakeQuotient(answer, D);
  }
  parts->N = N;
  SplitFactors(D, x, &parts->denominator, &parts->c, &parts->holding);
  return nullptr;
}

// The Hermite step on one partial fraction.
CasNode* HermiteTerm(CasNode* f, const CasNode* x, CasNode** remainder) {
  RationalParts parts;
  if (CasNode* done = SplitRational(f, x, remainder, &parts)) return done;
  auto& [N, denominator, c, holding] = parts;
  // Only one factor in x can be reduced here, because the loop below works on N/(c*B^m) with a
  // single base B. Partial fractions normally deliver that shape; a denominator such as x*(x + 1)
  // goes to the remainder.
  if (holding != 1 || CasIsPolynomialIn(N, x) == 0) return Unhandled(N, c, denominator, remainder);
  CasNode* B = nullptr;
  CasNode* mNode = nullptr;
  if (denominator->opcode == kOpPower && denominator->count == 2 &&
      CasSecondOperand(denominator)->opcode == kOpInteger) {
    CasSplitBinary(denominator, &B, &mNode);
  } else {
    B = denominator;
    mNode = CasNewOne();
  }
  // The exponent must lie in 1..200. The upper limit lets the counting loop below compare m as a
  // single byte without wrapping, and also bounds the number of reduction steps.
  if (CasCompareIntegerWithByte(mNode, 1) < 0 || CasCompareIntegerWithByte(mNode, 200) > 0 ||
      CasIsPolynomialIn(B, x) == 0) {
    return Unhandled(N, c, CasMakePower(B, mNode), remainder);
  }
  int m = 1;
  while (CasCompareIntegerWithByte(mNode, static_cast<std::uint8_t>(m)) > 0) ++m;
  CasFreeTree(mNode);

  CasNode* s = nullptr;
  CasNode* t = nullptr;
  CasNode* h = nullptr;
  // Sets up s*B + t*B' = h with h free of x, the identity each reduction step uses. A base with m
  // = 1 needs no reduction, so the extended gcd is skipped and s, t and h stay null.
  if (m > 1) {
    CasNode* u = nullptr;
    CasNode* g = CasExtendedGcdTrees(RationalCopy(B), CasDerivative(RationalCopy(B), x), x, &s, &t, &u);
    // A gcd of B and B' that still holds x means a repeated factor inside B, so no constant h
    // exists. The mNode tree is already freed at this point, hence the exponent is rebuilt from m.
    if (RationalHolds(g, x)) {
      // B is not square-free: not a shape this step reduces.
      CasFreeTree(g);
      CasFreeTree(u);
      CasFreeTree(s);
      CasFreeTree(t);
      return Unhandled(N, c, CasMakePower(B, RationalInt(m)), remainder);
    }
    h = CasMakeProduct(u, g);
  }
  CasNode* answer = CasNewZero();
  // Each pass lowers the power by one. With m already decremented, N/(c*B^(m+1)) integrates to
  // -N*t/(m*h*c*B^m) plus the integral of (m*s*N + (N*t)')/(m*h*c*B^m). For 1/(x^2 + 1)^2, s = 1,
  // t = -x/2 and h = 1 give the part x/(2*(x^2 + 1)) and a new N of 1 - 1/2 = 1/2 over x^2 + 1.
  while (m > 1) {
    --m;
    CasNode* mh = CasMakeProduct(RationalInt(m), RationalCopy(h));
    CasNode* part = CasMakeQuotient(CasMakeProduct(CasNewMinusOne(), CasMakeProduct(RationalCopy(N), RationalCopy(t))),
                                    CasMakeProduct(RationalCopy(mh), CasMakeProduct(RationalCopy(c), CasMakePower(RationalCopy(B), RationalInt(m)))));
    AddTo(&answer, part);
    // The old c is already in part, so c may take the factor m*h only now; doing it earlier would
    // count that factor twice in part.
    c = CasSimplify(CasMakeProduct(mh, c));
    // Copies N before the derivative on the next line consumes it.
    CasNode* scaled = CasMakeProduct(RationalInt(m), CasMakeProduct(RationalCopy(s), RationalCopy(N)));
    CasNode* next = CasMakeSum(scaled, CasDerivative(CasMakeProduct(N, RationalCopy(t)), x));
    N = CasExpand(next);
    // Nothing is left to integrate once N vanishes, so the lower powers are skipped. All working
    // trees are released here because this return bypasses the cleanup after the loop.
    if (IsZeroValue(N)) {
      CasFreeTree(N);
      CasFreeTree(c);
      CasFreeTree(B);
      CasFreeTree(s);
      CasFreeTree(t);
      CasFreeTree(h);
      *remainder = CasNewZero();
      return answer;
    }
  }
  CasFreeTree(s);
  CasFreeTree(t);
  CasFreeTree(h);
  // m = 1: N = Q*B + Rm over h2.
  CasNode* Rm = nullptr;
  CasNode* h2 = nullptr;
  // Pseudo-division avoids fractions by scaling N: h2*N = Q*B + Rm. That scale has to go into c,
  // or both parts would come out h2 times too large. For N = x^2 and B = 2x + 1 with h2 = 4, Q =
  // 2x - 1 and Rm = 1.
  CasNode* Q = CasPseudoDivideTrees(N, RationalCopy(B), RationalCopy(x), &Rm, &h2);
  c = CasMakeProduct(h2, c);
  CasNode* polyRest = nullptr;
  AddTo(&answer, CasIntegratePolynomial(CasMakeQuotient(Q, RationalCopy(c)), x, &polyRest));
  // The proper fraction Rm/(B*c) is not integrated here; it goes back as the remainder for the
  // logarithm stage. When Rm is zero, B and c have no further use and are freed instead.
  CasNode* rest = IsZeroValue(Rm) ? (CasFreeTree(Rm), CasFreeTree(B), CasFreeTree(c), CasNewZero())
                                  : CasMakeQuotient(Rm, CasMakeProduct(B, c));
  if (!RationalIsIntZero(polyRest)) rest = CasMakeSum(rest, polyRest);
  else CasFreeTree(polyRest);
  *remainder = rest;
  return answer;
}

// Partial fractions, then the Hermite step term by term.
CasNode* PartialFractionStep(CasNode* f, const CasNode* x, CasNode** remainder) {
  if (!RationalHolds(f, x)) {
    *remainder = CasNewZero();
    return CasMakeProduct(f, RationalCopy(x));
  }
  if (CasIsRationalIn(f, x) == 0) {
    *remainder = f;
    return CasNewZero();
  }
  f = CasPartialFractions(f, x);
  // Decimal coefficients are evaluated again after the split, and this comes before the test for a
  // sum because evaluation may change the shape of the tree.
  if (CasTreeHasOpcode(f, kOpReal) != 0) f = CasEvaluate(f);
  if (f->opcode != kOpSum) return HermiteTerm(f, x, remainder);
  std::vector<CasNode*> answers;
  std::vector<CasNode*> rests;
  // Hermite terms are independent, so one that cannot be reduced only adds to the remainder and
  // does not spoil the others. The terms belong to f, so each is copied and f is freed after the
  // loop.
  for (const CasNode* term : cas::OperandsOf(f)) {
    CasNode* rest = nullptr;
    answers.push_back(HermiteTerm(RationalCopy(term), x, &rest));
    rests.push_back(rest);
  }
  CasFreeTree(f);
  *remainder = SumOf(rests);
  return SumOf(answers);
}

// The biquadratic shape: x^4 first, then only x^2 and x^0 terms.
bool IsBiquadraticList(const CasNode* list) {
  // List entries are pairs of exponent and coefficient. A count of one passes too, which is a*x^4
  // alone; CasIntegrateOverBiquadratic turns that case away itself.
  if (list->opcode != kOpList || list->count < 1 || list->count > 3) return false;
  if (CasCoefficientListDegree(list) != 4) return false;
  for (const CasNode* term : cas::OperandsOf(list)) {
    const CasNode* e = term->u.links.first;
    if (CasIsSmallInt(e, 4) == 0 && CasIsSmallInt(e, 2) == 0 && CasIsSmallInt(e, 0) == 0) return false;
  }
  return true;
}

// A real constant below 0: numbers, and constant forms such as 2 - 3^(1/2)
// by their approximate value.
bool IsNegativeReal(const CasNode* t) { return CasIsNegativeConstant(t) != 0; }

// |value| of an approximated number; infinity for anything else.
double NumericMagnitude(const CasNode* t) {
  // A value that did not reduce to a number, such as one still holding a name, gets infinity and
  // so fails the tolerance test in LogsOverGcds. An exact integer zero counts as 0, and a complex
  // value is measured by its modulus.
  if (t->opcode == kOpReal) return std::fabs(BcdToDouble(t->u.real));
  if (t->opcode == kOpInteger && CasIsZero(t) != 0) return 0.0;
  if (t->opcode == kOpComplex) return std::hypot(NumericMagnitude(t->u.links.first), NumericMagnitude(CasSecondOperand(t)));
  return HUGE_VAL;
}

// a - lc(a)/lc(b)*x^s*b without division: lc(b)*a - lc(a)*x^s*b, every
// coefficient expanded so that forms with roots cancel; the top term is
// dropped outright. Lists of general form, both borrowed.
CasNode* PseudoReduceOnce(const CasNode* a, const CasNode* b) {
  // Needs deg a >= deg b and a non-empty b. For a = x^2 - 1 and b = 2x + 1, lb = 2 and la = 1:
  // degree 1 gives 0 - 1 = -1 and degree 0 gives -2 - 0 = -2, so the result is -x - 2.
  const int da = CasCoefficientListDegree(a);
  const int db = CasCoefficientListDegree(b);
  CasNode* la = CasLeadingCoefficient(a);
  CasNode* lb = CasLeadingCoefficient(b);
  CasNode* out = CasNewNode(kOpList, 0);
  // Starting at da - 1 makes the degree fall on each call even if the top terms would not cancel
  // symbolically, which is what ends the reduction loop in GcdUpToConstant. Exponents run
  // downward, so the new list keeps its highest term first.
  for (int e = da - 1; e >= 0; --e) {
    CasNode* fromA = CasMakeProduct(RationalCopy(lb), CasCoefficientOfDegree(a, static_cast<std::int16_t>(e)));
    CasNode* fromB = e - (da - db) >= 0
                         ? CasMakeProduct(RationalCopy(la), CasCoefficientOfDegree(b, static_cast<std::int16_t>(e - (da - db))))
                         : CasNewZero();
    CasNode* value = CasExpand(CasMakeDifference(fromA, fromB));
    // Zero coefficients are left out, so a polynomial that vanishes becomes an empty list.
    // GcdUpToConstant relies on that to see that a division came out even.
    if (IsZeroValue(value)) {
      CasFreeTree(value);
      continue;
    }
    CasAppendOperand(out, CasNewBinary(kOpList, RationalInt(e), value));
  }
  CasFreeTree(la);
  CasFreeTree(lb);
  return out;
}

// gcd(a, b) of two polynomials in x up to a constant factor, by pseudo-
// remainders on coefficient lists; null when a list cannot be built.
CasNode* GcdUpToConstant(const CasNode* a, const CasNode* b, const CasNode* x) {
  CasNode* la = CasToCoefficientList(RationalCopy(a), x);
  CasNode* lb = CasToCoefficientList(RationalCopy(b), x);
  if (la->opcode != kOpList || lb->opcode != kOpList || RationalHolds(la, x) || RationalHolds(lb, x)) {
    CasFreeTree(la);
    CasFreeTree(lb);
    return nullptr;
  }
  // Euclid's algorithm: la is reduced below the degree of lb, then the two trade places. If la
  // starts with the lower degree, the first round merely swaps them. For x^2 - 1 and x - 1, two
  // reductions give x - 1 and then the empty list, and after the swap la is the gcd x - 1.
  for (int steps = 0; lb->count != 0 && steps < 64; ++steps) {
    while (la->count != 0 && CasCoefficientListDegree(la) >= CasCoefficientListDegree(lb)) {
      CasNode* next = PseudoReduceOnce(la, lb);
      CasFreeTree(la);
      la = next;
    }
    CasNode* swap = la;
    la = lb;
    lb = swap;
  }
  CasFreeTree(lb);
  // The constant factor picked up by the pseudo-remainders is left in. Inside a logarithm it only
  // adds a constant to the antiderivative.
  return CasFromCoefficientList(la, RationalCopy(x));
}

// The logarithmic part as the sum over the distinct roots r of
// r*ln(gcd(N - r*D', D)): each root's own factor of D. Null unless every
// gcd is a proper factor and the derivative of the sum is N/D (checked at
// two points), so that nothing but a complete answer comes out.
CasNode* LogsOverGcds(const CasNode* N, const CasNode* D, const CasNode* Dp, const CasNode* roots, const CasNode* x) {
  // Holds borrowed pointers into roots, so roots must outlive this function's use of them. Zero
  // roots add no term, and a repeated root would add its logarithm twice.
  std::vector<const CasNode*> distinct;
  for (const CasNode* root : cas::OperandsOf(roots)) {
    if (IsZeroValue(root)) continue;
    bool seen = false;
    for (const CasNode* other : distinct) seen = seen || CasTreesEqual(other, root) != 0;
    if (!seen) distinct.push_back(root);
  }
  if (distinct.size() < 2) return nullptr;
  const int n = DegreeIn(D, x);
  CasNode* sum = CasNewZero();
  for (const CasNode* r : distinct) {
    // Where N = r*D' at a zero of D, that zero belongs to the root r. For N = 1 and D = x^2 - 1
    // the roots are 1/2 and -1/2: N - D'/2 = 1 - x shares the factor x - 1 with D, and N + D'/2 =
    // 1 + x shares x + 1, giving (ln|x - 1| - ln|x + 1|)/2 in Real mode.
    CasNode* shifted = CasExpand(CasMakeDifference(RationalCopy(N), CasMakeProduct(RationalCopy(r), RationalCopy(Dp))));
    CasNode* g = GcdUpToConstant(D, shifted, x);
    CasFreeTree(shifted);
    const int dg = g == nullptr ? -1 : DegreeIn(g, x);
    // A gcd of degree 0 has no logarithm to offer, and one of full degree n does not separate the
    // roots. A gcd that could not be built arrives as -1 and fails the same test.
    if (dg < 1 || dg >= n) {
      CasFreeTree(g);
      CasFreeTree(sum);
      return nullptr;
    }
    sum = CasMakeSum(sum, CasMakeProduct(RationalCopy(r), LogOf(g)));
  }
  // Derivative of the candidate minus the integrand: zero for a complete answer. A missing root or
  // a gcd cut short by the step limit shows up here.
  CasNode* gap = CasMakeDifference(CasDerivative(RationalCopy(sum), x), CasMakeQuotient(RationalCopy(N), RationalCopy(D)));
  bool agrees = true;
  // Checks the gap at x = 7/11 and x = -5/11; both values must be below 1e-9 in magnitude.
  // Coefficients with names that do not cancel leave no number, so such a sum is rejected and the
  // caller falls back to peeling off one root at a time.
  for (const std::int16_t numerator : {7, -5}) {
    CasNode* point = CasNewFraction(numerator, 11);
    CasNode* at = CasApproximate(CasSubstituteFreeAndEval(RationalCopy(gap), x, point));
    CasFreeTree(point);
    agrees = agrees && NumericMagnitude(at) < 1e-9;
    CasFreeTree(at);
  }
  CasFreeTree(gap);
  if (!agrees) {
    CasFreeTree(sum);
    return nullptr;
  }
  return sum;
}

// The resultant construction on N/(c*D), deg D >= 3, N holding x.
CasNode* ResultantLogPart(CasNode* N, CasNode* c, CasNode* D, const CasNode* x, CasNode** remainder, int depth) {
  CasNode* t = CasNewIntegrateTempName();
  CasNode* Dp = CasDerivative(RationalCopy(D), x);
  // The resultant in x of N - t*D' and D is a polynomial in t whose roots are the coefficients of
  // the logarithms.
  CasNode* P = CasResultantOfQuotients(CasMakeDifference(RationalCopy(N), CasMakeProduct(RationalCopy(t), RationalCopy(Dp))), RationalCopy(D), x);
  CasNode* roots = CasRootsOfFactors(P, t);
  const CasNode* r1 = nullptr;
  if (roots->opcode == kOpList) {
    // A zero root adds nothing and would leave N unchanged.
    for (const CasNode* root : cas::OperandsOf(roots)) {
      if (!IsZeroValue(root)) {
        r1 = root;
        break;
      }
    }
  }
  // Without a usable root, or beyond nine nested levels (depth 0 to 8), the current N/(c*D)
  // becomes the remainder. Logarithms already split off by outer levels remain valid, since each
  // level passes down only what it left over.
  if (r1 == nullptr || depth > 8) {
    CasFreeTree(roots);
    CasFreeTree(Dp);
    return Unhandled(N, c, D, remainder);
  }
  // The complete sum over gcds is tried only at the outermost level. It borrows its arguments, so
  // on failure N, D, Dp and roots are all still intact for the step below.
  if (depth == 0) {
    if (CasNode* logs = LogsOverGcds(N, D, Dp, roots, x)) {
      CasFreeTree(roots);
      CasFreeTree(Dp);
      CasFreeTree(N);
      CasFreeTree(D);
      *remainder = CasNewZero();
      return CasMakeQuotient(logs, c);
    }
  }
  // The derivative of r1*ln(D) is r1*D'/D, so this term accounts for r1*D' of the numerator. For D
  // = x^3 + x + 1 and N = 6x^2 + 2, r1 = 2 gives 2*ln(D) with N2 = 0. r1 points into roots, which
  // is therefore freed only after N2 is built.
  CasNode* answer = CasMakeQuotient(CasMakeProduct(RationalCopy(r1), LogOf(RationalCopy(D))), RationalCopy(c));
  // N = r1*D' + N2: what r1*ln(D) leaves, whether or not every root was found.
  CasNode* N2 = CasExpand(CasMakeDifference(N, CasMakeProduct(RationalCopy(r1), Dp)));
  CasFreeTree(roots);
  if (IsZeroValue(N2)) {
    CasFreeTree(N2);
    CasFreeTree(c);
    CasFreeTree(D);
    *remainder = CasNewZero();
    return answer;
  }
  return CasMakeSum(answer, ResultantLogPart(N2, c, D, x, remainder, depth + 1));
}

}  // namespace

// All or nothing: if even one term cannot be integrated by the power rule, the partial answer is
// thrown away and the whole f becomes the remainder. That is why the expansion works on a copy, so
// f goes back in its original form.
CasNode* CasIntegratePolynomial(CasNode* f, const CasNode* x, CasNode** remainder) {
  CasNode* others = nullptr;
  CasNode* answer = CasIntegratePowerTerms(CasExpand(RationalCopy(f)), RationalCopy(x), &others);
  const bool complete = others->opcode == kOpList && others->count == 0;
  CasFreeTree(others);
  if (!complete) {
    CasFreeTree(answer);
    *remainder = f;
    return CasNewZero();
  }
  CasFreeTree(f);
  *remainder = CasNewZero();
  return answer;
}

// Consumes both f and x on each path. In the branch where f is free of x, the product f*x takes
// ownership of x, so only the other paths free it.
CasNode* CasIntegrateRational(CasNode* f, CasNode* x, CasNode** remainder) {
  if (f == nullptr) {
    CasFreeTree(x);
    *remainder = CasNewZero();
    return CasNewZero();
  }
  if (!RationalHolds(f, x)) {
    *remainder = CasNewZero();
    return CasMakeProduct(f, x);
  }
  if (CasIsRationalIn(f, x) == 0) {
    // Nothing here is rational as a whole; the next rules see it unchanged.
    *remainder = f;
    CasFreeTree(x);
    return CasNewZero();
  }
  // f is brought to normal form before the partial fraction split. The Hermite stage then leaves
  // R1, and the logarithm stage writes the final remainder, so R1 must be handed on or returned,
  // never dropped.
  f = CasNormalForm(f);
  CasNode* R1 = nullptr;
  CasNode* answer = PartialFractionStep(f, x, &R1);
  if (CasIsRationalIn(R1, x) != 0) {
    answer = CasMakeSum(answer, CasIntegrateLogParts(R1, x, remainder));
  } else {
    *remainder = R1;
  }
  CasFreeTree(x);
  return answer;
}

// Consumes f and borrows x. A zero f, which is what a fully successful Hermite stage passes in,
// takes the first branch and adds 0*x to the answer.
CasNode* CasIntegrateLogParts(CasNode* f, const CasNode* x, CasNode** remainder) {
  if (!RationalHolds(f, x)) {
    *remainder = CasNewZero();
    return CasMakeProduct(f, RationalCopy(x));
  }
  if (f->opcode != kOpSum) return CasIntegrateLogPart(f, x, remainder);
  std::vector<CasNode*> answers;
  std::vector<CasNode*> rests;
  for (const CasNode* term : cas::OperandsOf(f)) {
    CasNode* rest = nullptr;
    answers.push_back(CasIntegrateLogPart(RationalCopy(term), x, &rest));
    // Zero remainders are dropped here, so if each term succeeds the vector stays empty and SumOf
    // makes the remainder 0.
    if (RationalIsIntZero(rest)) CasFreeTree(rest);
    else rests.push_back(rest);
  }
  CasFreeTree(f);
  *remainder = SumOf(rests);
  return SumOf(answers);
}

CasNode* CasIntegrateLogPart(CasNode* f, const CasNode* x, CasNode** remainder) {
  RationalParts parts;
  if (CasNode* done = SplitRational(f, x, remainder, &parts)) return done;
  auto& [N, denominator, c, holding] = parts;
  const int n = DegreeIn(denominator, x);
  const int nN = DegreeIn(N, x);
  // The formulas below need a proper fraction over one unrepeated factor. A power left in the
  // denominator, a numerator that is not polynomial in x, or a numerator degree not below n goes
  // to the remainder unchanged.
  if (holding != 1 || denominator->opcode == kOpPower || n < 1 || nN < 0 || nN >= n) {
    return Unhandled(N, c, denominator, remainder);
  }
  if (n == 1) {
    if (RationalHolds(N, x)) return Unhandled(N, c, denominator, remainder);
    CasNode* list = CasToCoefficientList(RationalCopy(denominator), x);
    // For N/(c*(a*x + b)) the answer is N/(c*a) times the logarithm of the denominator: 3/(2*(5x +
    // 1)) gives (3/10)*ln|5x + 1| in Real mode.
    CasNode* a = CasCoefficientOfDegree(list, 1);
    CasFreeTree(list);
    CasNode* factor = CasToCommonDenominator(CasMakeQuotient(N, CasMakeProduct(c, a)));
    *remainder = CasNewZero();
    return CasMakeProduct(factor, LogOf(denominator));
  }
  if (n == 2) {
    *remainder = CasNewZero();
    // The callee consumes N and c but only borrows denominator, so that is freed here. The
    // biquadratic call below follows the same pattern and borrows the coefficient list as well.
    CasNode* answer = CasIntegrateOverQuadratic(N, c, denominator, x);
    CasFreeTree(denominator);
    return answer;
  }
  if (n == 4) {
    CasNode* list = CasToCoefficientList(RationalCopy(denominator), x);
    if (IsBiquadraticList(list)) {
      CasNode* answer = CasIntegrateOverBiquadratic(N, list, c, denominator, x, remainder);
      CasFreeTree(list);
      CasFreeTree(denominator);
      return answer;
    }
    CasFreeTree(list);
  }
  // From here on the denominator has degree 3 or more and is not biquadratic. A numerator free of
  // x, as in 1/(x^3 + x + 1), is left to the remainder; the rest go to the resultant method.
  if (!RationalHolds(N, x)) return Unhandled(N, c, denominator, remainder);
  return ResultantLogPart(N, c, denominator, x, remainder, 0);
}

// Integrates (p*x + q)/(c*(a*x^2 + b*x + c0)); numerator and c are consumed, denominator and x are
// borrowed. There is no remainder here: input that does not fit raises an error, so callers must
// check the degrees first.
CasNode* CasIntegrateOverQuadratic(CasNode* numerator, CasNode* c, const CasNode* denominator, const CasNode* x) {
  CasNode* dList = CasToCoefficientList(RationalCopy(denominator), x);
  CasNode* nList = CasToCoefficientList(RationalCopy(numerator), x);
  if (dList->opcode != kOpList || nList->opcode != kOpList || CasCoefficientListDegree(dList) != 2 ||
      CasCoefficientListDegree(nList) > 1 || RationalHolds(nList, x) || RationalHolds(dList, x)) {
    CasRaiseError(kCasErrInternal);
  }
  CasNode* a = CasCoefficientOfDegree(dList, 2);
  CasNode* b = CasCoefficientOfDegree(dList, 1);
  CasNode* c0 = CasCoefficientOfDegree(dList, 0);
  CasNode* p = CasCoefficientOfDegree(nList, 1);
  CasNode* q = CasCoefficientOfDegree(nList, 0);
  CasFreeTree(dList);
  CasFreeTree(nList);
  CasFreeTree(numerator);
  CasNode* answer = nullptr;
  // Splits off the multiple of D' as a logarithm and leaves a constant numerator. For (2x +
  // 3)/(x^2 + 2x + 5) that is ln(D) with rest = 2*3 - 2*2 = 2 over the new c of 2, in other words
  // 1/D.
  if (!IsZeroValue(p)) {
    // p*x + q = (p/(2a))*D' + (2aq - pb)/(2a).
    answer = CasMakeQuotient(CasMakeProduct(RationalCopy(p), LogOf(RationalCopy(denominator))),
                             CasMakeProduct(RationalInt(2), CasMakeProduct(RationalCopy(a), RationalCopy(c))));
    CasNode* rest = CasExpand(CasMakeDifference(CasMakeProduct(RationalInt(2), CasMakeProduct(RationalCopy(a), RationalCopy(q))),
                                                CasMakeProduct(RationalCopy(p), RationalCopy(b))));
    if (!IsZeroValue(rest)) {
      // The factor 2a joins c because rest was scaled by it. rest has no x term, so the nested
      // call takes the other branch and the recursion goes one level deep.
      answer = CasMakeSum(answer, CasIntegrateOverQuadratic(rest, CasMakeProduct(RationalInt(2), CasMakeProduct(RationalCopy(a), RationalCopy(c))),
                                                           denominator, x));
    } else {
      CasFreeTree(rest);
    }
  } else {
    // delta = 4*a*c0 - b^2, the discriminant with its sign reversed: positive means no real roots
    // and an arctangent. For 1/(x^2 + 2x + 5) delta = 20 - 4 = 16, w = (2 + 2x)/4 and the answer
    // is arctan((x + 1)/2)/2.
    CasNode* delta = CasExpand(CasMakeDifference(CasMakeProduct(RationalInt(4), CasMakeProduct(RationalCopy(c0), RationalCopy(a))),
                                                 CasMakePower(RationalCopy(b), RationalInt(2))));
    if (IsZeroValue(delta)) {
      CasFreeTree(delta);
      // D = a*(x + b/(2a))^2.
      CasNode* shifted = CasMakeSum(RationalCopy(x), CasMakeQuotient(RationalCopy(b), CasMakeProduct(RationalInt(2), RationalCopy(a))));
      // Integrates the perfect square: 1/(4x^2 + 4x + 1) has a = 4 and shifted = x + 1/2, giving
      // -1/(4*(x + 1/2)).
      answer = CasMakeQuotient(CasMakeProduct(CasNewMinusOne(), RationalCopy(q)),
                               CasMakeProduct(RationalCopy(c), CasMakeProduct(RationalCopy(a), shifted)));
    } else {
      delta = CasToCommonDenominator(delta);
      bool negated = false;
      // In Real mode a negative delta would put an imaginary square root into w. Its absolute
      // value is used instead, and negated records that the arctangent must become
      // MinusArctanhReal. For 1/(x^2 - 2), delta goes from -8 to 8 and w = 2x/8^(1/2).
      if (CasGetComplexMode() == 1 && IsNegativeReal(delta)) {
        delta = CasMakeProduct(CasNewMinusOne(), delta);
        negated = true;
      }
      CasNode* w = CasMakeProduct(CasMakeSum(RationalCopy(b), CasMakeProduct(RationalInt(2), CasMakeProduct(RationalCopy(a), RationalCopy(x)))),
                                  CasMakePower(RationalCopy(delta), CasNewMinusHalf()));
      CasNode* form = nullptr;
      // Only the first factor of the product is looked at, so an imaginary constant is recognized
      // only in that position.
      const CasNode* lead = w->opcode == kOpProduct ? w->u.links.first : w;
      if (lead->opcode == kOpComplex && CasIsZero(lead->u.links.first) != 0) {
        // arctan(i*k*y) = i*arctanh(k*y).
        CasNode* im = RationalCopy(CasSecondOperand(lead));
        // The sign of the imaginary factor is moved outside, since arctan(-i*k*y) =
        // -i*arctanh(k*y). For 1/(x^2 - 1) outside Real mode, delta = -4 and delta^(-1/2) = -i/2
        // give w = -i*x, so form = -i*arctanh(x) and the answer is 2*(-i)*(-i/2)*arctanh(x) =
        // -arctanh(x).
        const bool negative = CasIsNegativeConstant(im) != 0;
        CasNode* magnitude = negative ? CasMakeProduct(CasNewMinusOne(), im) : im;
        CasNode* rest = w->opcode == kOpProduct ? CasDropFirstOperand(w) : (CasFreeTree(w), CasNewOne());
        if (rest->opcode == kOpProduct) rest = CasEvaluate(rest);
        CasNode* inner = CasToCommonDenominator(CasMakeProduct(magnitude, rest));
        form = CasMakeProduct(negative ? CasNewMinusImagUnit() : CasNewImagUnit(), CasMakeUnary(kOpAtanh, inner));
      } else if (negated) {
        form = MinusArctanhReal(w);
      } else {
        form = CasMakeUnary(kOpAtan, w);
      }
      answer = CasMakeQuotient(
          CasMakeProduct(CasMakeProduct(RationalInt(2), RationalCopy(q)), CasMakeProduct(form, CasMakePower(delta, CasNewMinusHalf()))),
          RationalCopy(c));
    }
  }
  CasFreeTree(a);
  CasFreeTree(b);
  CasFreeTree(c0);
  CasFreeTree(p);
  CasFreeTree(q);
  CasFreeTree(c);
  return answer;
}

namespace {

// ∫ 1/(x^2 - l): -l^(-1/2)*arctanh(x*l^(-1/2)); in Real mode with l < 0,
// (-l)^(-1/2)*arctan(x*(-l)^(-1/2)), otherwise the arctanh as logarithms.
CasNode* OverShiftedSquare(const CasNode* l, const CasNode* x) {
  // l must not be zero, as its power -1/2 is taken. If l has a sign that cannot be decided, Real
  // mode uses the logarithm form below.
  if (CasGetComplexMode() == 1 && IsNegativeReal(l)) {
    CasNode* k = CasMakePower(CasMakeProduct(CasNewMinusOne(), RationalCopy(l)), CasNewMinusHalf());
    CasNode* outer = RationalCopy(k);
    return CasMakeProduct(outer, CasMakeUnary(kOpAtan, CasMakeProduct(RationalCopy(x), k)));
  }
  CasNode* k = CasMakePower(RationalCopy(l), CasNewMinusHalf());
  CasNode* outer = RationalCopy(k);
  CasNode* w = CasMakeProduct(RationalCopy(x), k);
  if (CasGetComplexMode() == 1) return CasMakeProduct(outer, MinusArctanhReal(w));
  return CasMakeProduct(CasMakeProduct(CasNewMinusOne(), outer), CasMakeUnary(kOpAtanh, w));
}

// ∫ x^j/(x^2 - l)^2 for j = 0..3, l not 0.
CasNode* OverShiftedSquareSquared(int j, const CasNode* l, const CasNode* x) {
  // Each case of the switch uses up u exactly once and copies it for any earlier use, so a new
  // case has to do the same.
  CasNode* u = CasMakeDifference(CasMakePower(RationalCopy(x), RationalInt(2)), RationalCopy(l));
  switch (j) {
    case 3:  // x/(u) + l*x/u^2
    {
      // Since x^3 = x*u + l*x, the integrand is x/u + l*x/u^2, which integrates to ln|u|/2 -
      // l/(2u) in Real mode.
      CasNode* log = CasMakeProduct(CasNewHalf(), LogOf(RationalCopy(u)));
      return CasMakeDifference(log, CasMakeQuotient(RationalCopy(l), CasMakeProduct(RationalInt(2), u)));
    }
    case 1:
      return CasMakeQuotient(CasNewMinusOne(), CasMakeProduct(RationalInt(2), u));
    case 2:
      // Follows from (x/u)' = 1/u - 2*x^2/u^2, solved for the x^2/u^2 term.
      return CasMakeDifference(CasMakeProduct(CasNewHalf(), OverShiftedSquare(l, x)),
                               CasMakeQuotient(RationalCopy(x), CasMakeProduct(RationalInt(2), u)));
    default:
      // The derivative of x/u plus 1/u equals 2*(u - x^2)/u^2 = -2*l/u^2, hence the division by
      // -2*l. This is where l = 0 would fail.
      return CasMakeQuotient(CasMakeSum(CasMakeQuotient(RationalCopy(x), u), OverShiftedSquare(l, x)),
                             CasMakeProduct(RationalInt(-2), RationalCopy(l)));
  }
}

// ∫ (k2*x^2 + k0)/D for D = a*x^4 + b*x^2 + e without real roots in x^2:
// D = a*(x^2 - k*x + r)*(x^2 + k*x + r) with r = (e/a)^(1/2) and
// k = (2r - b/a)^(1/2), both real, and the fraction splits into
// (αx + β)/(x^2 - kx + r) + (-αx + β)/(x^2 + kx + r). Real forms directly,
// without the jumps that complex intermediate values bring back.
CasNode* EvenTermsOverRealQuadratics(CasNode* k2, CasNode* k0, const CasNode* a, const CasNode* b, const CasNode* e,
                                     const CasNode* x) {
  // A negative b^2 - 4*a*e makes e/a positive and |b/a| smaller than 2r, so both square roots are
  // real and k is not zero. The caller must have established that sign.
  CasNode* r = CasMakePower(CasMakeQuotient(RationalCopy(e), RationalCopy(a)), CasNewHalf());
  CasNode* k = CasMakePower(CasMakeDifference(CasMakeProduct(RationalInt(2), RationalCopy(r)), CasMakeQuotient(RationalCopy(b), RationalCopy(a))),
                            CasNewHalf());
  // Comparing coefficients gives 2*beta*r = k0 and 2*(alpha*k + beta) = k2. For 1/(x^4 + 1): r =
  // 1, k = 2^(1/2), beta = 1/2 and alpha = -1/(2*2^(1/2)).
  CasNode* beta = CasMakeQuotient(k0, CasMakeProduct(RationalInt(2), RationalCopy(r)));
  CasNode* alpha = CasMakeQuotient(CasMakeDifference(CasMakeProduct(CasNewHalf(), k2), RationalCopy(beta)), RationalCopy(k));
  CasNode* square = CasMakeSum(CasMakePower(RationalCopy(x), RationalInt(2)), r);
  CasNode* kx = CasMakeProduct(k, RationalCopy(x));
  CasNode* q1 = CasMakeDifference(RationalCopy(square), RationalCopy(kx));
  CasNode* q2 = CasMakeSum(square, kx);
  CasNode* n1 = CasMakeSum(CasMakeProduct(RationalCopy(alpha), RationalCopy(x)), RationalCopy(beta));
  CasNode* n2 = CasMakeSum(CasMakeProduct(CasMakeProduct(CasNewMinusOne(), alpha), RationalCopy(x)), beta);
  CasNode* first = CasIntegrateOverQuadratic(n1, CasNewOne(), q1, x);
  CasNode* second = CasIntegrateOverQuadratic(n2, CasNewOne(), q2, x);
  CasFreeTree(q1);
  CasFreeTree(q2);
  return CasMakeQuotient(CasMakeSum(first, second), RationalCopy(a));
}

// ∫ (k2*x^2 + k0)/D for D = a*x^4 + b*x^2 + e with real roots in x^2
// (Δ > 0): D = a*(x^2 + α)*(x^2 + β), α = (b - q)/(2a), β = (b + q)/(2a),
// q = Δ^(1/2), and k2*x^2 + k0 = A*(x^2 + β) + B*(x^2 + α). Each part is a
// quadratic integral in real form (arctan or arctanh by the sign).
CasNode* EvenTermsOverRealSquares(CasNode* k2, CasNode* k0, const CasNode* a, const CasNode* b, const CasNode* delta,
                                  const CasNode* x) {
  // delta here is b^2 - 4*a*e and must be positive: q is divided by below. For 1/(x^4 + 3x^2 + 2),
  // delta = 1 gives alpha = 1, beta = 2, A = 1 and B = -1, so the result is arctan(x) -
  // arctan(x/2^(1/2))/2^(1/2).
  CasNode* q = CasMakePower(RationalCopy(delta), CasNewHalf());
  CasNode* twoA = CasMakeProduct(RationalInt(2), RationalCopy(a));
  CasNode* alpha = CasExpand(CasMakeQuotient(CasMakeDifference(RationalCopy(b), RationalCopy(q)), RationalCopy(twoA)));
  CasNode* beta = CasExpand(CasMakeQuotient(CasMakeSum(RationalCopy(b), RationalCopy(q)), twoA));
  // β - α = q/a.
  CasNode* A = CasExpand(CasMakeQuotient(CasMakeProduct(RationalCopy(a), CasMakeDifference(k0, CasMakeProduct(RationalCopy(k2), RationalCopy(alpha)))),
                                         q));
  // A + B has to equal k2, so B follows from A. A belongs over x^2 + alpha and B over x^2 + beta;
  // exchanging the pairs would give a wrong integral.
  CasNode* B = CasExpand(CasMakeDifference(k2, RationalCopy(A)));
  CasNode* q1 = CasMakeSum(CasMakePower(RationalCopy(x), RationalInt(2)), alpha);
  CasNode* q2 = CasMakeSum(CasMakePower(RationalCopy(x), RationalInt(2)), beta);
  CasNode* first = CasIntegrateOverQuadratic(A, CasNewOne(), q1, x);
  CasNode* second = CasIntegrateOverQuadratic(B, CasNewOne(), q2, x);
  CasFreeTree(q1);
  CasFreeTree(q2);
  return CasMakeQuotient(CasMakeSum(first, second), RationalCopy(a));
}

}  // namespace

// Integrates a numerator of degree up to 3 over c*(a*x^4 + b*x^2 + e). It consumes numerator and c
// and borrows list, denominator and x. Odd and even powers are handled separately, and the
// remainder is zero except for the shapes refused at the start.
CasNode* CasIntegrateOverBiquadratic(CasNode* numerator, const CasNode* list, CasNode* c, const CasNode* denominator,
                                     const CasNode* x, CasNode** remainder) {
  CasNode* a = CasCoefficientOfDegree(list, 4);
  CasNode* b = CasCoefficientOfDegree(list, 2);
  CasNode* e = CasCoefficientOfDegree(list, 0);
  CasNode* nList = CasToCoefficientList(RationalCopy(numerator), x);
  // A list with one entry is a*x^4 alone. Its delta would be zero with l = 0, which the
  // repeated-square formulas cannot divide by.
  if (list->count == 1 || nList->opcode != kOpList || RationalHolds(nList, x) || CasCoefficientListDegree(nList) > 3) {
    CasFreeTree(a);
    CasFreeTree(b);
    CasFreeTree(e);
    CasFreeTree(nList);
    return Unhandled(numerator, c, RationalCopy(denominator), remainder);
  }
  CasFreeTree(numerator);
  // delta is b^2 - 4*a*e, the opposite sign from the delta in CasIntegrateOverQuadratic: negative
  // here means no real roots in x^2.
  CasNode* delta = CasToCommonDenominator(CasExpand(CasMakeDifference(
      CasMakePower(RationalCopy(b), RationalInt(2)), CasMakeProduct(RationalInt(4), CasMakeProduct(RationalCopy(a), RationalCopy(e))))));
  CasNode* total = CasNewZero();
  const bool real = CasGetComplexMode() == 1;
  if (IsZeroValue(delta)) {
    // With delta zero, D = a*(x^2 - l)^2 and l = -b/(2a); x^4 + 2x^2 + 1 has l = -1. Each power of
    // the numerator is integrated separately, and the factor a joins c in the final division.
    CasNode* l = CasMakeQuotient(CasMakeProduct(CasNewMinusOne(), RationalCopy(b)), CasMakeProduct(RationalInt(2), RationalCopy(a)));
    for (int j = 0; j <= 3; ++j) {
      CasNode* k = CasCoefficientOfDegree(nList, static_cast<std::int16_t>(j));
      if (IsZeroValue(k)) {
        CasFreeTree(k);
        continue;
      }
      AddTo(&total, CasMakeProduct(k, OverShiftedSquareSquared(j, l, x)));
    }
    CasFreeTree(l);
    total = CasMakeQuotient(total, CasMakeProduct(RationalCopy(c), RationalCopy(a)));
  } else {
    CasNode* F = LogOf(RationalCopy(denominator));
    // The odd terms: u = x^2 turns them into integrals over a quadratic in u.
    const bool arctanForm = !real || IsNegativeReal(delta);
    // r is the quantity under the square root, with its sign chosen to suit the form: -delta for
    // the arctangent, delta for the logarithms. In Real mode a delta of undecided sign takes the
    // logarithm form.
    CasNode* r = arctanForm ? CasMakeProduct(CasNewMinusOne(), RationalCopy(delta)) : RationalCopy(delta);
    // Builds a new tree on each call, because both the x^3 and the x term may need one. It reads r
    // by reference, so r must not be freed before the last call.
    auto T = [&]() {
      CasNode* w = CasMakeProduct(
          CasMakeSum(RationalCopy(b), CasMakeProduct(RationalInt(2), CasMakeProduct(RationalCopy(a), CasMakePower(RationalCopy(x), RationalInt(2))))),
          CasMakePower(RationalCopy(r), CasNewMinusHalf()));
      return arctanForm ? CasMakeUnary(kOpAtan, w) : MinusArctanhReal(w);
    };
    CasNode* k3 = CasCoefficientOfDegree(nList, 3);
    if (!IsZeroValue(k3)) {
      // The x^3 term gives (ln(D)/2 - b*T*r^(-1/2))/(2a). With b = 0 the second part disappears
      // and T is not built at all.
      CasNode* U = IsZeroValue(b) ? CasNewZero()
                                  : CasMakeProduct(RationalCopy(b), CasMakeProduct(T(), CasMakePower(RationalCopy(r), CasNewMinusHalf())));
      AddTo(&total, CasMakeProduct(k3, CasMakeProduct(CasMakeQuotient(CasNewOne(), CasMakeProduct(RationalInt(2), RationalCopy(a))),
                                                      CasMakeDifference(CasMakeProduct(CasNewHalf(), RationalCopy(F)), U))));
    } else {
      CasFreeTree(k3);
    }
    CasNode* k1 = CasCoefficientOfDegree(nList, 1);
    // x/D integrates to T*r^(-1/2). For x/(x^4 + 1), delta = -4 and r = 4, so w = 2x^2/2 = x^2 and
    // the answer is arctan(x^2)/2.
    if (!IsZeroValue(k1)) AddTo(&total, CasMakeProduct(k1, CasMakeProduct(T(), CasMakePower(RationalCopy(r), CasNewMinusHalf()))));
    else CasFreeTree(k1);
    CasFreeTree(r);
    CasFreeTree(F);
    // The even terms: D = a*(x^2 + (b-q)/(2a))*(x^2 + (b+q)/(2a)), with
    // complex intermediate values brought back to real form in Real mode.
    CasNode* k2 = CasCoefficientOfDegree(nList, 2);
    CasNode* k0 = CasCoefficientOfDegree(nList, 0);
    // Both real-form helpers need a known sign of delta, hence the demand that a, b and e are real
    // numbers. Symbolic coefficients, and modes other than Real, go through the general formula
    // below.
    if ((!IsZeroValue(k2) || !IsZeroValue(k0)) && real && CasIsRealNumber(a) != 0 && CasIsRealNumber(b) != 0 &&
        CasIsRealNumber(e) != 0) {
      AddTo(&total, IsNegativeReal(delta) ? EvenTermsOverRealQuadratics(k2, k0, a, b, e, x)
                                          : EvenTermsOverRealSquares(k2, k0, a, b, delta, x));
      // The helper consumed k2 and k0. Fresh zeros make the general block below skip itself and
      // leave valid trees for the frees that follow it.
      k2 = CasNewZero();
      k0 = CasNewZero();
    }
    if (!IsZeroValue(k2) || !IsZeroValue(k0)) {
      CasNode* even = nullptr;
      {
        cas::ModeScope scope;
        // The square roots of delta and of b - q may be imaginary even when the final value is
        // real, so complex results are permitted while these terms are built. The braces limit how
        // long scope lives; code that needs the permission has to stay inside them.
        if (real) scope.ComplexAllowed(1);
        CasNode* q = CasMakePower(RationalCopy(delta), CasNewHalf());
        CasNode* s = CasMakePower(CasMakeProduct(RationalInt(2), RationalCopy(a)), CasNewHalf());
        CasNode* bp = CasMakeSum(RationalCopy(b), RationalCopy(q));
        CasNode* bm = CasMakeDifference(RationalCopy(b), RationalCopy(q));
        even = CasNewZero();
        // The x^2 term is k2*(bp^(1/2)*arctan(s*x/bp^(1/2)) -
        // bm^(1/2)*arctan(s*x/bm^(1/2)))/(s*q), with bp = b + q and bm = b - q. For x^4 + 3x^2 +
        // 2, s = 2^(1/2), bp = 4 and bm = 2 give 2^(1/2)*arctan(x/2^(1/2)) - arctan(x).
        if (!IsZeroValue(k2)) {
          CasNode* gp = CasMakePower(RationalCopy(bp), CasNewHalf());
          CasNode* gm = CasMakePower(RationalCopy(bm), CasNewHalf());
          CasNode* gpOuter = RationalCopy(gp);
          CasNode* gmOuter = RationalCopy(gm);
          CasNode* plus = CasMakeProduct(gpOuter, CasMakeUnary(kOpAtan, CasMakeQuotient(CasMakeProduct(RationalCopy(s), RationalCopy(x)), gp)));
          CasNode* minus = CasMakeProduct(gmOuter, CasMakeUnary(kOpAtan, CasMakeQuotient(CasMakeProduct(RationalCopy(s), RationalCopy(x)), gm)));
          AddTo(&even, CasMakeQuotient(CasMakeProduct(RationalCopy(k2), CasMakeDifference(plus, minus)),
                                       CasMakeProduct(RationalCopy(s), RationalCopy(q))));
        }
        // The constant term uses reciprocal roots, and the bm part comes first, the reverse of the
        // x^2 term. The same denominator gives arctan(x) - arctan(x/2^(1/2))/2^(1/2).
        if (!IsZeroValue(k0)) {
          CasNode* im = CasMakePower(RationalCopy(bm), CasNewMinusHalf());
          CasNode* ip = CasMakePower(RationalCopy(bp), CasNewMinusHalf());
          CasNode* atanM = CasMakeUnary(kOpAtan, CasMakeProduct(RationalCopy(s), CasMakeProduct(RationalCopy(x), RationalCopy(im))));
          CasNode* first = CasMakeProduct(atanM, im);
          CasNode* atanP = CasMakeUnary(kOpAtan, CasMakeProduct(RationalCopy(s), CasMakeProduct(RationalCopy(x), RationalCopy(ip))));
          CasNode* second = CasMakeProduct(atanP, ip);
          AddTo(&even, CasMakeQuotient(CasMakeProduct(RationalCopy(k0), CasMakeProduct(RationalCopy(s), CasMakeDifference(first, second))),
                                       RationalCopy(q)));
        }
        CasFreeTree(q);
        CasFreeTree(s);
        CasFreeTree(bp);
        CasFreeTree(bm);
        if (real) even = CasEvalCExpand(CasNewUnary(kOpCExpand, even));
      }
      AddTo(&total, even);
    }
    CasFreeTree(k2);
    CasFreeTree(k0);
    // Only c is divided out here, unlike the delta = 0 branch: the odd and even formulas already
    // contain the factor a.
    total = CasMakeQuotient(total, RationalCopy(c));
  }
  CasFreeTree(delta);
  CasFreeTree(a);
  CasFreeTree(b);
  CasFreeTree(e);
  CasFreeTree(nList);
  CasFreeTree(c);
  *remainder = CasNewZero();
  return total;
}
