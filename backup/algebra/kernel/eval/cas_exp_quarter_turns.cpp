#include "backup/algebra/kernel/eval/cas_exp_quarter_turns.h"
#include <vector>

#include "backup/algebra/functions/complex/cas_complex_decimal_value.h"
#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_complex_util.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_pi_complex_angle.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_complex_constant_value.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

using cas::complexutil::FirstOf;
using cas::complexutil::IsComplexValue;
using cas::complexutil::SecondOf;

bool IsZero(const CasNode* node) { return node->opcode == kOpInteger && CasIsZero(node); }

// a^w = e^(w ln a) for a positive integer or fraction a other than 1:
// 2^(pi i/ln 2) is e^(pi i), -1 exactly, where the exponent's 13-digit
// value left an imaginary part of -2.07E-13.
bool IsPositiveRational(const CasNode* base) {
  return (base->opcode == kOpInteger || base->opcode == kOpFraction) && CasNumberSign(base) > 0 &&
         !CasIsSmallInt(base, 1);
}

// A positive real constant with no name, real or imaginary part in it
// (sqrt(2), 2^(1/3)+1): its power is bounded instead of worked out in long
// double.
bool IsPositiveConstant(const CasNode* base) {
  if (CasTreeHasOpcodePair(base, kOpName, kOpReal) != 0 || CasTreeHasOpcodePair(base, kOpList, kOpMatrix) != 0 ||
      CasTreeHasOpcodeTriple(base, kOpImagUnit, kOpComplex, kOpSymbolicComplex) != 0)
    return false;
  CasBounds b{};
  return CasValueBounds(base, &b) && b.low > 0;
}

// a^w for e, a positive rational or a positive real constant a and a
// constant w with i in it, not yet evaluated.
bool IsImaginaryPower(const CasNode* node) {
  if (node->opcode != kOpPower || node->count != 2 || node->u.links.first == nullptr) return false;
  const CasNode* base = node->u.links.first;
  const CasNode* exponent = CasSecondOperand(node);
  if ((exponent->flags & kCasFlagConstant) == 0 || CasTreeHasOpcodePair(exponent, kOpImagUnit, kOpComplex) == 0)
    return false;
  return base->opcode == kOpE || IsPositiveRational(base) || IsPositiveConstant(base);
}

// A copy of an imaginary term of the exponent, times ln a where the base
// a is not e.
CasNode* TimesLnOfBase(const CasNode* base, const CasNode* term) {
  if (base->opcode == kOpE) return CasCopyTree(term);
  return CasNewBinary(kOpProduct, CasCopyTree(term), CasNewUnary(kOpLn, CasCopyTree(base)));
}

// scale a^x (each bounded) turned by (quarter/2 + rest)·pi, rest an exact
// fraction: each part rounded once, a part that the turn makes 0 exactly 0.
CasNode* BoundedTurnedPower(const CasNode* base, const CasNode* x, int quarter, const CasNode* rest,
                            const CasNode* scale) {
  CasBounds modulus{1, 1};
  if (!IsZero(x)) {
    CasNode* power = CasNewBinary(kOpPower, CasCopyTree(base), CasCopyTree(x));
    const bool bounded = CasValueBounds(power, &modulus);
    CasFreeTree(power);
    if (!bounded || !(modulus.low > 0)) return nullptr;
  }
  std::int64_t p = 0;
  std::int64_t q = 1;
  if (rest->opcode == kOpFraction) {
    if (!CasSmallIntegerValue(rest->u.links.first, &p, 4) || !CasSmallIntegerValue(CasSecondOperand(rest), &q, 4))
      return nullptr;
  } else if (!CasSmallIntegerValue(rest, &p, 4)) {
    return nullptr;
  }
  // quarter/2 + p/q turns of pi.
  std::int64_t top = quarter * q + 2 * p;
  const std::int64_t bottom = 2 * q;
  if (scale != nullptr) {
    CasBounds k{};
    if (!CasValueBounds(scale, &k) || (k.low <= 0 && k.high >= 0)) return nullptr;
    if (k.high < 0) top += bottom;
    modulus = CasBoundsProduct(modulus, CasBoundsAbs(k));
  }
  return CasTurnedBoundedValue(modulus, top, bottom);
}

