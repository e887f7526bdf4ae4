/*
 * Turns a polynomial tree into coefficient and exponent pairs for a numeric root search.
 * CasSquareFreeTerms takes the numerator of the normal form, strips repeated factors through
 * CasSquareFreePart and hands the result to CasPolynomialTerms, which walks the coefficient list
 * and converts each coefficient through CoefficientValue. Trees passed without const are consumed
 * along the way.
 */
#include "backup/algebra/calculus/solve/cas_sparse_terms.h"

#include <cmath>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

bool CasRealNumberValue(const CasNode* tree, double* out) {
  CasNode* a = CasApproximate(CasCopyTree(tree));
  const bool ok = a->opcode == kOpReal || a->opcode == kOpInteger;
  if (ok) {
    BcdReal r{};
    CasNodeToBcdReal(a, &r);
    *out = BcdToDouble(r);
  }
  CasFreeTree(a);
  // The finite test comes second because *out is written only when ok holds; a value too large for
  // a double fails here.
  return ok && std::isfinite(*out);
}

CasNode* CasSquareFreePart(CasNode* n, const CasNode* t) {
  n = CasExpand(n);
  if (CasDegree(n, t) < 2) return n;
  CasNode* slope = CasExpand(CasDerivative(CasCopyTree(n), t));
  if (!CasTreeContains(t, slope)) {
    CasFreeTree(slope);
    return n;
  }
  CasNode* common = CasGcdExpandedIn(CasCopyTree(n), slope, t);
  // A gcd free of t means no repeated factor. For t^3 - 3t + 2 the slope is 3t^2 - 3 and the gcd t
  // - 1 up to a constant, so the quotient is a multiple of t^2 + t - 2, with roots 1 and -2 once
  // each.
  if (!CasTreeContains(t, common)) {
    CasFreeTree(common);
    return n;
  }
  CasNode* reduced = CasExpand(CasDivideByGcd(n, common));
  CasFreeTree(common);
  return reduced;
}

namespace {

// The coefficient as a long double: the middle of its guaranteed bounds
// when they are that narrow, else its decimal value.
bool CoefficientValue(const CasNode* coefficient, bool precise, long double* out) {
  CasBounds bounds{};
  // The width is relative to the larger bound, and <= lets an exact zero, with both bounds 0,
  // pass.
  if (precise && CasValueBounds(coefficient, &bounds) &&
      bounds.high - bounds.low <= 1e-18L * std::fmax(std::fabs(bounds.low), std::fabs(bounds.high))) {
    *out = bounds.low / 2 + bounds.high / 2;
    return true;
  }
  double c = 0;
  if (!CasRealNumberValue(coefficient, &c)) return false;
  *out = c;
  return true;
}

}  // namespace

bool CasPolynomialTerms(CasNode* n, const CasNode* t, int mostDegree, std::vector<solve::SparseTerm>* terms,
                        bool precise) {
  CasNode* list = CasToCoefficientList(n, t);
  bool ok = list->opcode == kOpList;
  CasNode* coefficient = nullptr;
  CasNode* exponent = nullptr;
  CasOperandCell* next = ok ? CasFirstTerm(list, &coefficient, &exponent) : nullptr;
  while (ok && coefficient != nullptr) {
    long double c = 0;
    double e = 0;
    // The range test on e comes before the cast to int below. Terms stored before a failure stay
    // in *terms, so a caller must ignore them on false.
    ok = exponent->opcode == kOpInteger && CasRealNumberValue(exponent, &e) && e >= 0 && e <= mostDegree &&
         !CasTreeContains(t, coefficient) && CoefficientValue(coefficient, precise, &c);
    if (ok) terms->push_back({c, static_cast<int>(e)});
    // A null next means the term just handled was the last.
    if (next == nullptr) break;
    next = CasNextTerm(next, &coefficient, &exponent);
  }
  CasFreeTree(list);
  return ok && !terms->empty();
}

bool CasSquareFreeTerms(const CasNode* g, const CasNode* t, int mostDegree, std::vector<solve::SparseTerm>* terms,
                        bool precise) {
  CasNode* n = nullptr;
  CasNode* d = nullptr;
  CasSplitNumDen(CasNormalForm(CasCopyTree(g)), &n, &d);
  // A quotient is zero only where its numerator is, so the denominator is not needed.
  CasFreeTree(d);
  return CasPolynomialTerms(CasSquareFreePart(n, t), t, mostDegree, terms, precise);
}
