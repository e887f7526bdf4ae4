// The sum and product sign commands: the checks in front of both, the
// reversed and non-integer ranges, and what becomes of the workers' answer.

#include <vector>

#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/calculus/shared/cas_within_pool.h"
#include "backup/algebra/calculus/sums/cas_decimal_closed_form.h"
#include "backup/algebra/calculus/sums/cas_definite_steps.h"
#include "backup/algebra/calculus/sums/cas_sum_sign.h"
#include "backup/algebra/calculus/sums/cas_sum_sign_internal.h"
#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/operators/cas_exact_decimals.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_passes.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"

using namespace cas::sums;

namespace {

// The argument of a factor y! or y!^j, else null.
const CasNode* FactorialArgument(const CasNode* factor) {
  if (factor->opcode == kOpPower && factor->count == 2) factor = factor->u.links.first;
  return factor->opcode == kOpFactorial && factor->count == 1 ? factor->u.links.first : nullptr;
}

bool WithinHundred(const CasNode* a, const CasNode* b) {
  CasNode* magnitude = CasMakeUnary(kOpAbs, CasMakeDifference(CasCopyTree(a), CasCopyTree(b)));
  CasNode* hundred = CasNewIntegerFromShort(100);
  const bool close = magnitude->opcode == kOpInteger && CasCompareValues(magnitude, hundred) == kCasSignNegative;
  CasFreeTree(magnitude);
  CasFreeTree(hundred);
  return close;
}

}  // namespace

namespace cas::sums {

// A product whose factorials pair up, each with another whose argument lies
// fewer than 100 away: (n+1)!/n!, from telescoping factors, merges into
// n + 1 whatever the length of the range.
bool FactorialsCloseTogether(const CasNode* result) {
  if (result->opcode != kOpProduct) return false;
  std::vector<const CasNode*> arguments;
  for (const CasNode* factor : cas::OperandsOf(result))
    if (const CasNode* argument = FactorialArgument(factor)) arguments.push_back(argument);
  if (arguments.size() < 2) return false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    bool partner = false;
    for (std::size_t j = 0; j < arguments.size() && !partner; ++j)
      partner = i != j && WithinHundred(arguments[i], arguments[j]);
    if (!partner) return false;
  }
  return true;
}

// The factorials merged and multiplied out where that gives fewer nodes:
// (n+1)!/n! is n + 1, but (n+40)!/n! would be 40 factors, and two such
// pairs with symbolic ends can outgrow the pool. Otherwise the quotient of
// factorials stays. Takes over result.
CasNode* MergedIfSmaller(CasNode* result) {
  CasNode* merged = nullptr;
  const bool built = CasRunWithinPool(
      [&] { merged = CasMultiplyOutProducts(CasCombineFactorials(CasCopyTree(result)), 1); }, false);
  if (!built) return result;
  if (CasCountNodes(merged) > CasCountNodes(result)) {
    CasFreeTree(merged);
    return result;
  }
  CasFreeTree(result);
  return merged;
}

}  // namespace cas::sums