// a to x, times e to (quarter/2 + rest)·pi·i (times scale), from the exact
// x, each part rounded once; false where x is not a number.
bool SettleTurnedExp(CasNode** slot, CasNode* x, int quarter, const CasNode* rest, const CasNode* base,
                     const CasNode* scale) {
  CasNode* exact = cas::ExactValueOf(CasRealsToRationals(x));
  const bool rational = exact->opcode == kOpInteger || exact->opcode == kOpFraction;
  CasNode* settled = nullptr;
  BcdComplex value{};
  if (base->opcode != kOpE && !IsPositiveRational(base)) {
    if (rational || CasTreeHasOpcodePair(exact, kOpName, kOpReal) == 0)
      settled = BoundedTurnedPower(base, exact, quarter, rest, scale);
  } else if (rational) {
    if (CasDecimalPiComplexExp(quarter, exact, rest, &value, base->opcode == kOpE ? nullptr : base, scale))
      settled = CasDecimalComplexForm(value);
  } else if (CasTreeHasOpcodePair(exact, kOpName, kOpReal) == 0) {
    // A constant x that is no fraction (e^(-pi/2 - pi i)) bounded as well:
    // in the command's decimals e^x took a 13-digit pi/2 and ended in 507
    // for 508.
    settled = BoundedTurnedPower(base, exact, quarter, rest, scale);
  }
  CasFreeTree(exact);
  if (settled == nullptr) return false;
  CasFreeTree(*slot);
  *slot = settled;
  return true;
}

// In a Complex decimal command, a product (not yet evaluated) of factors e^w
// (or e) and of non-zero integers and fractions, one of them a turn holding
// pi and i: e to the sum of the exponents (made), *numbers (made) the
// product of the numbers or null where there are none. Null for any other
// node.
CasNode* MergedExpFactors(const CasNode* product, CasNode** numbers) {
  *numbers = nullptr;
  if (CasDecimalCommand() == 0 || CasGetComplexMode() == 1 || product->opcode != kOpProduct || product->count < 2)
    return nullptr;
  const auto isExp = [](const CasNode* factor) {
    return factor->opcode == kOpE || (factor->opcode == kOpPower && factor->count == 2 &&
                                      factor->u.links.first->opcode == kOpE &&
                                      (CasSecondOperand(factor)->flags & kCasFlagConstant) != 0);
  };
  const auto isNumber = [](const CasNode* factor) {
    return (factor->opcode == kOpInteger || factor->opcode == kOpFraction) && CasIsZero(factor) == 0;
  };
  // Only a product of such powers and numbers alone: beside another factor
  // the turn, rounded once, would be rounded again by the product.
  bool turn = false;
  for (const CasNode* factor : cas::OperandsOf(product)) {
    if (isNumber(factor)) continue;
    if (!isExp(factor)) return nullptr;
    if (factor->opcode == kOpE) continue;
    const CasNode* exponent = CasSecondOperand(factor);
    turn = turn ||
           (CasTreeHasOpcode(exponent, kOpPi) != 0 && CasTreeHasOpcodePair(exponent, kOpImagUnit, kOpComplex) != 0);
  }
  if (!turn) return nullptr;
  std::vector<CasNode*> terms;
  for (const CasNode* factor : cas::OperandsOf(product)) {
    if (isNumber(factor)) {
      *numbers = *numbers == nullptr ? CasCopyTree(factor) : CasNumberMul(*numbers, CasCopyTree(factor));
    } else if (factor->opcode == kOpE) {
      terms.push_back(CasNewOne());
    } else if (const CasNode* exponent = CasSecondOperand(factor); exponent->opcode == kOpSum) {
      for (const CasNode* term : cas::OperandsOf(exponent)) terms.push_back(CasCopyTree(term));
    } else {
      terms.push_back(CasCopyTree(exponent));
    }
  }
  // Every exponent was a constant, so is their sum.
  CasNode* exponent = cas::SumOfTerms(terms);
  exponent->flags |= kCasFlagConstant;
  return CasNewBinary(kOpPower, CasNewE(), exponent);
}

}  // namespace

