// The evaluator's operand walk for decimal commands: quotients of reals and
// degree-mode trigonometry of values known only once evaluated.

#include "backup/algebra/kernel/eval/cas_decimal_operands.h"

#include <vector>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal_math/bcd_degree_trig.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/sets/cas_error_search.h"

// Named apart: the unity build joins this file with others that have
// helpers of the same names.
namespace decimal_walk {
namespace {

bool IsFinal(const CasNode* node) { return (node->flags & kCasFlagFinal) != 0; }

bool IsFiniteReal(const CasNode* node) {
  return node != nullptr && node->opcode == kOpReal && BcdKindOf(node->u.real) == BcdKind::Finite;
}

bool IsRational(const CasNode* node) {
  return node != nullptr && (node->opcode == kOpInteger || node->opcode == kOpFraction);
}

const CasNode* SecondOperand(const CasNode* node) {
  return node->u.links.cells != nullptr ? node->u.links.cells->operand : nullptr;
}

// x^-1, not yet evaluated.
bool IsReciprocal(const CasNode* node) {
  return node->opcode == kOpPower && !IsFinal(node) && node->count == 2 && node->u.links.first != nullptr &&
         CasIsNegSmallInt(SecondOperand(node), 1) != 0;
}

bool IsPiReciprocal(const CasNode* node) {
  return node->opcode == kOpPower && node->count == 2 && node->u.links.first != nullptr &&
         node->u.links.first->opcode == kOpPi && CasIsNegSmallInt(SecondOperand(node), 1) != 0;
}

bool IsInverseTrig(const CasNode* node) {
  return (node->opcode == kOpAsin || node->opcode == kOpAcos || node->opcode == kOpAtan) && !IsFinal(node) &&
         node->count == 1 && node->u.links.first != nullptr;
}

std::vector<CasNode**> OperandSlots(CasNode* node) {
  std::vector<CasNode**> slots{&node->u.links.first};
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) slots.push_back(&cell->operand);
  return slots;
}

// *operand evaluated in place. A failure it carries replaces *parent, as
// in the usual walk, and the answer is then false.
bool EvaluateOperand(CasNode** parent, CasNode** operand) {
  *operand = CasEvaluate(*operand);
  if (CasFindRealError(*operand) == kCasOk) return true;
  CasNode* failure = CasCopyTree(*operand);
  CasFreeTree(*parent);
  *parent = failure;
  return false;
}

// The same for an operand whose own operands are evaluated already.
bool DispatchOperand(CasNode** parent, CasNode** operand) {
  *operand = CasDispatch(*operand);
  if (CasFindRealError(*operand) == kCasOk) return true;
  CasNode* failure = CasCopyTree(*operand);
  CasFreeTree(*parent);
  *parent = failure;
  return false;
}

// A whole factor 180·r or r/180 (the rational r times k): *unit 1 or -1
// for those two, else 0 and the factor as a real. False when the factor is
// no whole number a real holds exactly.
bool WholeFactor(const CasNode* r, CasNode* k, int* unit, BcdReal* value) {
  CasNode* product = CasNumberMul(CasCopyTree(r), k);
  *unit = CasIsSmallInt(product, 1) ? 1 : CasIsNegSmallInt(product, 1) ? -1 : 0;
  const bool whole = *unit != 0 || CasIntegerAsExactReal(product, value);
  CasFreeTree(product);
  return whole;
}

// x times a whole factor: nothing for 1, the sign turned for -1 (no
// rounding), else one product of the kernel.
bool TimesWhole(BcdReal& x, int unit, const BcdReal& factor) {
  if (unit == 1) return true;
  if (unit == -1) {
    BcdNegate(x);
    return true;
  }
  CasErrorCode error = kCasOk;
  x = CasRealMul(x, factor, &error);
  return error == kCasOk;
}

// A reciprocal's base is evaluated and, when it is a real, the reciprocal
// is held back: the reals of the product (multiplied in their order), or
// else a whole number the real holds, are divided by each held base. a/b
// of two reals read back is then one division, as when both are typed.
bool EvaluateQuotient(CasNode** slot) {
  CasNode* product = *slot;
  bool any = false;
  for (const CasNode* operand : cas::OperandsOf(product)) any = any || IsReciprocal(operand);
  if (!any) return false;

  std::vector<CasNode**> slots = OperandSlots(product);
  std::vector<bool> held(slots.size(), false);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    CasNode* factor = *slots[i];
    if (!IsReciprocal(factor)) {
      if (!EvaluateOperand(slot, slots[i])) return true;
      continue;
    }
    if (!EvaluateOperand(slot, &factor->u.links.first)) return true;
    if (IsFiniteReal(factor->u.links.first)) {
      held[i] = true;
      continue;
    }
    if (!EvaluateOperand(slot, &factor->u.links.cells->operand)) return true;
    if (!DispatchOperand(slot, slots[i])) return true;
  }
  bool anyHeld = false;
  for (const bool h : held) anyHeld = anyHeld || h;
  if (!anyHeld) return true;

