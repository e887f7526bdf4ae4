// Definite sums: explicit expansion of short ranges, the pole test, the
// closed form F(hi) - F(lo - 1) through the limit engine, and the grouping
// of the answer by denominators.

#include <vector>

#include "backup/algebra/calculus/limits/cas_limit.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/calculus/sums/cas_definite_steps.h"
#include "backup/algebra/calculus/sums/cas_sequence.h"
#include "backup/algebra/calculus/sums/cas_sum_sign.h"
#include "backup/algebra/calculus/sums/cas_sum_sign_internal.h"
#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

using namespace cas::sums;

namespace {

// Explicit expansion shared by sum and product: the values of the range in
// turn, accumulated by combine; reversed ranges run from hi + 1 to lo - 1
// and the accumulated result is then undone by undo.
template <class Combine, class Undo>
CasNode* Explicit(const CasNode* term, const CasNode* k, const CasNode* lo, const CasNode* hi, int* out,
                  CasNode* start, Combine combine, Undo undo) {
  *out = 0;
  CasNode* first = nullptr;
  int count = 0;
  bool reversed = false;
  if (IsByteRangeInt(lo) && IsByteRangeInt(hi)) {
    const int a = SmallValue(lo);
    const int b = SmallValue(hi);
    reversed = b < a;
    first = reversed ? CasNewIntegerFromInt(b + 1) : CasCopyTree(lo);
    count = reversed ? a - b - 1 : b - a + 1;
  } else {
    // A range of decimals runs over decimals: its length must be whole.
    CasNode* d = Minus(hi, lo);
    int length = 0;
    const bool whole = ByteRangeWhole(d, &length);
    CasFreeTree(d);
    if (!whole) {
      CasFreeTree(start);
      *out = 1;
      return NewFailed();
    }
    reversed = length < 0;
    first = reversed ? CasMakeSum(CasCopyTree(hi), CasNewOne()) : CasCopyTree(lo);
    count = reversed ? -length - 1 : length + 1;
  }
  CasNode* accumulated = start;
  CasNode* value = first;
  for (int i = 0; i < count; ++i) {
    accumulated = combine(accumulated, TermAt(term, k, value));
    value = CasMakeSum(value, CasNewOne());
  }
  CasFreeTree(value);
  return reversed ? undo(accumulated) : accumulated;
}

}  // namespace

CasNode* CasSumExplicit(const CasNode* term, const CasNode* k, const CasNode* lo, const CasNode* hi, int* out) {
  return Explicit(
      term, k, lo, hi, out, CasNewZero(), [](CasNode* a, CasNode* b) { return CasMakeSum(a, b); },
      [](CasNode* a) { return CasMultiplyExpand(CasNewMinusOne(), a); });
}

CasNode* CasProductExplicit(const CasNode* term, const CasNode* k, const CasNode* lo, const CasNode* hi, int* out) {
  return Explicit(
      term, k, lo, hi, out, CasNewOne(),
      [](CasNode* a, CasNode* b) {
        // A term with no value leaves none: a 0 term before it made the
        // product of a divergent integral's terms 0.
        if (a->opcode == kOpUndefined || b->opcode == kOpUndefined) {
          CasFreeTree(a);
          CasFreeTree(b);
          return CasNewNode(kOpUndefined, 0);
        }
        return CasMakeProduct(a, b);
      },
      [](CasNode* a) { return CasMakePower(a, CasNewMinusOne()); });
}

namespace {

// A pole r in reach of the bounds: r - lo a whole number, neither below lo nor
// past hi as far as known.
bool PoleInPlainRange(const CasNode* r, const CasNode* lo, const CasNode* hi) {
  CasNode* offset = Minus(r, lo);
  const bool whole = offset->opcode == kOpInteger;
  CasFreeTree(offset);
  return whole && !KnownGreater(lo, r) && !KnownGreater(r, hi);
}

bool PlainBound(const CasNode* bound) { return CasIsRealNumber(bound) != 0 || bound->opcode == kOpInfinity; }

// 1 when inRange accepts a solution of the term's denominator = 0, 2 when
// the solver fails, else 0.
int PoleVerdict(const CasNode* term, const CasNode* k, const CasNode* lo, const CasNode* hi,
                bool (*inRange)(const CasNode*, const CasNode*, const CasNode*)) {
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(CasToCommonDenominator(CasCopyTree(term)), &numerator, &denominator);
  CasFreeTree(numerator);
  if (CasTreeContains(k, denominator) == 0) {
    CasFreeTree(denominator);
    return 0;
  }
  CasNode* solutions = CasSolveForVariable(denominator, k);
  if (solutions->opcode == kOpError) {
    CasFreeTree(solutions);
    return 2;
  }
  int answer = 0;
  if (solutions->opcode == kOpList) {
    for (const CasNode* solution : cas::OperandsOf(solutions)) {
      if (solution->opcode != kOpEqual || CasTreesEqual(solution->u.links.first, k) == 0) continue;
      if (inRange(CasSecondOperand(solution), lo, hi)) answer = 1;
    }
  }
  CasFreeTree(solutions);
  return answer;
}

}  // namespace

