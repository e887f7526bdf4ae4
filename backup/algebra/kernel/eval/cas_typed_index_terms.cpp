// Short sums and products of typed terms with pi, one typed line per index.

#include "backup/algebra/kernel/eval/cas_typed_index_terms.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/decimal_math/bcd_pi_sum.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_index_term_bounds.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/sets/cas_error_search.h"

namespace typed_index_terms {
namespace {

// The explicit expansion of the signs' handlers covers ranges this short.
constexpr std::int64_t kLongestRange = 10;
// A term with a typed real beside pi is taken term by term over longer
// ranges too, up to this many values: past ten the handler's closed form
// at 13 digits lost the wide pi sum (the sum of j*pi-105683544.43 over 11
// values showed 3000 for 172.8217082075). A term of pi and exact numbers
// alone keeps the exact closed form.
constexpr std::int64_t kLongestRealRange = 200;
// sin, cos and tan of the index are taken term by term over this many
// values, each term bounded: the handler's closed form at 13 digits was off
// in its last digits (in degrees the sum of cos(j*3pi/10) from 12 to 170
// from the 11th, in radians the sum of sin(7j) from 1 to 571 from the
// 13th), left the sign standing, or ran out of memory expanding it.
constexpr std::int64_t kLongestTrigRange = 20000;

// sin, cos or tan in the term.
bool Trig(const CasNode* term) {
  return CasTreeHasOpcodePair(term, kOpSin, kOpCos) != 0 || CasTreeHasOpcode(term, kOpTan) != 0;
}

// A tree (a name, or an element of a stored list) whose value is a finite
// real or a whole number or fraction.
bool HoldsNumber(const CasNode* tree) {
  CasNode* value = CasEvaluate(CasCopyTree(tree));
  const bool number = value != nullptr && CasFindRealError(value) == kCasOk &&
                      ((value->opcode == kOpReal && BcdKindOf(value->u.real) == BcdKind::Finite) ||
                       value->opcode == kOpInteger || value->opcode == kOpFraction);
  CasFreeTree(value);
  return number;
}

// Every name in the tree is the index, or (numbers set) stands in a part
// without the index that holds a number (a stored a, or l[2] of a stored
// list).
bool OnlyNameIs(const CasNode* tree, const CasNode* index, bool numbers = false) {
  if (tree == nullptr) return true;
  if (tree->opcode == kOpName) return CasTreesEqual(tree, index) != 0 || (numbers && HoldsNumber(tree));
  if (CasIsLeaf(tree)) return true;
  if (numbers && CasTreeHasOpcode(tree, kOpName) != 0 && CasTreeContains(index, tree) == 0 && HoldsNumber(tree))
    return true;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (!OnlyNameIs(operand, index, numbers)) return false;
  return true;
}

// A finite number: a real, an exact rational or a complex number.
bool IsNumber(const CasNode* node) {
  if (node == nullptr || CasFindRealError(node) != kCasOk) return false;
  switch (node->opcode) {
    case kOpReal:
      return BcdKindOf(node->u.real) == BcdKind::Finite;
    case kOpInteger:
    case kOpFraction:
    case kOpComplex:
      return true;
    default:
      return false;
  }
}

// The decimal reals' largest magnitude: a product past it overflows.
constexpr long double kLargestDecimal = std::numeric_limits<double>::max();

// Whether the product of two numbers surely lies past the decimal range.
bool PassesRange(const CasNode* a, const CasNode* b) {
  CasBounds first{};
  CasBounds second{};
  if (!CasValueBounds(a, &first) || !CasValueBounds(b, &second)) return false;
  const long double least = std::fmin(std::fabs(first.low), std::fabs(first.high)) *
                            std::fmin(std::fabs(second.low), std::fabs(second.high));
  return first.low * first.high > 0 && second.low * second.high > 0 && least > kLargestDecimal;
}

// A term the decimal functions refuse, its angle past their limit: the sum
// still has a value, and its bounds give the term's.
bool PastLimit(const CasNode* term) {
  return term != nullptr && (CasErrorNodeHasCode(term, kCasErrDomain) != 0 ||
                             (term->opcode == kOpReal && CasFindRealError(term) == kCasErrDomain));
}

// The sum negated or the product inverted, for a range taken upward in
// place of a downward one. False, with *total freed, where that is no
// finite number (a product of 0).
bool Reverse(CasNode** total, bool sum) {
  CasNode* value = *total;
  *total = nullptr;
  if (!IsNumber(value) || (!sum && CasIsZero(value) != 0)) {
    CasFreeTree(value);
    return false;
  }
  value = sum ? CasNumberNegate(value) : CasNumberReciprocal(value);
  if (!IsNumber(value)) {
    CasFreeTree(value);
    return false;
  }
  *total = value;
  return true;
}

// An exact bound p/q, q positive, both below 2^52: their products fit
// 128 bits.
struct Rational {
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
};

constexpr std::int64_t kReach = std::int64_t{1} << 52;

bool ReadRational(const CasNode* node, Rational* value) {
  std::int64_t n = 0;
  std::int64_t d = 1;
  if (node->opcode == kOpFraction) {
    if (node->count != 2 || !CasSmallIntegerValue(node->u.links.first, &n) ||
        !CasSmallIntegerValue(CasSecondOperand(node), &d))
      return false;
  } else if (node->opcode != kOpInteger || !CasSmallIntegerValue(node, &n)) {
    return false;
  }
  if (n <= -kReach || n >= kReach || d <= 0 || d >= kReach) return false;
  *value = {n, d};
  return true;
}

// The bound evaluated, as an exact whole number or fraction leaf: read
// exactly first (7/2 of an approx), else a decimal on its digits (a stored
// 20000 is the real 20000. in Decimal mode, a typed 61.7 is 617/10). Null
// for any other bound, or one past reach.
CasNode* ExactBound(const CasNode* bound, Rational* value) {
  CasNode* evaluated = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    cas::ModeScope exact;
    exact.DecimalCommand(0);
    evaluated = CasEvaluate(CasCopyTree(bound));
  });
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk || evaluated == nullptr || (evaluated->opcode != kOpInteger && evaluated->opcode != kOpFraction)) {
    if (code == kCasOk) CasFreeTree(evaluated);
    evaluated = CasEvaluate(CasCopyTree(bound));
  }
  if (evaluated != nullptr && evaluated->opcode == kOpReal && BcdKindOf(evaluated->u.real) == BcdKind::Finite &&
      CasFindRealError(evaluated) == kCasOk)
    evaluated = CasRealsToRationals(evaluated);
  if (evaluated != nullptr && ReadRational(evaluated, value)) return evaluated;
  CasFreeTree(evaluated);
  return nullptr;
}