  // The dividend: the reals multiplied, or a whole number.
  std::size_t at = slots.size();
  std::vector<bool> used(slots.size(), false);
  BcdReal quotient{};
  bool sound = true;
  for (std::size_t i = 0; i < slots.size() && sound; ++i) {
    if (held[i] || !IsFiniteReal(*slots[i])) continue;
    if (at == slots.size()) {
      quotient = (*slots[i])->u.real;
      at = i;
    } else {
      CasErrorCode error = kCasOk;
      quotient = CasRealMul(quotient, (*slots[i])->u.real, &error);
      sound = error == kCasOk;
    }
    used[i] = true;
  }
  for (std::size_t i = 0; i < slots.size() && at == slots.size(); ++i) {
    if (!held[i] && CasIntegerAsExactReal(*slots[i], &quotient)) {
      at = i;
      used[i] = true;
    }
  }
  sound = sound && at != slots.size();
  for (std::size_t i = 0; i < slots.size() && sound; ++i) {
    if (!held[i]) continue;
    CasErrorCode error = kCasOk;
    quotient = CasRealDiv(quotient, (*slots[i])->u.links.first->u.real, &error);
    sound = error == kCasOk;
  }
  if (!sound) {
    // Past the range, or by zero: the reciprocals as the usual walk forms
    // them, and the product reports what it reports.
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (!held[i]) continue;
      if (!EvaluateOperand(slot, &(*slots[i])->u.links.cells->operand)) return true;
      if (!DispatchOperand(slot, slots[i])) return true;
    }
    return true;
  }
  std::vector<CasNode*> operands;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (i == at) {
      CasFreeTree(*slots[i]);
      operands.push_back(CasNewRealLeaf(CasRealFlushUnderflow(quotient)));
    } else if (held[i] || used[i]) {
      CasFreeTree(*slots[i]);
    } else {
      operands.push_back(*slots[i]);
    }
  }
  cas::SetOperands(product, operands);
  if (operands.size() == 1) *slot = CasUnwrap(product);
  return true;
}

BcdDegreeFunction DegreeFunctionOf(std::uint8_t opcode) {
  return opcode == kOpSin ? BcdDegreeFunction::kSin
                          : opcode == kOpCos ? BcdDegreeFunction::kCos : BcdDegreeFunction::kTan;
}

// The function of an evaluated angle in degrees: the kernel's degree
// function of a real (exact turns, poles and zeros); a list element by
// element; an angle with a free name in the body of seq, a sum, a product
// or an integral (the index, before its values are put in) held whole, so that it is settled in degrees once k is known:
// scaled now, 90.*k becomes 1.570796326795*k and tan at k = 1 a large
// number; anything else scaled to radians again for the usual handler,
// which the caller dispatches.
CasNode* DegreeTrigOfValue(std::uint8_t opcode, CasNode* degrees) {
  if (IsFiniteReal(degrees)) {
    BcdReal value = degrees->u.real;
    const int status = BcdDegreeTrig(DegreeFunctionOf(opcode), value);
    if (status == kBcdDegreePole) return CasReplaceByError(degrees, kCasErrUndefined);
    if (status == kBcdDegreeDone && BcdKindOf(value) == BcdKind::Finite) {
      CasFreeTree(degrees);
      return CasNewRealLeaf(CasRealFlushUnderflow(value));
    }
  }
  if (degrees->opcode == kOpList && degrees->count > 0 && degrees->u.links.first != nullptr) {
    for (CasNode** element : OperandSlots(degrees)) *element = CasDispatch(DegreeTrigOfValue(opcode, *element));
    return degrees;
  }
  if (CasHoldIndexedDegreeAngles() != 0 && (degrees->flags & kCasFlagConstant) == 0 &&
      CasFindRealError(degrees) == kCasOk)
    return CasNewUnary(opcode, CasHoldDegreeAngle(degrees));
  return CasNewUnary(opcode, CasEvaluate(CasScaleToRadians(degrees)));
}

