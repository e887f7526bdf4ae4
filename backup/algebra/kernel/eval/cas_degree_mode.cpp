#include "backup/algebra/kernel/eval/cas_degree_mode.h"

#include <cmath>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/integers/cas_big_gcd.h"

namespace {

constexpr double kRoundedOneTolerance = 1e-12;

bool IsDirectTrig(std::uint8_t opcode) { return opcode == kOpSin || opcode == kOpCos || opcode == kOpTan; }
bool IsInverseTrig(std::uint8_t opcode) { return opcode == kOpAsin || opcode == kOpAcos || opcode == kOpAtan; }

// A product whose first factor is the integer 1 loses it; a product of two
// becomes its other factor.
CasNode* DropLeadingOne(CasNode* tree) {
  if (tree == nullptr || tree->opcode != kOpProduct || !CasIsSmallInt(tree->u.links.first, 1) ||
      tree->u.links.cells == nullptr)
    return tree;
  return CasDropFirstOperand(tree);
}

// A real within the rounding of two 13-digit factors of 1.
bool IsRoundedOne(const CasNode* x) {
  if (x == nullptr || x->opcode != kOpReal || BcdKindOf(x->u.real) != BcdKind::Finite) return false;
  return std::fabs(BcdToDouble(x->u.real) - 1.0) <= kRoundedOneTolerance;
}

// The same for a leading decimal factor of 1, in the product or in each
// term of a sum. A Decimal-mode result is already approximated when the
// degree scale is taken back out, so 180/pi times the decimal pi/180 leaves
// a real 0.9999999999998 that no simplification removes: sin(x) would
// print as sin(1*x).
CasNode* DropLeadingDecimalOne(CasNode* tree) {
  if (tree == nullptr) return tree;
  if (tree->opcode == kOpSum) {
    CasMapOperands(&tree, DropLeadingDecimalOne);
    return tree;
  }
  if (tree->opcode != kOpProduct || !IsRoundedOne(tree->u.links.first) || tree->u.links.cells == nullptr)
    return tree;
  return CasDropFirstOperand(tree);
}

}  // namespace