namespace cas {

bool SettleExpOfQuarterTurns(CasNode** slot, const CasNode* multiplier) {
  CasNode* power = *slot;
  // Real mode refuses the imaginary exponent itself (Non-Real Result), as
  // the exact command does.
  if (CasDecimalCommand() == 0 || CasGetComplexMode() == 1 || power->opcode != kOpPower || power->count != 2)
    return false;
  const CasNode* exponent = CasSecondOperand(power);
  if ((exponent->flags & kCasFlagConstant) == 0 || CasTreeHasOpcode(exponent, kOpPi) == 0 ||
      CasTreeHasOpcodePair(exponent, kOpImagUnit, kOpComplex) == 0)
    return false;
  if (power->u.links.first->opcode != kOpE && !IsPositiveRational(power->u.links.first) &&
      !IsPositiveConstant(power->u.links.first))
    return false;
  // The terms with i (no decimal among them: their sum is worked out
  // exactly; for a base a other than e each times ln a) and the real rest,
  // which may hold decimals.
  std::vector<CasNode*> imaginary;
  std::vector<CasNode*> real;
  std::vector<const CasNode*> terms{exponent};
  if (exponent->opcode == kOpSum) {
    terms.clear();
    for (const CasNode* term : cas::OperandsOf(exponent)) terms.push_back(term);
  }
  for (const CasNode* term : terms) {
    const bool withI = CasTreeHasOpcodePair(term, kOpImagUnit, kOpComplex) != 0;
    if (withI)
      imaginary.push_back(TimesLnOfBase(power->u.links.first, term));
    else
      real.push_back(CasCopyTree(term));
  }
  const auto release = [](std::vector<CasNode*>& nodes) {
    for (CasNode* node : nodes) CasFreeTree(node);
    nodes.clear();
  };
  int quarters = -1;
  CasNode* rest = nullptr;
  if (!imaginary.empty()) {
    CasNode* iy = cas::SumOfTerms(imaginary);
    // A typed decimal there (2.5*pi*i) is the exact decimal it shows.
    CasNode* exact = CasRealsToRationals(iy);
    CasNode* y = cas::ExactValueOf(CasNewBinary(kOpProduct, CasNewBinary(kOpComplex, CasNewZero(), CasNewMinusOne()), exact));
    if (CasTreeHasOpcodeTriple(y, kOpReal, kOpImagUnit, kOpComplex) == 0 && !cas::PiQuarterTurns(y, &quarters, &rest))
      quarters = -1;
    CasFreeTree(y);
  }
  if (quarters < 0) {
    release(real);
    return false;
  }
  // An exact x: both parts rounded once from it (e^(-7/3) in decimals
  // ended in 444 for 441).
  const bool whole = IsZero(rest);
  {
    std::vector<CasNode*> copies;
    for (const CasNode* term : real) copies.push_back(CasCopyTree(term));
    const bool settled =
        SettleTurnedExp(slot, cas::SumOfTerms(copies), quarters, rest, power->u.links.first, multiplier);
    if (settled || !whole || multiplier != nullptr) {
      CasFreeTree(rest);
      release(real);
      return settled;
    }
  }
  CasFreeTree(rest);
  // a^x in the command's own decimals, then turned by i^quarters.
  CasNode* x = cas::SumOfTerms(real);
  CasNode* scale = CasApproximate(CasEvaluate(CasNewBinary(kOpPower, CasCopyTree(power->u.links.first), x)));
  if (IsComplexValue(scale)) {
    CasFreeTree(scale);
    return false;
  }
  CasFreeTree(power);
  if (scale->opcode == kOpError) {
    *slot = scale;
    return true;
  }
  if (quarters >= 2) scale = CasIsNumber(scale) ? CasNumberNegate(scale) : CasMultiplyExpand(CasNewMinusOne(), scale);
  *slot = quarters % 2 == 0 ? scale : CasMakeComplexForm(CasNewZero(), scale);
  return true;
}

bool SettleImaginaryPower(CasNode** slot) {
  const CasNode* node = *slot;
  if ((node->opcode != kOpPower && node->opcode != kOpProduct) || !IsComplexDecimalCommandConstant(node)) return false;
  const std::vector<const CasNode*> factors = FactorsOf(node);
  int powers = 0;
  for (const CasNode* factor : factors) {
    if (IsImaginaryPower(factor)) {
      ++powers;
    } else if (((factor->opcode != kOpInteger && factor->opcode != kOpFraction) || CasIsZero(factor) != 0) &&
               factor->opcode != kOpPi && factor->opcode != kOpE) {
      return false;
    }
  }
  if (powers == 0) return false;
  // Each base and exponent exact, the powers themselves left standing:
  // worked out, a power would be its 13-digit value already.
  std::vector<CasNode*> exact;
  for (const CasNode* factor : factors) {
    exact.push_back(IsImaginaryPower(factor)
                        ? CasNewBinary(kOpPower, cas::ExactValueOf(CasCopyTree(factor->u.links.first)),
                                       cas::ExactValueOf(CasCopyTree(CasSecondOperand(factor))))
                        : cas::ExactValueOf(CasCopyTree(factor)));
  }
  CasNode* tree = exact.size() == 1 ? exact[0] : CasNewNodeOver(kOpProduct, exact);
  CasNode* value = CasComplexConstantValue(tree);
  CasFreeTree(tree);
  if (value == nullptr) return false;
  CasFreeTree(*slot);
  *slot = value;
  return true;
}

bool MergeExpFactors(CasNode** slot) {
  CasNode* numbers = nullptr;
  CasNode* merged = MergedExpFactors(*slot, &numbers);
  if (merged == nullptr) return false;
  if (numbers != nullptr) {
    CasFreeTree(numbers);
    CasFreeTree(merged);
    return false;
  }
  CasFreeTree(*slot);
  *slot = merged;
  return true;
}

bool SettleScaledExpFactors(CasNode** slot) {
  CasNode* numbers = nullptr;
  CasNode* merged = MergedExpFactors(*slot, &numbers);
  if (merged == nullptr) return false;
  const bool settled = numbers != nullptr && SettleExpOfQuarterTurns(&merged, numbers);
  if (numbers != nullptr) CasFreeTree(numbers);
  if (!settled) {
    CasFreeTree(merged);
    return false;
  }
  CasFreeTree(*slot);
  *slot = merged;
  return true;
}

}  // namespace cas
