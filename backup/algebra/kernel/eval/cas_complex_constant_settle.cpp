#include "backup/algebra/kernel/eval/cas_complex_constant_settle.h"

#include <vector>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_pi_complex_angle.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_complex_constant_value.h"
#include "backup/algebra/simplify/elementary/cas_ln_exp.h"

namespace {

bool HoldsImaginary(const CasNode* node) {
  return CasTreeHasOpcodeTriple(node, kOpImagUnit, kOpComplex, kOpSymbolicComplex) != 0;
}

bool HasOperands(const CasNode* node) {
  return !CasIsLeaf(node) && node->count > 0 && node->u.links.first != nullptr;
}

CasNode* ExactPieces(const CasNode* node);

// The pieces of each operand (made), or false with nothing made.
bool OperandPieces(const CasNode* node, std::vector<CasNode*>* pieces) {
  for (const CasNode* operand : cas::OperandsOf(node)) {
    CasNode* piece = ExactPieces(operand);
    if (piece == nullptr) {
      for (CasNode* made : *pieces) CasFreeTree(made);
      pieces->clear();
      return false;
    }
    pieces->push_back(piece);
  }
  return true;
}

// The exact pieces of a constant (borrowed, made): a part without i is its
// exact value; sums, products and quotients hold the pieces of their
// operands, and a power or root stands on its exact base and exponent
// (worked out, a root of a + b i would be its 13-digit value already, and
// a root of a negative constant the sum of its parts, which leaves noise
// where a product turns it real). Null for a node not taken (a function of
// a complex value).
CasNode* ExactPieces(const CasNode* node) {
  cas::RecursionGuard guard;
  if (!HoldsImaginary(node)) {
    CasNode* exact = cas::ExactValueOf(CasCopyTree(node));
    if (!HoldsImaginary(exact) || !HasOperands(node)) return exact;
    CasFreeTree(exact);
  }
  if (node->opcode == kOpImagUnit || !HasOperands(node)) return cas::ExactValueOf(CasCopyTree(node));
  std::vector<CasNode*> pieces;
  switch (node->opcode) {
    case kOpComplex:
    case kOpSymbolicComplex:
    case kOpSum:
    case kOpProduct:
      if (!OperandPieces(node, &pieces)) return nullptr;
      return CasNewNodeOver(node->opcode, pieces);
    case kOpNegate:
      if (node->count != 1 || !OperandPieces(node, &pieces)) return nullptr;
      return CasNewBinary(kOpProduct, CasNewMinusOne(), pieces[0]);
    case kOpSubtract:
      if (node->count != 2 || !OperandPieces(node, &pieces)) return nullptr;
      return CasNewBinary(kOpSum, pieces[0], CasNewBinary(kOpProduct, CasNewMinusOne(), pieces[1]));
    case kOpDivide:
      if (node->count != 2 || !OperandPieces(node, &pieces)) return nullptr;
      return CasNewBinary(kOpProduct, pieces[0], CasNewBinary(kOpPower, pieces[1], CasNewMinusOne()));
    case kOpSqrt:
      if (node->count != 1 || !OperandPieces(node, &pieces)) return nullptr;
      return CasNewBinary(kOpPower, pieces[0], CasNewHalf());
    case kOpPower: {
      if (node->count != 2) return nullptr;
      CasNode* base = ExactPieces(node->u.links.first);
      if (base == nullptr) return nullptr;
      return CasNewBinary(kOpPower, base, cas::ExactValueOf(CasCopyTree(CasSecondOperand(node))));
    }
    default:
      return nullptr;
  }
}

// Only the forms above, so that nothing else is worked out here.
bool TakenForm(const CasNode* node) {
  if (!HasOperands(node)) return true;
  switch (node->opcode) {
    case kOpComplex:
    case kOpSymbolicComplex:
    case kOpSum:
    case kOpProduct:
    case kOpNegate:
    case kOpSubtract:
    case kOpDivide:
    case kOpSqrt:
      break;
    case kOpPower:
      return node->count == 2 && TakenForm(node->u.links.first);
    default:
      return !HoldsImaginary(node);
  }
  for (const CasNode* operand : cas::OperandsOf(node))
    if (!TakenForm(operand)) return false;
  return true;
}

bool IsRational(const CasNode* node) { return node->opcode == kOpInteger || node->opcode == kOpFraction; }

// True where the 13-digit steps would round a value twice that the reader
// rounds once: a power or root with i in its base or exponent (e^(q pi i),
// (a + b i)^(1/n), a^(u + v i)), or a product or quotient of two factors
// with i, or of a sum with i and a factor that is not rational. A
// constant times i alone, or a sum of such terms, is rounded once either
// way, and left to the operand walk, which keeps it exact where a later
// step needs it (the angle of a complex sine, a judge's tie).
bool Worth(const CasNode* node) {
  if (!HasOperands(node)) return false;
  switch (node->opcode) {
    case kOpPower:
      if (node->count == 2 && HoldsImaginary(CasSecondOperand(node))) return true;
      [[fallthrough]];
    case kOpSqrt:
      return HoldsImaginary(node->u.links.first);
    case kOpProduct:
    case kOpDivide: {
      int withI = 0;
      bool sumWithI = false;
      bool irrational = false;
      for (const CasNode* factor : cas::OperandsOf(node)) {
        if (HoldsImaginary(factor)) {
          ++withI;
          sumWithI = sumWithI || factor->opcode == kOpSum || factor->opcode == kOpSubtract;
        } else {
          irrational = irrational || !IsRational(factor);
        }
      }
      if (withI >= 2 || (sumWithI && irrational)) return true;
      break;
    }
    default:
      break;
  }
  for (const CasNode* operand : cas::OperandsOf(node))
    if (Worth(operand)) return true;
  return false;
}

// The functions the reader takes of a complex value.
bool IsReadFunction(std::uint8_t opcode) {
  switch (opcode) {
    case kOpSin:
    case kOpCos:
    case kOpTan:
    case kOpSinh:
    case kOpCosh:
    case kOpTanh:
    case kOpLn:
    case kOpAbs:
    case kOpArg:
    case kOpSignum:
    case kOpConjg:
    case kOpRe:
    case kOpIm:
      return true;
    default:
      return false;
  }
}

bool IsFunctionOfComplex(const CasNode* node) {
  return IsReadFunction(node->opcode) && node->count == 1 && HasOperands(node) && HoldsImaginary(node->u.links.first);
}

bool HoldsFunctionOfComplex(const CasNode* node) {
  if (!HasOperands(node)) return false;
  if (IsFunctionOfComplex(node)) return true;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (HoldsFunctionOfComplex(operand)) return true;
  return false;
}

bool HoldsAngleFunction(const CasNode* node) {
  return CasTreeHasOpcodeTriple(node, kOpSin, kOpCos, kOpTan) != 0 || CasTreeHasOpcode(node, kOpArg) != 0;
}

// The exact pieces of a constant with functions in it (borrowed, made),
// as ExactPieces, the functions the reader takes standing on the pieces of
// their operands. In degrees the angles of sin, cos and tan (held by the
// degree pass, or as typed where held is false) are turned into radians
// exactly and arg's radians back into degrees, for the reader works in
// radians. Null for a node not taken.
CasNode* ExpressionPieces(const CasNode* node, bool degrees, bool held) {
  cas::RecursionGuard guard;
  if (!HoldsImaginary(node) && !(degrees && HoldsAngleFunction(node))) {
    CasNode* exact = cas::ExactValueOf(CasCopyTree(node));
    if (!HoldsImaginary(exact) || !HasOperands(node)) return exact;
    CasFreeTree(exact);
  }
  if (node->opcode == kOpImagUnit || !HasOperands(node)) return cas::ExactValueOf(CasCopyTree(node));
  const bool trig = node->opcode == kOpSin || node->opcode == kOpCos || node->opcode == kOpTan;
  std::vector<CasNode*> pieces;
  for (const CasNode* operand : cas::OperandsOf(node)) {
    // In degrees only an angle the degree pass holds as typed is taken.
    const CasNode* taken = degrees && trig && held ? CasHeldDegreeAngle(operand) : operand;
    CasNode* piece = taken == nullptr ? nullptr : ExpressionPieces(taken, degrees, held);
    if (piece == nullptr) {
      for (CasNode* made : pieces) CasFreeTree(made);
      return nullptr;
    }
    pieces.push_back(piece);
  }
  switch (node->opcode) {
    case kOpComplex:
    case kOpSymbolicComplex:
    case kOpSum:
    case kOpProduct:
      return CasNewNodeOver(node->opcode, pieces);
    case kOpPower:
      if (pieces.size() == 2) return CasNewNodeOver(kOpPower, pieces);
      break;
    case kOpNegate:
      if (pieces.size() == 1) return CasNewBinary(kOpProduct, CasNewMinusOne(), pieces[0]);
      break;
    case kOpSubtract:
      if (pieces.size() == 2)
        return CasNewBinary(kOpSum, pieces[0], CasNewBinary(kOpProduct, CasNewMinusOne(), pieces[1]));
      break;
    case kOpDivide:
      if (pieces.size() == 2)
        return CasNewBinary(kOpProduct, pieces[0], CasNewBinary(kOpPower, pieces[1], CasNewMinusOne()));
      break;
    case kOpSqrt:
      if (pieces.size() == 1) return CasNewBinary(kOpPower, pieces[0], CasNewHalf());
      break;
    case kOpSin:
    case kOpCos:
    case kOpTan:
      if (pieces.size() != 1) break;
      if (degrees)
        pieces[0] = CasNewBinary(kOpProduct, pieces[0], CasNewBinary(kOpProduct, CasNewPi(), CasNewFraction(1, 180)));
      return CasNewUnary(node->opcode, pieces[0]);
    case kOpArg:
      if (pieces.size() != 1) break;
      if (degrees)
        return CasNewBinary(kOpProduct, CasNewUnary(kOpArg, pieces[0]),
                            CasNewBinary(kOpProduct, CasNewIntegerFromInt(180),
                                         CasNewBinary(kOpPower, CasNewPi(), CasNewMinusOne())));
      return CasNewUnary(kOpArg, pieces[0]);
    default:
      if (IsReadFunction(node->opcode) && pieces.size() == 1) return CasNewUnary(node->opcode, pieces[0]);
      break;
  }
  for (CasNode* made : pieces) CasFreeTree(made);
  return nullptr;
}

// The root left to the usual road (see WholePowerBaseScope), or null.
const CasNode* wholePowerBase = nullptr;

bool IsRoot(const CasNode* node) {
  if (node->opcode == kOpSqrt) return true;
  if (node->opcode != kOpPower || node->count != 2) return false;
  const CasNode* exponent = CasSecondOperand(node);
  return exponent->opcode != kOpInteger && !HoldsImaginary(exponent);
}

// Whether the node being evaluated is an operand that its parent works
// a new value out of (see cas::SettleOperandScope).
bool operandOfWork = false;

// The same for an operand the decimal walk evaluates (see
// cas::WalkOperandScope).
bool walkOperandOfWork = false;

bool OnlyHolds(const CasNode* parent) {
  switch (parent->opcode) {
    case kOpList:
    case kOpMatrix:
    case kOpApprox:
    case kOpStore:
    case kOpDefine:
      return true;
    default:
      return false;
  }
}

// The value of such a constant (borrowed) read whole, its degree angles
// held by the degree pass or as typed; null where it is not taken.
CasNode* ExpressionValue(const CasNode* node, bool held) {
  if (CasDecimalCommand() == 0 || CasGetComplexMode() == 1 || !HasOperands(node) || !HoldsImaginary(node) ||
      CasTreeHasOpcodePair(node, kOpName, kOpReal) != 0 || CasTreeHasOpcodePair(node, kOpList, kOpMatrix) != 0)
    return nullptr;
  // A function alone keeps the readings of its own (sin, abs ...), and a
  // tree without one SettleComplexConstant's.
  bool below = false;
  for (const CasNode* operand : cas::OperandsOf(node)) below = below || HoldsFunctionOfComplex(operand);
  const bool hyperbolic = node->opcode == kOpSinh || node->opcode == kOpCosh || node->opcode == kOpTanh;
  if (!below && !(hyperbolic && IsFunctionOfComplex(node))) return nullptr;
  const bool degrees = CasGetAngleMode() == 0;
  // Degree angles other than those of sin, cos, tan and arg are left to
  // the steps that know their unit.
  if (degrees && (CasTreeHasOpcodeTriple(node, kOpAsin, kOpAcos, kOpAtan) != 0 || CasReadsPolarAngleUnit(node) != 0))
    return nullptr;
  CasNode* pieces = ExpressionPieces(node, degrees, held);
  if (pieces == nullptr) return nullptr;
  CasNode* value = nullptr;
  {
    cas::ModeScope radians;
    radians.AngleMode(1);
    value = CasComplexConstantValue(pieces, true);
  }
  CasFreeTree(pieces);
  return value;
}

}  // namespace