namespace {

// The whole number of degrees a term is, typed plain or marked (90°); else
// null.
const CasNode* WholeDegrees(const CasNode* term) {
  if (term != nullptr && term->opcode == kOpDegreeMark && term->count == 1) term = term->u.links.first;
  return term != nullptr && term->opcode == kOpInteger ? term : nullptr;
}

// A whole number of degrees less its whole turns, its sign kept (-450 is
// -90, 585 is 225, -360 is 0).
CasNode* WholeTurnsOff(CasNode* degrees) {
  const bool negative = CasIsNegativeConstant(degrees) != 0;
  if (negative) degrees = CasIntegerNegate(degrees);
  degrees = CasReduceModulo(degrees, CasNewIntegerFromShort(360));
  return negative ? CasIntegerNegate(degrees) : degrees;
}

// A number of degrees built of numbers and pi alone (k/pi, d°): scaled, it
// comes out as a plain number beside multiples of pi. A radian mark or an
// inverse function stays whole instead, as the double-angle rules meet
// sin⁻¹(x) and (c+k/pi)ʳ only in the form they were typed in.
bool IsNumberOverPi(const CasNode* node) {
  switch (node->opcode) {
    case kOpInteger:
    case kOpFraction:
    case kOpPi:
      return true;
    case kOpProduct:
    case kOpPower:
    case kOpDegreeMark:
      for (const CasNode* operand : cas::OperandsOf(node))
        if (!IsNumberOverPi(operand)) return false;
      return true;
    default:
      return false;
  }
}

// 1 when the sum has whole-number terms and each is a whole number of
// quarter turns, its other terms numbers over pi: its multiples then come
// out in the angle itself, as the quarter-turn rules bring sin(a+90) to
// cos(a) and cos(2(a+90)) must meet 1-2sin(a+90)^2 in that form.
bool InQuarterTurns(const CasNode* sum) {
  bool any = false;
  for (const CasNode* term : cas::OperandsOf(sum)) {
    const CasNode* degrees = WholeDegrees(term);
    if (degrees == nullptr) {
      if (!IsNumberOverPi(term)) return false;
      continue;
    }
    CasNode* rest = CasReduceModulo(CasCopyTree(degrees), CasNewIntegerFromShort(90));
    const bool quarter = CasIsZero(rest) != 0;
    CasFreeTree(rest);
    if (!quarter) return false;
    any = true;
  }
  return any;
}

CasNode* NestedTurnsOff(CasNode* tree, bool nested);

// The sum's products and powers of numbers and pi worked out exactly before
// it is multiplied out: the expansion merges like terms of a typed nested
// product by its outer factor alone, so 2(2/pi)+1/pi came out as 3/pi.
CasNode* WorkOutNumbersOverPi(CasNode* sum) {
  const auto workOut = [](CasNode* term) {
    if ((term->opcode != kOpProduct && term->opcode != kOpPower) || CasTreeHasOpcode(term, kOpDegreeMark) != 0)
      return term;
    cas::ModeScope exact;
    exact.DecimalMode(0).DecimalCommand(0);
    return CasEvaluate(term);
  };
  CasMapOperands(&sum, workOut);
  return sum;
}

// A whole power of a whole number, as 10^15 is typed, small enough to work
// out.
bool IsWholePower(const CasNode* term) {
  constexpr std::int64_t kMostExponent = 1000;
  std::int64_t exponent = 0;
  return term->opcode == kOpPower && term->count == 2 && term->u.links.first != nullptr &&
         term->u.links.first->opcode == kOpInteger && term->u.links.cells != nullptr &&
         CasSmallIntegerValue(term->u.links.cells->operand, &exponent) && exponent >= 0 && exponent <= kMostExponent;
}

CasNode* TermTurnsOff(CasNode* term, bool nested) {
  term = NestedTurnsOff(term, nested);
  if (nested && IsWholePower(term)) {
    cas::ModeScope exact;
    exact.DecimalCommand(0);
    term = CasEvaluate(term);
  }
  if (!nested || WholeDegrees(term) == nullptr) return term;
  if (term->opcode == kOpInteger) return WholeTurnsOff(term);
  term->u.links.first = WholeTurnsOff(term->u.links.first);
  return term;
}

// A constant angle brought to one form wherever its parts sit, so that an
// identity's sides meet: inside a sign or a whole multiple, its whole
// numbers lose their whole turns in place (the period rules only see the
// sum the scale multiplies out: sin(-(51/pi+360)) kept its turn where
// -sin(51/pi+360) lost it), and
// a whole multiple of a sum in quarter turns is multiplied out at any
// depth, so that its turns show alike in tan(3(a+90)+180) and tan(3(a+90)).
// Other signs, multiples and sums stay as typed: cos(2(225+a)) must still
// meet sin(225+a) in the double-angle rules.
CasNode* NestedTurnsOff(CasNode* tree, bool nested) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  if (tree->opcode == kOpSum) {
    tree->u.links.first = TermTurnsOff(tree->u.links.first, nested);
    for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
      cell->operand = TermTurnsOff(cell->operand, nested);
    return CasFlattenSums(tree);
  }
  if (tree->opcode == kOpNegate && tree->count == 1) {
    tree->u.links.first = NestedTurnsOff(tree->u.links.first, true);
    if (tree->u.links.first->opcode != kOpSum || !InQuarterTurns(tree->u.links.first)) return tree;
    return NestedTurnsOff(CasMultiplyExpand(CasNewMinusOne(), WorkOutNumbersOverPi(CasUnwrap(tree))), nested);
  }
  if (tree->opcode != kOpProduct || tree->u.links.first == nullptr) return tree;
  // Whole factors (-1 2 of -(2(a+360))) and one other.
  CasNode** other = nullptr;
  if (tree->u.links.first->opcode != kOpInteger) other = &tree->u.links.first;
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) {
    if (cell->operand->opcode == kOpInteger) continue;
    if (other != nullptr) return tree;
    other = &cell->operand;
  }
  if (other == nullptr) return tree;
  *other = NestedTurnsOff(*other, true);
  if ((*other)->opcode != kOpSum || !InQuarterTurns(*other)) return tree;
  CasNode* sum = *other;
  *other = CasNewIntegerFromShort(1);
  return NestedTurnsOff(CasMultiplyExpand(CasSimplifyProduct(tree), WorkOutNumbersOverPi(sum)), nested);
}

}  // namespace

