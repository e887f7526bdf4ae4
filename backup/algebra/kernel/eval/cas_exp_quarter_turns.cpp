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

// A copy of an imaginary term of the exponent, times ln a where the base
// a is not e.
CasNode* TimesLnOfBase(const CasNode* base, const CasNode* term) {
  if (base->opcode == kOpE) return CasCopyTree(term);
  return CasNewBinary(kOpProduct, CasCopyTree(term), CasNewUnary(kOpLn, CasCopyTree(base)));
}

// a to x, times e to (quarter/2 + rest)·pi·i, from the exact x, each part
// rounded once; false where x is not a number.
bool SettleTurnedExp(CasNode** slot, CasNode* x, int quarter, const CasNode* rest, const CasNode* base) {
  CasNode* exact = cas::ExactValueOf(CasRealsToRationals(x));
  BcdComplex value{};
  const bool settled = (exact->opcode == kOpInteger || exact->opcode == kOpFraction) &&
                       CasDecimalPiComplexExp(quarter, exact, rest, &value, base->opcode == kOpE ? nullptr : base);
  CasFreeTree(exact);
  if (!settled) return false;
  CasFreeTree(*slot);
  *slot = CasDecimalComplexForm(value);
  return true;
}

}  // namespace

namespace cas {

bool SettleExpOfQuarterTurns(CasNode** slot) {
  CasNode* power = *slot;
  // Real mode refuses the imaginary exponent itself (Non-Real Result), as
  // the exact command does.
  if (CasDecimalCommand() == 0 || CasGetComplexMode() == 1 || power->opcode != kOpPower || power->count != 2 ||
      (power->u.links.first->opcode != kOpE && !IsPositiveRational(power->u.links.first)))
    return false;
  const CasNode* exponent = CasSecondOperand(power);
  if ((exponent->flags & kCasFlagConstant) == 0 || CasTreeHasOpcode(exponent, kOpPi) == 0 ||
      CasTreeHasOpcodePair(exponent, kOpImagUnit, kOpComplex) == 0)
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
    const bool settled = SettleTurnedExp(slot, cas::SumOfTerms(copies), quarters, rest, power->u.links.first);
    if (settled || !whole) {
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

bool MergeExpFactors(CasNode** slot) {
  CasNode* product = *slot;
  if (CasDecimalCommand() == 0 || CasGetComplexMode() == 1 || product->opcode != kOpProduct || product->count < 2)
    return false;
  const auto isExp = [](const CasNode* factor) {
    return factor->opcode == kOpPower && factor->count == 2 && factor->u.links.first->opcode == kOpE &&
           (CasSecondOperand(factor)->flags & kCasFlagConstant) != 0;
  };
  // Only a product of such powers alone: beside another factor the turn,
  // rounded once, would be rounded again by the product.
  bool turn = false;
  for (const CasNode* factor : cas::OperandsOf(product)) {
    if (!isExp(factor)) return false;
    const CasNode* exponent = CasSecondOperand(factor);
    turn = turn ||
           (CasTreeHasOpcode(exponent, kOpPi) != 0 && CasTreeHasOpcodePair(exponent, kOpImagUnit, kOpComplex) != 0);
  }
  if (!turn) return false;
  std::vector<CasNode*> terms;
  for (const CasNode* factor : cas::OperandsOf(product)) {
    const CasNode* exponent = CasSecondOperand(factor);
    if (exponent->opcode == kOpSum) {
      for (const CasNode* term : cas::OperandsOf(exponent)) terms.push_back(CasCopyTree(term));
    } else {
      terms.push_back(CasCopyTree(exponent));
    }
  }
  // Every exponent was a constant, so is their sum.
  CasNode* exponent = cas::SumOfTerms(terms);
  exponent->flags |= kCasFlagConstant;
  CasFreeTree(product);
  *slot = CasNewBinary(kOpPower, CasNewE(), exponent);
  return true;
}

}  // namespace cas