namespace cas {

WholePowerBaseScope::WholePowerBaseScope(const CasNode* power) : saved_(wholePowerBase) {
  const bool whole = power->opcode == kOpPower && power->count == 2 && HasOperands(power) &&
                     CasSecondOperand(power)->opcode == kOpInteger;
  wholePowerBase = whole && HasOperands(power->u.links.first) && IsRoot(power->u.links.first)
                       ? power->u.links.first
                       : nullptr;
}

WholePowerBaseScope::~WholePowerBaseScope() { wholePowerBase = saved_; }

SettleOperandScope::SettleOperandScope(const CasNode* parent)
    : saved_(operandOfWork), savedWalk_(walkOperandOfWork) {
  operandOfWork = !OnlyHolds(parent);
  walkOperandOfWork = false;
}

SettleOperandScope::~SettleOperandScope() {
  operandOfWork = saved_;
  walkOperandOfWork = savedWalk_;
}

WalkOperandScope::WalkOperandScope(const CasNode* parent) : saved_(walkOperandOfWork) {
  walkOperandOfWork = !OnlyHolds(parent);
}

WalkOperandScope::~WalkOperandScope() { walkOperandOfWork = saved_; }

bool SettleComplexConstant(CasNode** slot) {
  const CasNode* node = *slot;
  if (operandOfWork || node == wholePowerBase) return false;
  if (CasDecimalCommand() == 0 || CasGetComplexMode() == 1 || (node->flags & kCasFlagConstant) == 0 ||
      !HasOperands(node) || !HoldsImaginary(node) || CasTreeHasOpcodePair(node, kOpName, kOpReal) != 0 ||
      CasTreeHasOpcodePair(node, kOpList, kOpMatrix) != 0 ||
      CasTreeHasOpcodeTriple(node, kOpSin, kOpCos, kOpTan) != 0 || !TakenForm(node) || !Worth(node))
    return false;
  CasNode* exact = ExactPieces(node);
  if (exact == nullptr) return false;
  CasNode* value = CasComplexConstantValue(exact, !walkOperandOfWork);
  CasFreeTree(exact);
  if (value == nullptr) return false;
  CasFreeTree(*slot);
  *slot = value;
  return true;
}

bool SettleComplexExpression(CasNode** slot) {
  const CasNode* node = *slot;
  if (operandOfWork || walkOperandOfWork || node == wholePowerBase || (node->flags & kCasFlagConstant) == 0)
    return false;
  CasNode* value = ExpressionValue(node, true);
  if (value == nullptr) return false;
  CasFreeTree(*slot);
  *slot = value;
  return true;
}

CasNode* TypedComplexExpressionValue(const CasNode* tree) { return ExpressionValue(tree, false); }

CasNode* ComplexTrigValue(std::uint8_t opcode, const CasNode* angle, bool degrees) {
  if (CasDecimalCommand() == 0 || CasGetComplexMode() == 1 || angle == nullptr || !HasOperands(angle) ||
      !HoldsImaginary(angle) || CasTreeHasOpcodePair(angle, kOpName, kOpReal) != 0 ||
      CasTreeHasOpcodePair(angle, kOpList, kOpMatrix) != 0 ||
      CasTreeHasOpcodeTriple(angle, kOpSin, kOpCos, kOpTan) != 0 || !TakenForm(angle) ||
      (degrees &&
       (CasTreeHasOpcodeTriple(angle, kOpAsin, kOpAcos, kOpAtan) != 0 || CasTreeHasOpcode(angle, kOpArg) != 0)))
    return nullptr;
  CasNode* pieces = ExactPieces(angle);
  if (pieces == nullptr) return nullptr;
  // The reader's angles are radians: degrees are turned into them exactly.
  if (degrees) pieces = CasNewBinary(kOpProduct, pieces, CasNewBinary(kOpProduct, CasNewPi(), CasNewFraction(1, 180)));
  CasNode* exact = CasNewUnary(opcode, pieces);
  CasNode* value = nullptr;
  {
    ModeScope radians;
    radians.AngleMode(1);
    value = CasComplexConstantValue(exact);
  }
  CasFreeTree(exact);
  return value;
}

bool SettleModulusOrAngle(CasNode** slot) {
  const CasNode* node = *slot;
  if (operandOfWork || walkOperandOfWork || CasDecimalCommand() == 0 || CasGetComplexMode() == 1 ||
      (node->flags & kCasFlagConstant) == 0 || node->count != 1 || !HasOperands(node))
    return false;
  const CasNode* operand = node->u.links.first;
  if (!HasOperands(operand) || !HoldsImaginary(operand) || CasTreeHasOpcodePair(operand, kOpName, kOpReal) != 0 ||
      CasTreeHasOpcodePair(operand, kOpList, kOpMatrix) != 0 ||
      CasTreeHasOpcodeTriple(operand, kOpSin, kOpCos, kOpTan) != 0 || !TakenForm(operand) ||
      (node->opcode != kOpLn && !Worth(operand)))
    return false;
  CasNode* pieces = ExactPieces(operand);
  if (pieces == nullptr) return false;
  CasNode* exact = CasNewUnary(node->opcode, pieces);
  CasNode* value = CasComplexConstantValue(exact);
  CasFreeTree(exact);
  if (value == nullptr) return false;
  CasFreeTree(*slot);
  *slot = value;
  return true;
}

bool SettleLogOfComplexPower(CasNode** slot) {
  const CasNode* node = *slot;
  if (operandOfWork || walkOperandOfWork || CasDecimalCommand() == 0 || CasGetComplexMode() == 1 ||
      (node->opcode != kOpLn && node->opcode != kOpLog) || node->count != 1 || !HasOperands(node))
    return false;
  const CasNode* operand = node->u.links.first;
  if (operand->opcode != kOpPower || !HoldsImaginary(operand) || CasTreeHasOpcodePair(operand, kOpName, kOpReal) != 0)
    return false;
  CasNode* exact = nullptr;
  {
    ModeScope exactScope;
    exactScope.DecimalCommand(0);
    CasNode* power = CasEvaluate(CasCopyTree(operand));
    exact = CasLogOfRationalComplexPower(power, node->opcode);
    CasFreeTree(power);
  }
  if (exact == nullptr) return false;
  CasNode* value = nullptr;
  {
    ModeScope radians;
    radians.AngleMode(1);
    value = CasComplexConstantValue(exact, true);
  }
  CasFreeTree(exact);
  if (value == nullptr) return false;
  CasFreeTree(*slot);
  *slot = value;
  return true;
}

bool SettleComplexTrig(CasNode** slot) {
  const CasNode* trig = *slot;
  if (operandOfWork || walkOperandOfWork || (trig->flags & kCasFlagConstant) == 0 || trig->count != 1 ||
      !HasOperands(trig))
    return false;
  const bool degrees = CasGetAngleMode() == 0;
  // In degrees only the angle the degree pass holds as typed is taken.
  const CasNode* angle = degrees ? CasHeldDegreeAngle(trig->u.links.first) : trig->u.links.first;
  CasNode* value = ComplexTrigValue(trig->opcode, angle, degrees);
  if (value == nullptr) return false;
  CasFreeTree(*slot);
  *slot = value;
  return true;
}

}  // namespace cas