// The same for any bounds: an integer r under a lower bound that is a name or
// minus infinity may lie in the range; unless it is known to lie past hi it
// counts, since a closed form would give a number where the sum or product
// has none (1/(k(k+1)) from m to n at m = -3, n = 3).
bool CasValueMayBeInRange(const CasNode* r, const CasNode* lo, const CasNode* hi) {
  if (CasTreeHasOpcode(lo, kOpName) != 0 || CasTreeHasOpcode(hi, kOpName) != 0) {
    const int reach = CasLinearRangeMayHold(r, lo, hi);
    if (reach >= 0) return reach == 1;
  }
  if (PoleInPlainRange(r, lo, hi)) return true;
  const bool openBelow = CasTreeHasOpcode(lo, kOpName) != 0 || CasIsMinusInfinity(lo) != 0;
  return openBelow && r->opcode == kOpInteger && !KnownGreater(r, hi);
}

int CasSumPoleInRange(const CasNode* term, const CasNode* k, const CasNode* lo, const CasNode* hi) {
  if (!PlainBound(lo) || !PlainBound(hi)) return 0;
  return PoleVerdict(term, k, lo, hi, PoleInPlainRange);
}

int CasSumPoleMayBeInRange(const CasNode* term, const CasNode* k, const CasNode* lo, const CasNode* hi) {
  const int verdict = PoleVerdict(term, k, lo, hi, CasValueMayBeInRange);
  // Poles not found leave a range of names undecided, not broken off.
  if (verdict == 2 && (!PlainBound(lo) || !PlainBound(hi))) return 1;
  return verdict;
}

CasNode* CasAntidifference(CasNode* term, const CasNode* k, int* out) {
  *out = 0;
  if (CasIsPolynomialIn(term, k) != 0) return CasPolynomialAntidifference(term, k, k);
  CasNode* expanded = CasExpand(term);
  if (expanded->opcode != kOpSum) return CasGosperAntidifference(expanded, k, out);
  CasNode* total = CasNewZero();
  for (const CasNode* part : cas::OperandsOf(expanded)) {
    CasNode* piece = CasGosperAntidifference(CasCopyTree(part), k, out);
    if (*out != 0) {
      CasFreeTree(total);
      CasFreeTree(expanded);
      return piece;
    }
    total = CasMakeSum(total, piece);
  }
  CasFreeTree(expanded);
  return total;
}

CasNode* CasSumDefinite(const CasNode* term, const CasNode* k, const CasNode* lo, const CasNode* hi, int trig,
                        int* out) {
  *out = 0;
  ClosedFormCheck check = ClosedFormCheck::None;
  if (CasNode* done = BeforeClosedForm(term, k, lo, hi, out, RangeKind::Sum, CasSumExplicit, &check)) return done;
  int failed = 0;
  CasNode* f = CasAntidifference(CasCopyTree(term), k, &failed);
  if (failed != 0) {
    return WithoutClosedForm(f, term, k, lo, hi, out, CasSumExplicit);
  }
  CasNode* c = nullptr;
  CasNode* low = nullptr;
  LowerEnd(term, k, lo, CasNewZero, &c, &low);
  if (CasIsSignedInfinity(f) != 0) {
    CasFreeTree(c);
    CasFreeTree(low);
    if (check == ClosedFormCheck::None) return f;
    CasFreeTree(f);
    *out = 1;
    return NewFailed();
  }
  if (CasTreeHasOpcode(f, kOpImagUnit) != 0 || trig != 0) f = CasComplexToSum(CasReleaseHoldsAndEval(f));
  CasNode* a = CasLimitAt(CasCopyTree(f), CasCopyTree(k), low, CasNewOne(), 0);
  CasNode* b = CasLimitAt(f, CasCopyTree(k), CasCopyTree(hi), CasNewMinusOne(), 0);
  if (IsFailed(a) || IsFailed(b)) {
    CasFreeTree(a);
    CasFreeTree(b);
    CasFreeTree(c);
    *out = 1;
    return NewFailed();
  }
  CasNode* sum = CasToCommonDenominator(CasMakeSum(CasMakeDifference(CasEvaluate(b), CasEvaluate(a)), c));
  return CheckedClosedForm(sum, check, term, k, lo, hi, out, CasSumExplicit);
}

CasNode* CasGroupByDenominator(CasNode* tree) {
  if (tree == nullptr || tree->opcode != kOpSum) return tree;
  std::vector<CasNode*> denominators;
  std::vector<CasNode*> numerators;
  CasNode* plain = CasNewZero();
  for (const CasNode* part : cas::OperandsOf(tree)) {
    CasNode* numerator = nullptr;
    CasNode* denominator = nullptr;
    CasSplitNumDen(CasCopyTree(part), &numerator, &denominator);
    if (CasIsOne(denominator) != 0) {
      CasFreeTree(denominator);
      plain = CasMakeSum(plain, numerator);
      continue;
    }
    std::size_t i = 0;
    while (i < denominators.size() && CasTreesEqual(denominators[i], denominator) == 0) ++i;
    if (i == denominators.size()) {
      denominators.push_back(denominator);
      numerators.push_back(numerator);
    } else {
      CasFreeTree(denominator);
      numerators[i] = CasMakeSum(numerators[i], numerator);
    }
  }
  CasFreeTree(tree);
  CasNode* result = plain;
  for (std::size_t i = 0; i < denominators.size(); ++i)
    result = CasMakeSum(result, CasMakeQuotient(numerators[i], denominators[i]));
  return result;
}
