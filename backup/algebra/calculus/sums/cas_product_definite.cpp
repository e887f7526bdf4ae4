// Definite products: explicit expansion, the zero-factor test, antiproducts
// from factorials and powers, P(hi) / P(lo - 1) through the limit engine.

#include <vector>

#include "backup/algebra/calculus/limits/cas_limit.h"
#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/calculus/sums/cas_critical_values.h"
#include "backup/algebra/calculus/sums/cas_definite_steps.h"
#include "backup/algebra/calculus/sums/cas_sum_sign.h"
#include "backup/algebra/calculus/sums/cas_sum_sign_internal.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/polynomial/cas_square_free.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

using namespace cas::sums;

namespace {

CasNode* NoRule() { return CasNewErrorNode(static_cast<CasErrorCode>(kNoRuleCode)); }

CasNode* Factorial(CasNode* tree) { return CasNewUnaryRaw(kOpFactorial, tree); }

// No factor of the tree is a real or a fraction.
bool HasNoInexactFactor(const CasNode* tree) {
  auto inexact = [](const CasNode* node) { return node->opcode == kOpReal || node->opcode == kOpFraction; };
  if (inexact(tree)) return false;
  if (tree->opcode == kOpProduct)
    for (const CasNode* factor : cas::OperandsOf(tree))
      if (inexact(factor)) return false;
  return true;
}

bool IsNonNegativeInteger(const CasNode* node) {
  return node->opcode == kOpInteger && CasCompareWithZero(node) != kCasSignNegative;
}

// Whole bounds at most a byte's range apart.
bool ModestWholeRange(const CasNode* lo, const CasNode* hi) {
  if (lo->opcode != kOpInteger || hi->opcode != kOpInteger) return false;
  CasNode* d = Minus(hi, lo);
  int length = 0;
  const bool modest = ByteRangeWhole(d, &length);
  CasFreeTree(d);
  return modest;
}

}  // namespace

CasNode* CasAntiproduct(CasNode* t, const CasNode* k) {
  if (CasTreesEqual(t, k) != 0) {
    CasFreeTree(t);
    return Factorial(CasCopyTree(k));
  }
  if (CasTreeContains(k, t) == 0) return CasMakePower(t, CasCopyTree(k));
  if (t->opcode == kOpProduct) {
    CasNode* result = CasNewOne();
    for (const CasNode* factor : cas::OperandsOf(t)) {
      CasNode* piece = CasAntiproduct(CasCopyTree(factor), k);
      if (piece->opcode == kOpError) {
        CasFreeTree(result);
        CasFreeTree(t);
        return piece;
      }
      result = CasMakeProduct(result, piece);
    }
    CasFreeTree(t);
    return result;
  }
  if (t->opcode == kOpPower && t->count == 2) {
    const CasNode* base = t->u.links.first;
    const CasNode* exponent = CasSecondOperand(t);
    const bool inBase = CasTreeContains(k, base) != 0;
    const bool inExponent = CasTreeContains(k, exponent) != 0;
    CasNode* result = nullptr;
    if (inBase && inExponent) {
      result = NoRule();
    } else if (inBase) {
      CasNode* inner = CasAntiproduct(CasCopyTree(base), k);
      result = inner->opcode == kOpError ? inner : CasMakePower(inner, CasCopyTree(exponent));
    } else {
      int failed = 0;
      CasNode* sum = CasAntidifference(CasCopyTree(exponent), k, &failed);
      if (failed != 0) {
        result = CasErrorNodeHasCode(sum, kCasErrBreak) != 0 ? sum : NoRule();
        if (result != sum) CasFreeTree(sum);
      } else {
        result = CasMakePower(CasCopyTree(base), sum);
      }
    }
    CasFreeTree(t);
    return result;
  }
  if (t->opcode == kOpSum && CasHasOperandEqual(k, t) != 0) {
    CasNode* s = CasMakeDifference(CasCopyTree(t), CasCopyTree(k));
    CasNode* result = nullptr;
    if ((s->opcode == kOpInteger && CasCompareWithZero(s) == kCasSignPositive) || s->opcode == kOpName) {
      result = CasMakeQuotient(Factorial(t), Factorial(s));
      return result;
    }
    if (s->opcode == kOpInteger) {
      CasNode* negated = CasMakeProduct(CasNewMinusOne(), s);
      return CasMakeProduct(Factorial(t), Factorial(negated));
    }
    CasFreeTree(s);
  }
  CasFreeTree(t);
  return NoRule();
}

