/*
 * Settles sin, cos and tan of constant complex angles holding pi by exact arithmetic, so that
 * rounding happens only when the final decimal value is formed. SettleTrigOfPiComplex drives it:
 * SplitPiComplexAngle parts the angle into exact x and y, PiQuarterTurns reduces x, and
 * CasDecimalPiComplexTrig gets the pieces. The splitting steps work on copies, so the caller's
 * tree survives a refusal. The last two functions are tests and helpers for callers that settle
 * other constants.
 */
#include "backup/algebra/kernel/eval/cas_pi_complex_angle.h"

#include <cstdint>

#include "backup/algebra/functions/complex/cas_complex_decimal_value.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

bool IsRational(const CasNode* node) { return node->opcode == kOpInteger || node->opcode == kOpFraction; }

bool HasI(const CasNode* node) { return CasTreeHasOpcodePair(node, kOpImagUnit, kOpComplex) != 0; }

}  // namespace

namespace cas {

CasNode* ExactValueOf(CasNode* tree) {
  ModeScope exact;
  exact.DecimalCommand(0);
  return CasEvaluate(tree);
}

CasNode* SumOfTerms(std::vector<CasNode*>& terms) {
  if (terms.empty()) return CasNewZero();
  CasNode* sum = terms.size() == 1 ? terms[0] : CasNewNodeOver(kOpSum, terms);
  // The nodes now belong to the sum, so the caller's vector must not keep pointers to them.
  terms.clear();
  return sum;
}

bool SplitPiComplexAngle(const CasNode* angle, CasNode** real, CasNode** imag) {
  if ((angle->flags & kCasFlagConstant) == 0 || CasTreeHasOpcode(angle, kOpPi) == 0 || !HasI(angle)) return false;
  std::vector<CasNode*> withI;
  std::vector<CasNode*> without;
  // Only a top-level sum is parted. A product such as pi·(1+i) goes whole to withI, still holds i
  // after the division below, and is refused.
  if (angle->opcode == kOpSum) {
    for (const CasNode* term : cas::OperandsOf(angle)) (HasI(term) ? withI : without).push_back(CasCopyTree(term));
  } else {
    withI.push_back(CasCopyTree(angle));
  }
  // Multiplying by 0 - 1i divides by i: a term 3i becomes 3.
  CasNode* y = cas::ExactValueOf(CasNewBinary(kOpProduct, CasNewBinary(kOpComplex, CasNewZero(), CasNewMinusOne()),
                                    CasRealsToRationals(cas::SumOfTerms(withI))));
  CasNode* x = cas::ExactValueOf(CasRealsToRationals(cas::SumOfTerms(without)));
  if (CasTreeHasOpcodeTriple(y, kOpReal, kOpImagUnit, kOpComplex) != 0 ||
      CasTreeHasOpcodeTriple(x, kOpReal, kOpImagUnit, kOpComplex) != 0) {
    CasFreeTree(x);
    CasFreeTree(y);
    return false;
  }
  *real = x;
  *imag = y;
  return true;
}

bool PiQuarterTurns(const CasNode* value, int* quarter, CasNode** rest) {
  if (CasTreeHasOpcode(value, kOpPi) == 0) return false;
  CasNode* turns = cas::ExactValueOf(CasNewBinary(kOpProduct, CasNewBinary(kOpDivide, CasCopyTree(value), CasNewPi()), CasNewTwo()));
  // A real part such as pi + 1 leaves 1/pi in the quotient and is refused here.
  if (!IsRational(turns)) {
    CasFreeTree(turns);
    return false;
  }
  // Adding 1/2 before the floor picks the nearest quarter turn. For 7pi/6, turns is 7/3, whole is
  // 2 and rest is (7/3 - 2)/2 = 1/6. For -pi/2, n is -1, which the double remainder turns into
  // quarter 3.
  CasNode* whole = CasNumberFloor(CasNumberAdd(CasCopyTree(turns), CasNewFraction(1, 2)));
  std::int64_t n = 0;
  if (!CasSmallIntegerValue(whole, &n)) {
    CasFreeTree(whole);
    CasFreeTree(turns);
    return false;
  }
  *quarter = static_cast<int>(((n % 4) + 4) % 4);
  // (turns - n)/2 of pi.
  *rest = CasNumberMul(CasNumberAdd(turns, CasNumberNegate(whole)), CasNewFraction(1, 2));
  return true;
}

bool SettleTrigOfPiComplex(CasNode** slot) {
  CasNode* trig = *slot;
  if (CasDecimalCommand() == 0 || CasGetComplexMode() == 1 || CasGetAngleMode() != 1 || trig->count != 1) return false;
  // Any opcode but sin and cos is taken as tan, so callers must pass only these three.
  const CasComplexFunction function = trig->opcode == kOpSin   ? CasComplexFunction::kSin
                                      : trig->opcode == kOpCos ? CasComplexFunction::kCos
                                                               : CasComplexFunction::kTan;
  CasNode* x = nullptr;
  CasNode* y = nullptr;
  if (!SplitPiComplexAngle(trig->u.links.first, &x, &y)) return false;
  int quarter = 0;
  CasNode* rest = nullptr;
  BcdComplex value{};
  // The order matters: rest stays null unless PiQuarterTurns succeeded, which the cleanup below
  // relies on.
  const bool settled = IsRational(y) && PiQuarterTurns(x, &quarter, &rest) &&
                       CasDecimalPiComplexTrig(function, quarter, rest, y, &value);
  CasFreeTree(x);
  CasFreeTree(y);
  if (rest != nullptr) CasFreeTree(rest);
  if (!settled) return false;
  CasFreeTree(trig);
  *slot = CasDecimalComplexForm(value);
  return true;
}

bool IsComplexDecimalCommandConstant(const CasNode* node) {
  // The count is tested before the links are read, since leaves keep other data in u.
  return CasDecimalCommand() != 0 && CasGetComplexMode() != 1 && node->count >= 2 && node->u.links.first != nullptr &&
         CasTreeHasOpcodePair(node, kOpName, kOpReal) == 0 && CasTreeHasOpcodePair(node, kOpList, kOpMatrix) == 0 &&
         CasTreeHasOpcodeTriple(node, kOpSin, kOpCos, kOpTan) == 0;
}

// The pointers borrow from node and last only as long as it does; nested products are not
// flattened.
std::vector<const CasNode*> FactorsOf(const CasNode* node) {
  if (node->opcode != kOpProduct) return {node};
  std::vector<const CasNode*> factors;
  for (const CasNode* factor : cas::OperandsOf(node)) factors.push_back(factor);
  return factors;
}

}  // namespace cas