CasNode* CasScaleToRadians(CasNode* tree) {
  CasNode* factor = CasMakeQuotient(CasNewPi(), CasNewOneEighty());
  if (CasIsAssistMode()) return CasNewBinary(kOpProduct, factor, tree);
  // An angle with a name keeps its form (cos(2(x+360)) beside sin(x)).
  if (CasTreeHasOpcode(tree, kOpName) == 0) tree = NestedTurnsOff(tree, false);
  return CasMultiplyExpand(factor, tree);
}

CasNode* CasScaleToDegrees(CasNode* tree) {
  CasNode* factor = CasMakeQuotient(CasNewOneEighty(), CasNewPi());
  return DropLeadingOne(CasMultiplyExpand(factor, tree));
}

CasNode* CasHoldDegreeAngle(CasNode* angle) {
  return CasNewBinary(kOpProduct, CasMakeQuotient(CasNewPi(), CasNewOneEighty()), angle);
}

const CasNode* CasHeldDegreeAngle(const CasNode* angle) {
  if (angle == nullptr || angle->opcode != kOpProduct || angle->count != 2 || angle->u.links.first == nullptr ||
      angle->u.links.cells == nullptr)
    return nullptr;
  CasNode* factor = CasMakeQuotient(CasNewPi(), CasNewOneEighty());
  const bool held = CasTreesEqual(angle->u.links.first, factor) != 0;
  CasFreeTree(factor);
  return held ? angle->u.links.cells->operand : nullptr;
}

namespace {

// An angle with a name, exact and in radians.
bool IsExactRadianAngle(const CasNode* angle) {
  return CasHeldDegreeAngle(angle) == nullptr && CasTreeHasOpcode(angle, kOpPi) != 0 &&
         CasTreeHasOpcode(angle, kOpReal) == 0 && CasTreeHasOpcode(angle, kOpName) != 0;
}

// A constant angle with no pi and no real that is not held: in the pass's
// form, a radian angle whose pi cancelled.
bool IsPiFreeRadianAngle(const CasNode* angle) {
  return CasHeldDegreeAngle(angle) == nullptr && (angle->flags & kCasFlagConstant) != 0 &&
         CasTreeHasOpcodePair(angle, kOpPi, kOpReal) == 0;
}

CasNode* HoldRadianAngles(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  CasMapOperands(&tree, HoldRadianAngles);
  if (IsDirectTrig(tree->opcode) && tree->count == 1 && tree->u.links.first != nullptr &&
      IsExactRadianAngle(tree->u.links.first)) {
    tree->u.links.first = CasHoldDegreeAngle(CasScaleToDegrees(tree->u.links.first));
    tree->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
    CasUpdateConstFlag(tree);
  }
  return tree;
}

}  // namespace

CasNode* CasHoldRadianAngles(CasNode* tree) {
  if (CasDecimalCommand() == 0 || CasGetAngleMode() != 0 || CasIsAssistMode()) return tree;
  return HoldRadianAngles(tree);
}

CasNode* CasApplyDegreeMode(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  CasMapOperands(&tree, CasApplyDegreeMode);
  if (IsDirectTrig(tree->opcode) && tree->u.links.first != nullptr) {
    // A decimal command keeps the angle whole: multiplied out, pi/180 times
    // b-90. or 0.5*b takes 13-digit coefficients and the angle can no
    // longer be settled in degrees once b is known.
    tree->u.links.first = CasDecimalCommand() != 0 && !CasIsAssistMode() ? CasHoldDegreeAngle(tree->u.links.first)
                                                                         : CasScaleToRadians(tree->u.links.first);
    CasUpdateConstFlag(tree);
    return tree;
  }
  if (IsInverseTrig(tree->opcode)) return CasScaleToDegrees(tree);
  return tree;
}