CasNode* CasProductDefinite(const CasNode* term, const CasNode* k, const CasNode* lo, const CasNode* hi, int* out) {
  *out = 0;
  ClosedFormCheck check = ClosedFormCheck::None;
  if (CasNode* done = BeforeClosedForm(term, k, lo, hi, out, RangeKind::Product, CasProductExplicit, &check))
    return done;
  if (CasTreeContains(k, term) != 0) {
    CasNode* zeros = CasSolveForVariable(CasCopyTree(term), k);
    if (zeros->opcode == kOpError) {
      *out = 1;
      return zeros;
    }
    bool zero = false;
    bool maybeZero = false;
    for (const CasNode* solution : cas::OperandsOf(zeros)) {
      if (solution->opcode != kOpEqual || CasTreesEqual(solution->u.links.first, k) == 0) continue;
      const CasNode* r = CasSecondOperand(solution);
      CasNode* fromLow = Minus(r, lo);
      CasNode* toHigh = Minus(hi, r);
      if (IsNonNegativeInteger(fromLow) && IsNonNegativeInteger(toHigh)) zero = true;
      // A zero factor past the lower end with a symbolic upper end: the
      // product is 0 only once the range reaches it (the empty product,
      // and the ones before it, are not), so no one closed form holds.
      if (IsNonNegativeInteger(fromLow) && toHigh->opcode != kOpInteger && CasTreeHasOpcode(toHigh, kOpName) != 0)
        maybeZero = true;
      // So is one a lower end of names may reach (k from m to n meets k = 0
      // where m <= 0 <= n): the factorials of the closed form have no value
      // there, nor below it, where the product has one.
      if (CasTreeHasOpcode(lo, kOpName) != 0 && CasValueMayBeInRange(r, lo, hi)) maybeZero = true;
      CasFreeTree(fromLow);
      CasFreeTree(toHigh);
    }
    CasFreeTree(zeros);
    if (zero) return CasNewZero();
    if (maybeZero) {
      // Written out, a short range is 0 exactly where a factor is; a range
      // growing with its name meets the zero at a few of its values, where
      // the closed form is checked.
      if (ShortRangeOfNames(lo, hi)) return CasProductExplicit(term, k, lo, hi, out);
      if (GrowthOfRange(lo, hi) == RangeGrowth::Growing) {
        check = ClosedFormCheck::MustAgree;
      } else {
        *out = 1;
        return NewFailed();
      }
    }
  }
  // Over one denominator first: 1 + 1/k factors as (k+1)/k, whose factors
  // have antiproducts, where the sum itself has none.
  CasNode* rational = CasIsPolynomialIn(term, k) != 0 ? CasCopyTree(term) : CasNormalForm(CasCopyTree(term));
  CasNode* factored = HasNoInexactFactor(rational) ? CasFactorTree(rational) : CasFactorRationalSquareFree(rational);
  CasNode* p = CasAntiproduct(factored, k);
  if (CasTreeHasOpcode(p, kOpError) != 0) {
    return WithoutClosedForm(p, term, k, lo, hi, out, CasProductExplicit);
  }
  CasNode* c = nullptr;
  CasNode* low = nullptr;
  LowerEnd(term, k, lo, CasNewOne, &c, &low);
  p = CasEvaluate(p);
  CasNode* a = CasLimitAt(CasCopyTree(p), CasCopyTree(k), low, CasNewOne(), 0);
  CasNode* b = CasLimitAt(p, CasCopyTree(k), CasCopyTree(hi), CasNewMinusOne(), 0);
  if (IsFailed(a) || IsFailed(b)) {
    CasFreeTree(a);
    CasFreeTree(b);
    CasFreeTree(c);
    // The factorials of a range below 0 have poles at its ends, though the
    // product over it has a value: a whole range of modest length is
    // multiplied out ((j+1)/j from -28 to -8 is 1/4).
    if (ModestWholeRange(lo, hi)) return CasProductExplicit(term, k, lo, hi, out);
    *out = 1;
    return NewFailed();
  }
  if (a->opcode == kOpError || b->opcode == kOpError) {
    CasFreeTree(a);
    CasFreeTree(b);
    CasFreeTree(c);
    return CasProductExplicit(term, k, lo, hi, out);
  }
  CasNode* product = CasNormalForm(CasMakeProduct(CasMakeQuotient(b, a), c));
  if (check == ClosedFormCheck::None) return product;
  // Checked as it will be shown: the factorials of a telescoping product
  // have no value at the ends of a range growing with its name ((2n+1)!/(2n)!
  // at n = -1, an empty range), and their quotient may cancel to another
  // number there ((n+1)/(2(2n+1)) for (k-1)/(k+1) from n+1 to 2n is 1/2 at
  // n = 0, for the empty product 1).
  if (FactorialsCloseTogether(product)) product = MergedIfSmaller(product);
  return CheckedClosedForm(product, check, term, k, lo, hi, out, CasProductExplicit);
}
