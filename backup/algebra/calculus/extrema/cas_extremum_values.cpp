// Values of fMin and fMax at their candidate points: plain points with
// non-real values kept apart, limits where the value is undefined, and
// periodic points judged on their even and odd members.

#include <cmath>

#include "backup/algebra/calculus/constants/cas_integer_constants.h"
#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/calculus/extrema/cas_extremum.h"
#include "backup/algebra/calculus/extrema/cas_extremum_values.h"
#include "backup/algebra/calculus/extrema/cas_extremum_exact_at.h"
#include "backup/algebra/calculus/extrema/cas_extremum_internal.h"
#include "backup/algebra/calculus/extrema/cas_extremum_waves.h"
#include "backup/algebra/calculus/limits/cas_limit.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

namespace {

// Values read at decimal points that agree this closely (relative) are
// one value: the points' 13 digits leave their last two in doubt.
constexpr double kDecimalRounding = 1e-11;

CasNode* Substituted(const CasNode* g, const CasNode* x, const CasNode* point) {
  CasNode* copy = CasCopyTree(g);
  CasReplaceAndEval(&copy, x, point);
  return CasEvaluate(copy);
}

// The value at a plain point. The complex-results switch is put back after
// each computation, also when it ends in error 17 or raises. Where g is
// undefined the value is its limit there, from the given side (0: both).
CasNode* PlainValue(const CasNode* g, const CasNode* x, const CasNode* point, int side = 0) {
  // At a decimal point a rational g is read exactly: in decimals its
  // terms cancel down to noise where two wells nearly tie.
  if (CasNode* exact = cas::extrema::ExactValueAtDecimal(g, x, point)) return exact;
  CasNode* value = nullptr;
  if (CasIsSignedInfinity(point) != 0) {
    // At an infinite end only the limit tells: substituted, ln(-infinity)
    // reads as +infinity and a point outside the domain would count.
    value = CasNewNode(kOpUndefined, 0);
  } else if (CasComplexAllowed() != 0) {
    {
      cas::ModeScope scope;
      scope.ComplexAllowed(0);
      value = Substituted(g, x, point);
    }
    if (CasContainsNonReal(value) != 0 || CasErrorNodeHasCode(value, kCasErrNonReal) != 0) {
      CasFreeTree(value);
      return CasNewErrorNode(kCasErrNonReal);
    }
    CasFreeTree(value);
    cas::ModeScope scope;
    scope.ComplexAllowed(1);
    value = Substituted(g, x, point);
  } else {
    value = Substituted(g, x, point);
  }
  if (CasErrorNodeHasCode(value, kCasErrUndefined) != 0 || value->opcode == kOpUndefined ||
      CasIsUnsignedInfinity(value) != 0) {
    CasFreeTree(value);
    // The limit is held to real values as the value itself is: where g
    // is not real near the point (x*ln(x) toward -infinity), the point is
    // outside its domain and no candidate.
    auto limit = [&] {
      CasNode* direction = side > 0 ? CasNewOne() : side < 0 ? CasNewMinusOne() : CasNewZero();
      CasNode* const operands[] = {CasCopyTree(g), CasCopyTree(x), CasCopyTree(point), direction};
      CasNode* lim = CasNewNodeOver(kOpLim, operands);
      lim->flags = 0;
      return CasLimit(lim);
    };
    if (CasComplexAllowed() != 0) {
      cas::ModeScope scope;
      scope.ComplexAllowed(0);
      value = limit();
      const bool nonReal = CasErrorNodeHasCode(value, kCasErrNonReal) != 0 || CasContainsNonReal(value) != 0;
      CasFreeTree(value);
      if (nonReal) return CasNewErrorNode(kCasErrNonReal);
    }
    value = limit();
    if (value->opcode == kOpLim || value->opcode == kOpError) {
      CasFreeTree(value);
      return CasNewErrorNode(kCasErrUndefined);
    }
  }
  return value;
}

}  // namespace

namespace cas::extrema {

bool IsUnusableValue(const CasNode* value) {
  return value->opcode == kOpError || value->opcode == kOpUndefined || CasIsUnsignedInfinity(value) != 0 ||
         CasContainsNonReal(value) != 0;
}

}  // namespace cas::extrema