namespace {

// How the pi of a radian angle of the pass (held, or a product with pi/180
// in it) fares once it is worked out.
enum class PiFate { kNone, kCancels, kPartly };

PiFate FateOfPi(const CasNode* angle) {
  if (CasTreeHasOpcode(angle, kOpPi) == 0 || (angle->flags & kCasFlagConstant) == 0) return PiFate::kNone;
  CasNode* radians = nullptr;
  {
    cas::ModeScope exact;
    exact.DecimalCommand(0);
    radians = CasEvaluate(CasCopyTree(angle));
  }
  if (CasTreeHasOpcode(radians, kOpPi) == 0) {
    CasFreeTree(radians);
    return PiFate::kCancels;
  }
  // A rational multiple of pi is no cancelled angle; anything else with pi
  // left keeps a pi-free part beside it.
  CasNode* turns = nullptr;
  {
    cas::ModeScope exact;
    exact.DecimalCommand(0);
    turns = CasEvaluate(CasNewBinary(kOpDivide, radians, CasNewPi()));
  }
  const bool multiple = turns->opcode == kOpInteger || turns->opcode == kOpFraction;
  CasFreeTree(turns);
  return multiple ? PiFate::kNone : PiFate::kPartly;
}

bool CancelsPi(const CasNode* angle) { return FateOfPi(angle) == PiFate::kCancels; }

bool PartlyCancelsPi(const CasNode* angle) { return FateOfPi(angle) == PiFate::kPartly; }

int HoldsTrigAngle(const CasNode* tree, bool (*test)(const CasNode*)) {
  if (tree == nullptr || CasIsLeaf(tree)) return 0;
  cas::RecursionGuard guard;
  if (IsDirectTrig(tree->opcode) && tree->count == 1 && test(tree->u.links.first)) return 1;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (HoldsTrigAngle(operand, test) != 0) return 1;
  return 0;
}

// Worked out in radian mode, such a node changes meaning: arg(i) would be
// pi/2. The unit marks are read as degree mode reads them first (see
// CasReadUnitMarksInDegrees).
int ReadsAngleUnit(const CasNode* node) {
  switch (node->opcode) {
    case kOpAngleMark:
    case kOpArg:
    case kOpAngle:
    case kOpCompToPol:
    case kOpToPol:
    case kOpToRect:
    case kOpToSph:
    case kOpToCyl:
    case kOpConicsForm:
      return 1;
    default:
      return 0;
  }
}

// Such a node that a scale cannot bring back to degrees in radian mode: a
// polar form or conversion, whose angles sit inside its operands or result.
int ReadsPolarAngleUnit(const CasNode* node) {
  return node->opcode != kOpArg && node->opcode != kOpAngle ? ReadsAngleUnit(node) : 0;
}

}  // namespace

int CasHoldsCancelledDegreeAngle(const CasNode* tree) { return HoldsTrigAngle(tree, CancelsPi); }

int CasIsRationalTurnInverse(std::uint8_t opcode, const CasNode* argument) {
  if (!IsInverseTrig(opcode) || argument == nullptr || (argument->flags & kCasFlagConstant) == 0 ||
      CasTreeHasOpcode(argument, kOpReal) != 0)
    return 0;
  CasNode* turns = nullptr;
  {
    cas::ModeScope exact;
    exact.DecimalMode(0).DecimalCommand(0);
    CasNode* inverse = CasNewUnary(opcode, CasCopyTree(argument));
    turns = CasEvaluate(CasNewBinary(kOpDivide, inverse, CasNewPi()));
  }
  const bool rational = turns->opcode == kOpInteger || turns->opcode == kOpFraction;
  CasFreeTree(turns);
  return rational ? 1 : 0;
}

int CasReadsPolarAngleUnit(const CasNode* tree) { return CasTreeAnyNode(tree, ReadsPolarAngleUnit); }

int CasReadsAngleUnit(const CasNode* tree) { return CasTreeAnyNode(tree, ReadsAngleUnit); }