// floor((b - a)), as 128-bit integers: below 2^105 in magnitude.
__int128 WholeLength(const Rational& a, const Rational& b) {
  const __int128 over = static_cast<__int128>(b.numerator) * a.denominator -
                        static_cast<__int128>(a.numerator) * b.denominator;
  const __int128 under = static_cast<__int128>(a.denominator) * b.denominator;
  const __int128 quotient = over / under;
  return over % under != 0 && over < 0 ? quotient - 1 : quotient;
}

Rational PlusWhole(const Rational& a, std::int64_t whole) {
  return {a.numerator + whole * a.denominator, a.denominator};
}

}  // namespace
}  // namespace typed_index_terms

namespace cas {

CasNode* EvaluateTypedIndexTerms(CasNode* node) {
  using namespace typed_index_terms;
  if (node == nullptr || (node->opcode != kOpSumSign && node->opcode != kOpProductSign) || node->count != 4 ||
      CasDecimalCommand() == 0 || CasIsAssistMode() != 0)
    return nullptr;
  std::vector<const CasNode*> operands;
  for (const CasNode* operand : cas::OperandsOf(node)) operands.push_back(operand);
  const CasNode* term = operands[0];
  const CasNode* index = operands[1];
  // In degrees a stored number may stand beside the index (a+j*pi of a
  // stored 632.53): evaluated with the index free, the term took pi at 13
  // digits, and the sum at j = 105280 was off in its 13th digit.
  const bool trig = Trig(term);
  if (index->opcode != kOpName || (CasTreeHasOpcode(term, kOpPi) == 0 && !trig) || !OnlyNameIs(term, index, trig))
    return nullptr;
  for (const CasNode* operand : operands)
    if (CasTreeHasOpcodePair(operand, kOpList, kOpMatrix) != 0) return nullptr;
  Rational first{};
  Rational last{};
  CasNode* value = ExactBound(operands[2], &first);
  if (value == nullptr) return nullptr;
  CasNode* end = ExactBound(operands[3], &last);
  if (end == nullptr) {
    CasFreeTree(value);
    return nullptr;
  }
  // A range from a down to b is the range from b+1 up to a-1, the sum
  // negated and the product inverted; a length that is no whole number is
  // cut to its whole part (from 1 to 61.7 is from 1 to 61, from 1.5 to 4
  // takes 1.5, 2.5 and 3.5). Worked out by the handler in 13-digit closed
  // forms, such trig sums were wrong in their last digits.
  const bool reversed = WholeLength(first, last) < 0;
  if (reversed) {
    const Rational top = PlusWhole(first, -1);
    first = PlusWhole(last, 1);
    last = top;
    CasFreeTree(value);
    value = CasMakeSum(end, CasNewOne());
  } else {
    CasFreeTree(end);
  }
  const __int128 span = WholeLength(first, last);
  const bool whole = first.denominator == 1 && last.denominator == 1;
  const std::int64_t longest = trig                                 ? kLongestTrigRange
                               : CasTreeHasOpcode(term, kOpReal) != 0 ? kLongestRealRange
                                                                      : kLongestRange;
  // An empty range is the handler's (0 or 1); other terms keep whole,
  // ascending ranges only.
  if (span < 0 || span >= longest || (!trig && (reversed || !whole))) {
    CasFreeTree(value);
    return nullptr;
  }
  const auto count = static_cast<std::int64_t>(span) + 1;
  const bool sum = node->opcode == kOpSumSign;
  // The term's protection of the index is left off: the index is put in as
  // a number, and each term evaluated would protect it once more, up to the
  // count's limit of 255 (the 256th term gave Insufficient Memory).
  const CasNode* body = term;
  if (term->opcode == kOpProtect && term->count == 2 && OnlyNameIs(term->u.links.cells->operand, index))
    body = term->u.links.first;
  CasNode* total = sum ? CasNewZero() : CasNewOne();
  // A long degree sum adds its reals on their exact digits and rounds once:
  // in 13-digit steps each step's rounding adds up, a unit or more in the
  // last digits of a sum of a few hundred values.
  const bool wide = sum && trig && count > kLongestRange;
  std::vector<BcdReal> reals;
  bool allReal = wide;
  // Each term's own rounding, and a product's at each step, still add up:
  // bounds on the terms show the digits that survive them.
  // A single term is bounded too: its fraction in the angle (cos(j/3) at
  // 839 in radians, sin(4/13 j) at 528 in degrees) was taken in 13-digit
  // steps and lost its last digits.
  const bool radians = CasGetAngleMode() == 1;
  std::optional<IndexTermBounds> bounds;
  if (trig) bounds.emplace(body, index, sum);
  // A product that passes the decimal range before a term that is exactly
  // 0 is 0: multiplied on, the steps raised Overflow (the product of
  // j*cos(0.5j+90) in degrees from 1 to 496).
  bool zero = false;
  bool passed = false;
  for (std::int64_t k = 0; k < count; ++k) {
    CasNode* typed = CasCopyTree(body);
    CasSubstitute(&typed, index, value, 0);
    typed = CasEvaluate(typed);
    // Under approx in Standard mode a term stays exact (sin(7)): its
    // decimal value is what the steps add.
    if (typed != nullptr && !IsNumber(typed) && (typed->flags & kCasFlagConstant) != 0 &&
        CasTreeHasOpcode(typed, kOpError) == 0)
      typed = CasApproximate(typed);
    if (bounds) bounds->Add(value);
    BcdReal wide{};
    if (PastLimit(typed) && bounds && bounds->LastTerm(&wide)) {
      CasFreeTree(typed);
      typed = CasNewRealLeaf(wide);
    }
    if (!IsNumber(typed)) {
      // A pole, an error or a form left standing: the handler decides, as
      // before (a sum over a pole stays unevaluated).
      CasFreeTree(typed);
      CasFreeTree(total);
      CasFreeTree(value);
      return nullptr;
    }
    if (allReal) {
      BcdReal real{};
      allReal = typed->opcode == kOpReal || CasIntegerAsExactReal(typed, &real);
      reals.push_back(typed->opcode == kOpReal ? typed->u.real : real);
    }
    if (!sum) {
      zero = zero || CasIsZero(typed) != 0;
      passed = passed || PassesRange(total, typed);
    }
    if (passed)
      CasFreeTree(typed);
    else
      total = sum ? CasMakeSum(total, typed) : CasMakeProduct(total, typed);
    value = CasMakeSum(value, CasNewOne());
  }
  CasFreeTree(value);
  // In radians a product past the range may come back into it (powers of
  // 10 to 300 sin(j pi/10) from 1 to 20 give 1): the handler decides.
  if (passed && !zero && (radians || reversed)) {
    CasFreeTree(total);
    return nullptr;
  }
  if (passed) {
    CasFreeTree(total);
    if (!zero) CasRaiseError(kCasErrOverflow);
    total = CasNewZero();
  }
  BcdReal exact{};
  if (allReal && BcdPiMultipleSum(BcdPiSumExact{}, reals.data(), static_cast<int>(reals.size()), exact) &&
      BcdKindOf(exact) == BcdKind::Finite) {
    CasFreeTree(total);
    total = CasNewRealLeaf(CasRealFlushUnderflow(exact));
  }
  if (reversed) {
    if (!Reverse(&total, sum)) return nullptr;
    if (bounds) bounds->Reverse();
  }
  // In radians, steps the bounds contradict took an angle otherwise than
  // typed (a fraction p/q at 13 digits, sin(355/113 j) near a multiple of
  // pi): the handler decides, as before. So does a range that runs down or
  // has bounds that are no whole numbers, in either unit, unless bounds
  // back its steps: at j = 49.5 the typed 123456789.123*j took 13 digits of
  // 6111111061.5885 degrees, and the sum was wrong from its 3rd digit.
  const bool backed = bounds && total != nullptr && total->opcode == kOpReal && bounds->Known();
  if ((reversed || !whole) && !backed) {
    CasFreeTree(total);
    return nullptr;
  }
  if ((radians || reversed || !whole) && backed && bounds->Contradicts(total->u.real)) {
    CasFreeTree(total);
    return nullptr;
  }
  if (bounds && total != nullptr && total->opcode == kOpReal) {
    if (CasNode* sure = bounds->Settle(total->u.real)) {
      CasFreeTree(total);
      total = sure;
    }
  }
  bounds.reset();
  CasFreeTree(node);
  return total;
}

}  // namespace cas