// sin, cos or tan whose angle the degree pass scaled by pi/180. The angle
// is worked out in degrees once the values of names and elements are
// known (b-90 of a stored 180., 2*L of a list), so that turns, poles and
// zeros are taken off its digits exactly; the radian form a 13-digit pi/180
// gives (pi/180*b-pi/2) would come out near, not at, a pole or a zero.
bool EvaluateDegreeTrig(CasNode** slot) {
  CasNode* trig = *slot;
  const CasNode* angle = trig->u.links.first;
  if (IsFinal(angle) || angle->opcode == kOpError) return false;
  // The held angle as it is; another angle with pi and no real scaled back
  // (a real there may be a rounded coefficient of pi).
  const CasNode* held = CasHeldDegreeAngle(angle);
  if (held == nullptr && (!CasTreeHasOpcode(angle, kOpPi) || CasTreeHasOpcode(angle, kOpReal))) return false;

  CasNode* degrees = CasEvaluate(held != nullptr ? CasCopyTree(held) : CasScaleToDegrees(CasCopyTree(angle)));
  if (CasFindRealError(degrees) != kCasOk) {
    CasFreeTree(trig);
    *slot = degrees;
    return true;
  }
  const std::uint8_t opcode = trig->opcode;
  CasFreeTree(trig);
  *slot = DegreeTrigOfValue(opcode, degrees);
  return true;
}

// r·(1/pi)·f(x) of an inverse function f that the degree pass scaled back to
// degrees, when r/180 is a whole number.
bool EvaluateDegreeInverse(CasNode** slot) {
  CasNode* product = *slot;
  if (product->count != 3) return false;
  const CasNode* rational = nullptr;
  CasNode** inverse = nullptr;
  bool piReciprocal = false;
  std::vector<CasNode**> slots = OperandSlots(product);
  for (CasNode** operand : slots) {
    if (IsRational(*operand) && rational == nullptr)
      rational = *operand;
    else if (IsPiReciprocal(*operand) && !piReciprocal)
      piReciprocal = true;
    else if (IsInverseTrig(*operand) && inverse == nullptr)
      inverse = operand;
    else
      return false;
  }
  BcdReal factor{};
  int unit = 0;
  if (!WholeFactor(rational, CasNumberReciprocal(CasNewOneEighty()), &unit, &factor)) return false;

  if (!EvaluateOperand(slot, &(*inverse)->u.links.first)) return true;
  const CasNode* argument = (*inverse)->u.links.first;
  if (IsFiniteReal(argument)) {
    BcdReal value = argument->u.real;
    BcdStatus status = 1;
    switch ((*inverse)->opcode) {
      case kOpAsin:
        status = BcdAsin(value, BcdDegrees);
        break;
      case kOpAcos:
        status = BcdAcos(value, BcdDegrees);
        break;
      default:
        status = BcdAtan(value, BcdDegrees);
        break;
    }
    if (status == 0 && BcdKindOf(value) == BcdKind::Finite && TimesWhole(value, unit, factor)) {
      CasFreeTree(product);
      *slot = CasNewRealLeaf(CasRealFlushUnderflow(value));
      return true;
    }
  }
  for (CasNode** operand : slots) {
    if (operand == inverse) {
      if (!DispatchOperand(slot, operand)) return true;
    } else if (!EvaluateOperand(slot, operand)) {
      return true;
    }
  }
  return true;
}

}  // namespace
}  // namespace decimal_walk

namespace cas {

bool EvaluateDecimalOperands(CasNode** slot) {
  using namespace decimal_walk;
  CasNode* node = *slot;
  if (node == nullptr || CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return false;
  const bool degrees = CasGetAngleMode() == 0;
  switch (node->opcode) {
    case kOpProduct:
      if (degrees && EvaluateDegreeInverse(slot)) return true;
      return EvaluateQuotient(slot);
    case kOpSin:
    case kOpCos:
    case kOpTan:
      return degrees && node->count == 1 && EvaluateDegreeTrig(slot);
    default:
      return false;
  }
}

CasNode* SettleHeldDegreeTrig(CasNode* trig) {
  using namespace decimal_walk;
  CasNode* angle = trig->u.links.first;
  CasNode* degrees = angle->u.links.cells->operand;
  angle->u.links.cells->operand = CasNewZero();
  const std::uint8_t opcode = trig->opcode;
  CasFreeTree(trig);
  return DegreeTrigOfValue(opcode, degrees);
}

}  // namespace cas