int CasHoldsOnlyCancelledDegreeAngles(const CasNode* tree) {
  return CasReadsAngleUnit(tree) == 0 && CasHoldsCancelledDegreeAngle(tree) != 0 ? 1 : 0;
}

int CasHoldsPartlyCancelledDegreeAngle(const CasNode* tree) { return HoldsTrigAngle(tree, PartlyCancelsPi); }

int CasHoldsPiFreeRadianAngle(const CasNode* tree) { return HoldsTrigAngle(tree, IsPiFreeRadianAngle); }

int CasReadsPiFreeAnglesInRadians(const CasNode* tree) {
  return CasGetAngleMode() == 0 && CasTreeHasOpcodePair(tree, kOpName, kOpString) == 0 &&
                 CasHoldsPiFreeRadianAngle(tree) != 0
             ? 1
             : 0;
}

int CasDecidedInRadians(const CasNode* tree) {
  return CasDecimalCommand() != 0 && CasGetAngleMode() == 0 && CasTreeHasOpcodePair(tree, kOpName, kOpString) == 0 &&
                 CasHoldsOnlyCancelledDegreeAngles(tree) != 0 && CasHoldsPartlyCancelledDegreeAngle(tree) == 0
             ? 1
             : 0;
}

CasNode* CasReadUnitMarksInDegrees(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  CasMapOperands(&tree, CasReadUnitMarksInDegrees);
  const bool radians = tree->opcode == kOpRadianMark;
  if ((!radians && tree->opcode != kOpDegreeMark) || tree->count != 1 || tree->u.links.first == nullptr ||
      tree->u.links.first->opcode == kOpMatrix || CasIsRelation(tree->u.links.first) != 0)
    return tree;
  CasNode* angle = CasUnwrap(tree);
  return radians ? CasNewBinary(kOpProduct, CasMakeQuotient(CasNewOneEighty(), CasNewPi()), angle) : angle;
}

namespace {

CasNode* ReadAnglesInDegrees(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  CasMapOperands(&tree, ReadAnglesInDegrees);
  if (tree->opcode != kOpArg && tree->opcode != kOpAngle) return tree;
  return CasNewBinary(kOpProduct, CasMakeQuotient(CasNewOneEighty(), CasNewPi()), tree);
}

}  // namespace

CasNode* CasReadAnglesInDegrees(CasNode* tree) { return ReadAnglesInDegrees(CasReadUnitMarksInDegrees(tree)); }

CasNode* CasReleaseHeldDegreeAngles(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  CasMapOperands(&tree, CasReleaseHeldDegreeAngles);
  if (IsDirectTrig(tree->opcode) && tree->count == 1) {
    if (const CasNode* held = CasHeldDegreeAngle(tree->u.links.first)) {
      CasNode* radians = CasScaleToRadians(CasCopyTree(held));
      CasFreeTree(tree->u.links.first);
      tree->u.links.first = radians;
      tree->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
      CasUpdateConstFlag(tree);
    }
  }
  return tree;
}

CasNode* CasUndoDegreeMode(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  const std::uint8_t opcode = tree->opcode;
  const bool hadInverseTrig = opcode == kOpProduct && CasHasInverseTrigOperand(tree);
  CasMapOperands(&tree, CasUndoDegreeMode);
  if (tree->opcode == kOpError) return tree;
  if (opcode == kOpProduct) {
    if (hadInverseTrig && tree->opcode == kOpProduct) tree = CasSimplifyProduct(tree);
    return DropLeadingOne(tree);
  }
  if (IsDirectTrig(opcode) && tree->u.links.first != nullptr) {
    tree->u.links.first = DropLeadingDecimalOne(CasScaleToDegrees(tree->u.links.first));
    CasUpdateConstFlag(tree);
    return tree;
  }
  if (IsInverseTrig(opcode)) return CasScaleToRadians(tree);
  return tree;
}

int CasHasInverseTrigOperand(const CasNode* node) {
  if (node == nullptr || CasIsLeaf(node)) return 0;
  if (node->u.links.first != nullptr && IsInverseTrig(node->u.links.first->opcode)) return 1;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (IsInverseTrig(cell->operand->opcode)) return 1;
  return 0;
}