namespace {

bool Unusable(const CasNode* value) { return cas::extrema::IsUnusableValue(value); }

}  // namespace

namespace cas::extrema {

bool IsBetter(int comparison, bool isMin) {
  return isMin ? comparison == kCasSignNegative : comparison == kCasSignPositive;
}

int CompareCandidateValues(const CasNode* a, const CasNode* b) {
  int c = CasCompareValues(a, b);
  if (c == kCasSignUnknown) c = CasCompareByDifference(a, b);
  if (c == kCasSignZero || c == kCasSignUnknown) return c;
  // A value read at a decimal point (a critical point the root search gave
  // to its digits) carries that point's rounding: two equal peaks at
  // 230.0000743 and 230.0499257 differ in their 13th digits.
  if (CasTreeHasOpcode(a, kOpReal) == 0 && CasTreeHasOpcode(b, kOpReal) == 0) return c;
  const double u = ApproxRealValue(CasCopyTree(a));
  const double v = ApproxRealValue(CasCopyTree(b));
  if (std::isfinite(u) && std::isfinite(v) && std::fabs(u - v) <= kDecimalRounding * std::fmax(std::fabs(u), std::fabs(v)))
    return kCasSignZero;
  return c;
}

bool ValueAtCandidate(const CasNode* g, const CasNode* x, CasNode** point, bool isMin, CasNode** value, int side) {
  if (CasTreeHasOpcode(*point, kOpConstn) == 0) {
    *value = PlainValue(g, x, *point, side);
    return true;
  }
  CasNode* whole = PlainValue(g, x, *point);
  if (CasTreeHasOpcode(whole, kOpConstn) == 0) {
    *value = whole;
    return true;
  }
  CasFreeTree(whole);
  CasNode* family = WithScratchIndex(*point);
  if (family == nullptr) return false;
  CasNode* n = CasNewScratchIndexName();
  CasNode* c = CasNewUnary(kOpConstn, CasNewOne());
  c->flags = kCasFlagFinal | kCasFlagConstant;
  CasNode* even = CasMakeProduct(CasNewTwo(), CasCopyTree(c));
  CasNode* odd = CasMakeSum(CasMakeProduct(CasNewTwo(), CasCopyTree(c)), CasNewOne());
  CasNode* evenPoint = CasSubstituteFreeAndEval(CasCopyTree(family), n, even);
  CasNode* oddPoint = CasSubstituteFreeAndEval(CasCopyTree(family), n, odd);
  CasFreeTree(even);
  CasFreeTree(odd);
  CasFreeTree(c);
  CasFreeTree(n);
  CasFreeTree(family);
  CasNode* evenValue = PlainValue(g, x, evenPoint);
  CasNode* oddValue = PlainValue(g, x, oddPoint);
  bool ok = true;
  CasNode* chosenPoint = nullptr;
  CasNode* chosenValue = nullptr;
  const bool evenBad = Unusable(evenValue);
  const bool oddBad = Unusable(oddValue);
  if (evenBad && oddBad) {
    ok = false;
  } else if (evenBad) {
    chosenPoint = CasCopyTree(oddPoint);
    chosenValue = CasCopyTree(oddValue);
  } else if (oddBad) {
    chosenPoint = CasCopyTree(evenPoint);
    chosenValue = CasCopyTree(evenValue);
  } else {
    const int c2 = CompareCandidateValues(evenValue, oddValue);
    if (c2 == kCasSignZero) {
      chosenPoint = CasCopyTree(*point);
      chosenValue = CasCopyTree(evenValue);
    } else if (c2 == kCasSignUnknown) {
      ok = false;
    } else if (IsBetter(c2, isMin)) {
      chosenPoint = CasCopyTree(evenPoint);
      chosenValue = CasCopyTree(evenValue);
    } else {
      chosenPoint = CasCopyTree(oddPoint);
      chosenValue = CasCopyTree(oddValue);
    }
  }
  CasFreeTree(evenPoint);
  CasFreeTree(oddPoint);
  CasFreeTree(evenValue);
  CasFreeTree(oddValue);
  if (!ok) return false;
  CasFreeTree(*point);
  *point = chosenPoint;
  *value = chosenValue;
  return true;
}

}  // namespace cas::extrema
