#include "backup/algebra/kernel/eval/cas_exp_quarter_turns.h"
#include <vector>

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/complex/cas_complex_util.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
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

// The exact value of a constant tree, worked out outside the decimal
// command.
CasNode* ExactOf(CasNode* tree) {
  cas::ModeScope exact;
  exact.DecimalCommand(0);
  return CasEvaluate(tree);
}

// The quarter turns in y (2y/pi), mod 4, when y is a whole multiple of
// pi/2; -1 otherwise.
int QuarterTurnsOf(const CasNode* y) {
  if (CasTreeHasOpcode(y, kOpPi) == 0) return -1;
  CasNode* turns = CasNewBinary(kOpDivide, CasCopyTree(y), CasNewPi());
  CasNode* quarters = ExactOf(CasNewBinary(kOpProduct, turns, CasNewTwo()));
  std::int64_t n = 0;
  const bool whole = quarters->opcode == kOpInteger && CasSmallIntegerValue(quarters, &n);
  CasFreeTree(quarters);
  return whole ? static_cast<int>(((n % 4) + 4) % 4) : -1;
}

}  // namespace

namespace cas {

bool SettleExpOfQuarterTurns(CasNode** slot) {
  CasNode* power = *slot;
  // Real mode refuses the imaginary exponent itself (Non-Real Result), as
  // the exact command does.
  if (CasDecimalCommand() == 0 || CasGetComplexMode() == 1 || power->opcode != kOpPower || power->count != 2 ||
      power->u.links.first->opcode != kOpE)
    return false;
  const CasNode* exponent = CasSecondOperand(power);
  if ((exponent->flags & kCasFlagConstant) == 0 || CasTreeHasOpcode(exponent, kOpPi) == 0 ||
      CasTreeHasOpcodePair(exponent, kOpImagUnit, kOpComplex) == 0)
    return false;
  // The terms with i (no decimal among them: their sum is worked out
  // exactly) and the real rest, which may hold decimals.
  std::vector<CasNode*> imaginary;
  std::vector<CasNode*> real;
  std::vector<const CasNode*> terms{exponent};
  if (exponent->opcode == kOpSum) {
    terms.clear();
    for (const CasNode* term : cas::OperandsOf(exponent)) terms.push_back(term);
  }
  for (const CasNode* term : terms) {
    const bool withI = CasTreeHasOpcodePair(term, kOpImagUnit, kOpComplex) != 0;
    (withI ? imaginary : real).push_back(CasCopyTree(term));
  }
  const auto release = [](std::vector<CasNode*>& nodes) {
    for (CasNode* node : nodes) CasFreeTree(node);
    nodes.clear();
  };
  int quarters = -1;
  if (!imaginary.empty()) {
    CasNode* iy = imaginary.size() == 1 ? imaginary[0] : CasNewNodeOver(kOpSum, imaginary);
    imaginary.clear();
    // A typed decimal there (2.5*pi*i) is the exact decimal it shows.
    CasNode* exact = CasRealsToRationals(iy);
    CasNode* y = ExactOf(CasNewBinary(kOpProduct, CasNewBinary(kOpComplex, CasNewZero(), CasNewMinusOne()), exact));
    if (CasTreeHasOpcodeTriple(y, kOpReal, kOpImagUnit, kOpComplex) == 0) quarters = QuarterTurnsOf(y);
    CasFreeTree(y);
  }
  if (quarters < 0) {
    release(real);
    return false;
  }
  // e^x in the command's own decimals, then turned by i^quarters.
  CasNode* x = real.empty() ? CasNewZero() : real.size() == 1 ? real[0] : CasNewNodeOver(kOpSum, real);
  real.clear();
  CasNode* scale = CasApproximate(CasEvaluate(CasNewBinary(kOpPower, CasNewE(), x)));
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

}  // namespace cas