namespace {

bool IsAdmissibleBound(const CasNode* bound) {
  switch (bound->opcode) {
    case kOpInteger:
    case kOpFraction:
    case kOpReal:
    case kOpName:
    case kOpPi:
    case kOpE:
    case kOpInfinity:
      return true;
    case kOpSum:
    case kOpProduct:
    case kOpPower:
      for (const CasNode* operand : cas::OperandsOf(bound))
        if (!IsAdmissibleBound(operand)) return false;
      return true;
    default:
      return false;
  }
}

bool HoldsNameOrString(const CasNode* tree) {
  return CasTreeHasOpcodePair(tree, kOpName, kOpString) != 0;
}

// The range as the workers see it.
struct Range {
  CasNode* lo = nullptr;
  CasNode* hi = nullptr;
  bool reversed = false;
  bool heldTerms = false;     // expanded term by term for a held form in the index
  CasNode* length = nullptr;  // hi - lo after the non-integer adjustment, when known
  ~Range() {
    CasFreeTree(lo);
    CasFreeTree(hi);
    CasFreeTree(length);
  }
};

// A held form in t (an integral, limit or sum sign) that holds the index k.
bool HeldFormHolds(const CasNode* t, const CasNode* k) {
  if (t == nullptr || CasIsLeaf(t)) return false;
  if (CasIsHeldForm(t) != 0 && CasTreeContains(k, t) != 0) return true;
  for (const CasNode* operand : cas::OperandsOf(t))
    if (HeldFormHolds(operand, k)) return true;
  return false;
}

// Bounds less than 10 apart, either way round.
bool ShortRange(const CasNode* lo, const CasNode* hi) {
  CasNode* d = CasEvaluate(Minus(hi, lo));
  CasNode* ten = CasNewIntegerFromShort(10);
  CasNode* minusTen = CasNewIntegerFromShort(-10);
  const bool shortRange = CasIsRealNumber(d) != 0 && CasCompareValues(d, ten) == kCasSignNegative &&
                          CasCompareValues(d, minusTen) == kCasSignPositive;
  CasFreeTree(d);
  CasFreeTree(ten);
  CasFreeTree(minusTen);
  return shortRange;
}

// A held form that waits for the index, between numbers fewer than 10
// apart: the range is expanded term by term, each term putting its index in
// and worked out (an integral of tan up to 25 k stayed held inside the
// sign).
bool IndexGoesIntoHeldForm(const CasNode* node) {
  const CasNode* lo = CasThirdOperand(node);
  const CasNode* hi = CasFourthOperand(node);
  if (!HeldFormHolds(node->u.links.first, CasSecondOperand(node)) || CasIsRealNumber(lo) == 0 ||
      CasIsRealNumber(hi) == 0)
    return false;
  return ShortRange(lo, hi);
}

// The term holds the index in a mod or a piecewise (IndexInPieces) and no
// other operand holds a held form: the node is not inert, its terms are
// worked out one value at a time (held as mod is, the sum of mod(k,7) from
// 1 to 11 stayed a sign).
bool TermInPieces(const CasNode* node) {
  if (!IndexInPieces(node->u.links.first, CasSecondOperand(node))) return false;
  bool first = true;
  for (const CasNode* operand : cas::OperandsOf(node)) {
    if (!first && CasIsOrHasHeldForm(operand) != 0) return false;
    first = false;
  }
  return true;
}

// A relation anywhere but in the condition of a piecewise, which decides
// the term's value and is not one.
bool HoldsRelation(const CasNode* tree) {
  if (tree == nullptr) return false;
  if (CasIsRelation(tree) != 0) return true;
  if (CasIsLeaf(tree)) return false;
  bool condition = tree->opcode == kOpPiecewise;
  for (const CasNode* operand : cas::OperandsOf(tree)) {
    if (!condition && HoldsRelation(operand)) return true;
    condition = false;
  }
  return false;
}

CasNode* Unevaluated(CasNode* node) {
  node->flags |= kCasFlagFinal;
  return node;
}

// A bound that is a decimal of a whole value (n = 7.0 put into 2n+1) as
// that integer: the range is the same, but a decimal bound made the sign
// work its terms out in 13-digit steps, and the product of 1-1/k^2 from 2
// to 15. came out 0.533333333333 for 8/15.
CasNode* WholeRealAsInteger(CasNode* bound) {
  if (bound->opcode != kOpReal || BcdKindOf(bound->u.real) != BcdKind::Finite) return bound;
  CasNode* exact = CasRealLeafToRational(CasCopyTree(bound));
  if (exact->opcode != kOpInteger) {
    CasFreeTree(exact);
    return bound;
  }
  CasFreeTree(bound);
  return exact;
}

// Steps common to both signs. Null when the node goes on to its worker
// (range filled in), else the answer.
CasNode* Front(CasNode** slot, bool isSum, Range* range) {
  CasNode* node = *slot;
  if (node == nullptr || node->count < 4) CasRaiseError(kCasErrInternal);
  if (CasSecondOperand(node)->opcode != kOpName) {
    CasFreeTree(node);
    return CasNewErrorNode(kCasErrArgumentType);
  }
  if (CasCheckOperandsStrict(slot) != 0) return *slot;
  node = *slot;
  const bool relation = isSum ? HoldsRelation(node) : HoldsRelation(node->u.links.first);
  if (relation) return CasReplaceByError(node, kCasErrArgumentType);
  if (CasHasOperandOpcode(node, kOpList) != 0) return CasThreadOverLists(node, kOpList);
  for (const CasNode* operand : cas::OperandsOf(node))
    if (CasIsMatrix(operand) != 0) return CasReplaceByError(node, kCasErrArgumentType);
  range->heldTerms = IndexGoesIntoHeldForm(node);
  if (!range->heldTerms && !TermInPieces(node) && CasFreezeIfOperandInert(slot) != 0) return *slot;
  node = *slot;
  const CasNode* term = node->u.links.first;
  range->lo = WholeRealAsInteger(CasCopyTree(CasThirdOperand(node)));
  range->hi = WholeRealAsInteger(CasCopyTree(CasFourthOperand(node)));
  CasNode*& lo = range->lo;
  CasNode*& hi = range->hi;
  if ((CasIsPlusInfinity(lo) != 0 && CasIsPlusInfinity(hi) != 0) ||
      (CasIsMinusInfinity(lo) != 0 && CasIsMinusInfinity(hi) != 0)) {
    if (CasIsZero(term) != 0) {
      CasFreeTree(node);
      return CasNewZero();
    }
    if (!isSum && CasIsOne(term) != 0) {
      CasFreeTree(node);
      return CasNewOne();
    }
    return Unevaluated(node);
  }
  if (!IsAdmissibleBound(lo) || !IsAdmissibleBound(hi)) return CasReplaceByError(node, kCasErrArgumentType);
  if (CasIsPlusInfinity(lo) != 0 || CasIsMinusInfinity(hi) != 0 ||
      (CasIsPlusInfinity(hi) == 0 && CasIsMinusInfinity(lo) == 0 && KnownGreater(lo, hi))) {
    CasNode* newLo = CasMakeSum(hi, CasNewOne());
    CasNode* newHi = CasMakeDifference(lo, CasNewOne());
    lo = newLo;
    hi = newHi;
    range->reversed = true;
    if (KnownGreater(lo, hi)) {
      CasFreeTree(node);
      return isSum ? CasNewZero() : CasNewOne();
    }
  }
  if (lo->opcode != kOpInfinity && hi->opcode != kOpInfinity) {
    CasNode* d = Minus(hi, lo);
    if (!HoldsNameOrString(d) && d->opcode != kOpInteger) {
      CasNode* whole = CasMakeUnary(kOpIntg, d);
      CasFreeTree(hi);
      hi = CasMakeSum(CasCopyTree(lo), CasCopyTree(whole));
      d = whole;
    }
    range->length = d;
  }
  return nullptr;
}

bool IsUnusable(const CasNode* result) {
  return CasIsUnsignedInfinity(result) != 0 || result->opcode == kOpError || result->opcode == kOpUndefined;
}

// One search for a closed form, worked within the pool: one that grows past
// it (over a common denominator, the sum of j·sin(7j) up to 1000 became a
// quotient of polynomials in sin(7), cos(7), sin(7007), ... whose gcd took
// every node) counts as none found, and what it took is given back, so the
// sign stays as typed, as for a sum with no closed form, and keeps the value
// its terms give under approx. Any other raise goes on.
template <typename Work>
CasNode* SumWithinRoom(Work&& work, int* out) {
  CasNode* result = nullptr;
  if (CasRunWithinPool([&] { result = work(); }, false)) return result;
  *out = 1;
  return NewFailed();
}

CasNode* SumSignCore(CasNode* node) {
  Range range;
  if (CasNode* answer = Front(&node, true, &range)) return answer;
  const CasNode* term = node->u.links.first;
  const CasNode* k = CasSecondOperand(node);
  int out = 0;
  CasNode* result = range.heldTerms ? CasSumExplicit(term, k, range.lo, range.hi, &out)
                                    : SumWithinRoom([&] { return CasSumDefinite(term, k, range.lo, range.hi, 0, &out); },
                                                    &out);
  // A sign waiting for outer values is not rewritten: its piecewise met
  // e^(i) forms of sin(1) in place of the value and gave Non-Real Result.
  if (out != 0 && !range.heldTerms && CasTreeHasOpcodePair(term, kOpSin, kOpCos) != 0 &&
      CasErrorNodeHasCode(result, kCasErrBreak) == 0 && !AwaitsOuterValues(term, k)) {
    CasFreeTree(result);
    result = SumWithinRoom(
        [&] {
          // Multiplied out before the numbers are held, so that
          // e^(i k)·e^(-i k) meets as 1 instead of as a power of two held
          // atoms.
          CasNode* rewritten = CasHoldNumbers(CasExpand(CasEvaluate(CasTrigToExp(CasCopyTree(term)))));
          CasNode* sum = CasSumDefinite(rewritten, k, range.lo, range.hi, 1, &out);
          CasFreeTree(rewritten);
          return out == 0 ? CasComplexToSum(CasReleaseHoldsAndEval(sum)) : sum;
        },
        &out);
  }
  if (out == 0 && !IsUnusable(result)) {
    result = CasGroupByDenominator(result);
    if (range.reversed) result = CasMultiplyExpand(CasNewMinusOne(), result);
    CasFreeTree(node);
    return CasKeepClosedFormExact(result, range.lo, range.hi);
  }
  if (result != nullptr && result->opcode == kOpError) {
    CasFreeTree(node);
    return result;
  }
  CasFreeTree(result);
  return Unevaluated(node);
}

// A product whose first two factors are a factorial and a power of a
// factorial.
bool StartsWithFactorials(const CasNode* result) {
  if (result->opcode != kOpProduct || result->count < 2) return false;
  const CasNode* first = result->u.links.first;
  const CasNode* second = CasSecondOperand(result);
  auto factorialPower = [](const CasNode* node) {
    return node->opcode == kOpPower && node->count == 2 && node->u.links.first->opcode == kOpFactorial;
  };
  return (first->opcode == kOpFactorial && factorialPower(second)) ||
         (second->opcode == kOpFactorial && factorialPower(first));
}

CasNode* ProductSignCore(CasNode* node) {
  Range range;
  if (CasNode* answer = Front(&node, false, &range)) return answer;
  const CasNode* term = node->u.links.first;
  const CasNode* k = CasSecondOperand(node);
  int out = 0;
  CasNode* result = range.heldTerms ? CasProductExplicit(term, k, range.lo, range.hi, &out)
                                    : CasProductDefinite(term, k, range.lo, range.hi, &out);
  if (CasErrorNodeHasCode(result, kCasErrBreak) != 0) {
    CasFreeTree(node);
    return result;
  }
  if (out != 0 || IsUnusable(result)) {
    CasFreeTree(result);
    return Unevaluated(node);
  }
  bool small = false;
  if (StartsWithFactorials(result) && range.length != nullptr) {
    CasNode* hundred = CasNewIntegerFromShort(100);
    small = CasCompareValues(range.length, hundred) == kCasSignNegative;
    CasFreeTree(hundred);
  }
  if (small)
    result = CasMultiplyOutProducts(CasCombineFactorials(result), 1);
  else if (FactorialsCloseTogether(result))
    result = MergedIfSmaller(result);
  if (range.reversed) result = CasMakePower(result, CasNewMinusOne());
  CasFreeTree(node);
  return CasKeepClosedFormExact(result, range.lo, range.hi);
}

// A decimal command's sum or product of a term with trigonometric functions
// in it over numbers fewer than 10 apart: worked out exactly, it shows the
// digits the bounds on the exact value fix, as the typed integral does
// (approximated term by term in 13-digit steps, the integral of cos(t) from
// 25k to 25k + 3 degrees at k = -5 was off in its 12th digit). Typed
// decimals are read as the exact numbers they show, as the integral reads
// them. Null where
// that does not apply or the bounds fix no digit.
CasNode* SureShortRange(const CasNode* node, CasNode* (*core)(CasNode*)) {
  if (CasDecimalCommand() == 0 || node->count != 4) return nullptr;
  const CasNode* term = node->u.links.first;
  if (CasTreeHasOpcodePair(term, kOpSin, kOpCos) == 0 && CasTreeHasOpcode(term, kOpTan) == 0) return nullptr;
  const CasNode* lo = CasThirdOperand(node);
  const CasNode* hi = CasFourthOperand(node);
  if (CasIsRealNumber(lo) == 0 || CasIsRealNumber(hi) == 0) return nullptr;
  if (!ShortRange(lo, hi)) return nullptr;
  CasNode* exact = nullptr;
  CasSetDecimalCommand(0);
  const CasErrorCode code = cas::RunGuarded([&] { exact = core(CasRealsToRationals(CasCopyTree(node))); });
  CasSetDecimalCommand(1);
  if (code != kCasOk) return nullptr;
  CasNode* sure = nullptr;
  bool known = false;
  if (CasIsRealNumber(exact) == 0 && CasApproximatesToReal(exact) != 0 && CasTreeHasOpcode(exact, kOpName) == 0)
    sure = CasSureDigitsOfConstant(exact, &known);
  CasFreeTree(exact);
  return sure;
}

// A term of numbers and the index k by sums, products and powers whose
// exponent is whole or holds k: the terms whose exact sum or product is a
// number.
bool IsArithmeticTermIn(const CasNode* t, const CasNode* k) {
  switch (t->opcode) {
    case kOpInteger:
    case kOpFraction:
      return true;
    case kOpReal:
      return BcdKindOf(t->u.real) == BcdKind::Finite;
    case kOpName:
      return CasTreesEqual(t, k) != 0;
    case kOpPower:
      if (t->count != 2 || (CasSecondOperand(t)->opcode != kOpInteger && CasTreeContains(k, CasSecondOperand(t)) == 0))
        return false;
      [[fallthrough]];
    case kOpSum:
    case kOpProduct:
      for (const CasNode* operand : cas::OperandsOf(t))
        if (!IsArithmeticTermIn(operand, k)) return false;
      return true;
    default:
      return false;
  }
}

// A decimal command's sum or product of such a term with a typed decimal in
// it, between numbers: the sign of the exact values the decimals show,
// rounded once (see cas_exact_decimals.h). Carried through the closed form
// as a decimal, the base of the sum of k 0.5^k from 1 to 50 left
// 2.000000000003 for 2. Null where that does not apply, or the exact work
// fails or gives no number.
// A whole bound (an integer, or a real without a fraction) from -32767 to
// 32767 in *value.
bool WholeBound(const CasNode* bound, int* value) {
  CasNode* exact = bound->opcode == kOpReal ? CasRealLeafToRational(CasCopyTree(bound)) : CasCopyTree(bound);
  const bool whole = exact->opcode == kOpInteger && BigCompareAbsUShort(exact->u.integer, 32767) != 1;
  if (whole) *value = BigToShort(exact->u.integer);
  CasFreeTree(exact);
  return whole;
}

// A product sign (borrowed) whose term is a typed decimal c times factors
// free of decimals, between whole bounds n terms apart: c^n times the
// exact product of the rest, bounded and rounded once. Exactly, c^n alone
// can pass the integers' size (1.001^1000 in the product of 1.001k/(k+1)
// from 1 to 1000, which gave Overflow). Null where that does not apply.
CasNode* DecimalTimesExactProduct(const CasNode* node, CasNode* (*core)(CasNode*)) {
  const CasNode* term = node->u.links.first;
  if (term->opcode != kOpProduct) return nullptr;
  const CasNode* decimal = nullptr;
  for (const CasNode* factor : cas::OperandsOf(term)) {
    if (factor->opcode == kOpReal && decimal == nullptr) decimal = factor;
    else if (CasTreeHasOpcode(factor, kOpReal) != 0) return nullptr;
  }
  int lo = 0, hi = 0;
  if (decimal == nullptr || !WholeBound(CasThirdOperand(node), &lo) || !WholeBound(CasFourthOperand(node), &hi) ||
      hi < lo || hi - lo >= 32767)
    return nullptr;
  CasNode* rest = CasCopyTree(node);
  rest->u.links.first = CasMakeQuotient(rest->u.links.first, CasCopyTree(decimal));
  CasNode* product = cas::ExactOfDecimals(rest, core);
  CasFreeTree(rest);
  if (product == nullptr || CasIsRealNumber(product) == 0) {
    CasFreeTree(product);
    return nullptr;
  }
  CasNode* power = CasNewBinaryRaw(kOpPower, CasRealLeafToRational(CasCopyTree(decimal)),
                                   CasNewIntegerFromShort(static_cast<std::int16_t>(hi - lo + 1)));
  CasNode* value = CasNewBinaryRaw(kOpProduct, power, product);
  CasNode* rounded = CasConstantOfLongPowersByDigits(value, 13);
  CasFreeTree(value);
  return rounded;
}

CasNode* SignOfDecimals(const CasNode* node, CasNode* (*core)(CasNode*)) {
  if (CasDecimalCommand() == 0 || CasIsAssistMode() != 0 || node->count != 4) return nullptr;
  const CasNode* term = node->u.links.first;
  const CasNode* k = CasSecondOperand(node);
  if (k->opcode != kOpName || CasTreeHasOpcode(term, kOpReal) == 0 || !IsArithmeticTermIn(term, k)) return nullptr;
  if (CasIsRealNumber(CasThirdOperand(node)) == 0 || CasIsRealNumber(CasFourthOperand(node)) == 0) return nullptr;
  CasNode* exact = cas::ExactOfDecimals(node, core);
  if (exact == nullptr || CasIsRealNumber(exact) == 0) {
    CasFreeTree(exact);
    return node->opcode == kOpProductSign ? DecimalTimesExactProduct(node, core) : nullptr;
  }
  return cas::RoundedOnceOfExact(exact);
}

}  // namespace

// The strict engine variant would turn an answer still holding its sign
// into error 27; the engine runs in the normal variant, so the cores'
// answers stand.
CasNode* CasEvalSumSign(CasNode* node) {
  if (node == nullptr || node->opcode != kOpSumSign) CasRaiseError(kCasErrInternal);
  if (CasNode* sure = SureShortRange(node, SumSignCore)) {
    CasFreeTree(node);
    return sure;
  }
  if (CasNode* value = SignOfDecimals(node, SumSignCore)) {
    CasFreeTree(node);
    return value;
  }
  return SumSignCore(node);
}

CasNode* CasEvalProductSign(CasNode* node) {
  if (node == nullptr || node->opcode != kOpProductSign) CasRaiseError(kCasErrInternal);
  if (CasNode* sure = SureShortRange(node, ProductSignCore)) {
    CasFreeTree(node);
    return sure;
  }
  if (CasNode* value = SignOfDecimals(node, ProductSignCore)) {
    CasFreeTree(node);
    return value;
  }
  return ProductSignCore(node);
}
