#include "backup/algebra/kernel/service/cas_degree_approx_digits.h"

#include <cmath>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_degree_trig_root.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_pi_complex_angle.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/service/cas_command_internal.h"
#include "backup/algebra/kernel/service/cas_degree_complex_digits.h"
#include "backup/algebra/simplify/approx/cas_radical_digits.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

// Numbers, pi and e under arithmetic, roots, ln and e^, and sin, cos and
// tan of rational angles (at least one, *trig), or of angles that are such
// constants themselves (sin(1-sin(90.12)): the inner difference rounded
// first, the sine was a unit off); i where imaginary is set: nothing else
// read in the angle unit, no name, nothing worked out by steps of its own.
// An angle with pi in it is refused: the bounds would read it as the
// degree pass's radian form.
bool IsDegreeTrigConstant(const CasNode* node, bool* trig, bool imaginary = false, int depth = 0) {
  if (node == nullptr || depth > 32) return false;
  switch (node->opcode) {
    case kOpInteger:
    case kOpFraction:
    case kOpReal:
    case kOpPi:
    case kOpE:
      return true;
    case kOpImagUnit:
      return imaginary;
    case kOpComplex:
      // i as the typed decimals leave it, a literal of two numbers.
      return imaginary && node->count == 2 && node->u.links.first != nullptr &&
             CasIsExactArithmetic(node->u.links.first, true) && CasIsExactArithmetic(CasSecondOperand(node), true);
    case kOpSin:
    case kOpCos:
    case kOpTan: {
      *trig = true;
      if (node->count != 1) return false;
      if (CasIsExactArithmetic(node->u.links.first, true)) return true;
      bool inner = false;
      return IsDegreeTrigConstant(node->u.links.first, &inner, false, depth + 1) && inner;
    }
    case kOpSum:
    case kOpProduct:
    case kOpPower:
    case kOpNegate:
    case kOpSubtract:
    case kOpDivide:
    case kOpSqrt:
    case kOpLn:
    case kOpExp:
      if (node->count == 0 || node->u.links.first == nullptr) return false;
      for (const CasNode* operand : cas::OperandsOf(node))
        if (!IsDegreeTrigConstant(operand, trig, imaginary, depth + 1)) return false;
      return true;
    default:
      return false;
  }
}

// The tree (taken over) with each angle of sin, cos and tan its exact
// rational value (a typed decimal the fraction it shows), which the bounds
// read with the quarter turns taken off exactly; -360+21/250000 as a sum
// was bounded from its 13-digit approximation.
CasNode* ExactAngles(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0 || tree->u.links.first == nullptr) return tree;
  if ((tree->opcode == kOpSin || tree->opcode == kOpCos || tree->opcode == kOpTan) &&
      CasIsExactArithmetic(tree->u.links.first, true)) {
    tree->u.links.first = cas::ExactValueOf(CasRealsToRationals(tree->u.links.first));
    return tree;
  }
  tree->u.links.first = ExactAngles(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = ExactAngles(cell->operand);
  return tree;
}

bool HoldsZero(const CasBounds& bounds) { return bounds.low <= 0 && bounds.high >= 0; }

// The bounds vouch for the steps' value: they lie within a unit and a half
// of its 13th digit on either side of it.
bool Vouches(const CasBounds& bounds, const BcdReal& stepped) {
  const double value = BcdToDouble(stepped);
  if (value == 0) return false;
  const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 12);
  return static_cast<double>(bounds.low) >= value - 1.5 * unit && static_cast<double>(bounds.high) <= value + 1.5 * unit;
}

bool Differs(const BcdReal& exact, const BcdReal& stepped) { return BcdToDouble(exact) != BcdToDouble(stepped); }

// 13 digits of the constant (borrowed) on its exact angles from the
// big-integer bounds; null where they do not settle.
CasNode* BigIntegerDigits(const CasNode* operand) {
  CasNode* exact = ExactAngles(CasRealsToRationals(CasCopyTree(operand)));
  CasNode* digits = nullptr;
  const CasErrorCode read = cas::RunGuarded([&] { digits = CasConstantByDigits(exact, 13, false); });
  CasFreeTree(exact);
  if (read == kCasErrBreak) CasRaiseError(read);
  if (read == kCasOk && digits != nullptr && digits->opcode == kOpReal) return digits;
  if (digits != nullptr) CasFreeTree(digits);
  return nullptr;
}

// The constant (borrowed, exact angles) is 0 to the most digits the
// big-integer bounds carry.
bool IsZeroToTheDigits(const CasNode* exact) {
  CasNode* zero = CasNewZero();
  int sign = kCasSignUnknown;
  const CasErrorCode code = cas::RunGuarded([&] { sign = CasCompareByDigits(exact, zero, true); });
  CasFreeTree(zero);
  if (code == kCasErrBreak) CasRaiseError(code);
  return code == kCasOk && sign == kCasSignZero;
}

// Above 0 while the steps' own value is worked out, whose fold would come
// back here for the same constant, and while the parts of a constant taken
// whole are folded.
thread_local int taken = 0;

// The constant (borrowed) as the usual road works it out (folded, scaled,
// approximated; guarded) and what to show instead: the 13 digits the
// big-integer bounds fix on the exact angles where the steps are proven
// off or cannot be vouched for, else the digits the long-double bounds fix
// where those prove the steps off. Null where the steps' value stands.
CasNode* SureValueOf(const CasNode* operand) {
  CasNode* stepped = nullptr;
  CasErrorCode code = kCasOk;
  {
    cas::DegreeConstantParts parts(true);
    code = cas::RunGuarded([&] {
      if (CasGetAngleMode() == 0) {
        CasNode* folded = CasNewUnary(kOpApprox, cas::FoldDegreeTrig(CasCopyTree(operand)));
        stepped = CasEvaluate(CasApplyDegreeMode(folded));
      } else {
        stepped = CasEvaluate(CasNewUnary(kOpApprox, cas::FoldDecimalLiterals(CasCopyTree(operand))));
      }
    });
  }
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk) return nullptr;
  CasNode* sure = nullptr;
  if (stepped != nullptr && stepped->opcode == kOpReal && BcdKindOf(stepped->u.real) == BcdKind::Finite) {
    // Bounded on the exact angles: a typed 89.97 is 8997/100 degrees.
    CasNode* exact = ExactAngles(CasRealsToRationals(CasCopyTree(operand)));
    CasBounds bounds{};
    bool vouched = false;
    if (CasValueBounds(exact, &bounds)) {
      // A 0 of the steps is no digit the bounds can prove off; where they
      // exclude 0 their own digits stand (1-cos(-360+13/2500000) is 4E-15).
      sure = BcdToDouble(stepped->u.real) == 0 && !HoldsZero(bounds) ? CasSureDigitsWithin(bounds)
                                                                     : CasSureDigitsOfBounds(bounds, stepped->u.real);
      vouched = Vouches(bounds, stepped->u.real);
    }
    // Where the long-double bounds fix fewer digits than the value shows
    // (1/(1-sin(89.9988)) kept seven, shown as 4559453000) or none, the
    // big-integer bounds take the exact angles at 40 digits and more. A
    // value they cannot settle keeps what the long-double bounds gave.
    // (A 0 the bounds prove noise around 0 is an integer leaf.)
    const bool differs = sure != nullptr && (sure->opcode != kOpReal ||
                                             BcdToDouble(sure->u.real) != BcdToDouble(stepped->u.real));
    if (!vouched || differs) {
      CasNode* digits = BigIntegerDigits(operand);
      if (digits != nullptr && (sure != nullptr || Differs(digits->u.real, stepped->u.real))) {
        CasFreeTree(sure);
        sure = digits;
      } else if (digits != nullptr) {
        CasFreeTree(digits);
      } else if (sure == nullptr && BcdToDouble(stepped->u.real) != 0 && IsZeroToTheDigits(exact)) {
        // The steps' noise where the value is 0 as far as the digits go
        // (sin(a)^2-1+cos(a)^2 showed 3.9E-21): no digit of theirs stands.
        sure = CasNewZero();
      }
    }
    CasFreeTree(exact);
  }
  // Undefined where the steps divided by a difference that came out 0
  // (1/(1-cos(359.999999))): the big-integer bounds find the value there is,
  // and a true pole stays Undefined, as they settle no value at 0.
  if (stepped != nullptr && (stepped->opcode == kOpUndefined || stepped->opcode == kOpInfinity ||
                             (stepped->opcode == kOpReal && BcdKindOf(stepped->u.real) != BcdKind::Finite)))
    sure = BigIntegerDigits(operand);
  if (stepped != nullptr) CasFreeTree(stepped);
  return sure;
}

bool InDecimalCommandOfUnit(int unit) {
  return taken == 0 && CasGetAngleMode() == unit && CasDecimalCommand() != 0 && CasIsAssistMode() == 0;
}

bool InDegreeDecimalCommand() { return InDecimalCommandOfUnit(0); }

// A constant the exact-angle reading takes: sin, cos or tan of a rational
// angle somewhere in it, not a lone function of a number (its own fold
// settles it); i too where imaginary is set.
bool IsReadConstant(const CasNode* operand, bool imaginary = false) {
  bool trig = false;
  if (!IsDegreeTrigConstant(operand, &trig, imaginary) || !trig) return false;
  return (operand->opcode != kOpSin && operand->opcode != kOpCos && operand->opcode != kOpTan) ||
         !CasIsExactArithmetic(operand->u.links.first, true);
}

// i, a square root, a ln or a power that is not whole somewhere in node.
bool HoldsImaginaryRootOrLog(const CasNode* node) {
  if (node == nullptr) return false;
  if (node->opcode == kOpImagUnit || node->opcode == kOpComplex || node->opcode == kOpSqrt || node->opcode == kOpLn)
    return true;
  if (node->opcode == kOpPower && node->count == 2 && node->u.links.cells != nullptr &&
      node->u.links.cells->operand->opcode != kOpInteger)
    return true;
  if (CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return false;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (HoldsImaginaryRootOrLog(operand)) return true;
  return false;
}

// The value of such a constant that holds i, or an even root or a ln of a
// negative value: complex, or Non-Real raised in Real mode. Null where it
// holds none, or is not settled so.
CasNode* ComplexValueOf(const CasNode* operand) {
  if (!IsReadConstant(operand, true)) return nullptr;
  // Only a constant with such a node is split.
  if (!HoldsImaginaryRootOrLog(operand)) return nullptr;
  struct FreeExact {
    CasNode* node;
    ~FreeExact() { CasFreeTree(node); }
  } exact{ExactAngles(CasRealsToRationals(CasCopyTree(operand)))};
  return cas::DegreeComplexSureValue(exact.node);
}

}  // namespace

namespace cas {

CasNode* DegreeApproxSureDigits(const CasNode* tree, bool* read) {
  if (tree == nullptr || tree->opcode != kOpApprox || tree->count != 1 || !InDegreeDecimalCommand()) return nullptr;
  const CasNode* operand = tree->u.links.first;
  if (CasNode* value = ComplexValueOf(operand)) {
    if (read != nullptr) *read = true;
    return value;
  }
  // One with i not settled so leaves its parts to be read one by one.
  if (!IsReadConstant(operand)) return nullptr;
  if (read != nullptr) *read = true;
  return SureValueOf(operand);
}

CasNode* DegreeConstantSureDigits(const CasNode* constant, bool* read) {
  if (constant == nullptr || !InDegreeDecimalCommand()) return nullptr;
  if (CasNode* value = ComplexValueOf(constant)) {
    if (read != nullptr) *read = true;
    return value;
  }
  if (!IsReadConstant(constant)) return nullptr;
  if (read != nullptr) *read = true;
  return SureValueOf(constant);
}

CasNode* RadianConstantsSureDigits(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0 || tree->u.links.first == nullptr ||
      !InDecimalCommandOfUnit(1))
    return tree;
  // Judged sides, number parts and inverse functions have roads of their
  // own: sin^-1 of a settled 1+cos(3.141592) came out a unit off, where the
  // steps read it whole.
  if (CasIsRelation(tree) != 0 || tree->opcode == kOpSignum || tree->opcode == kOpArg || tree->opcode == kOpInt ||
      tree->opcode == kOpIntg || tree->opcode == kOpFrac || tree->opcode == kOpMod || tree->opcode == kOpWith ||
      tree->opcode == kOpAsin || tree->opcode == kOpAcos || tree->opcode == kOpAtan)
    return tree;
  const CasNode* constant = tree->opcode == kOpApprox && tree->count == 1 ? tree->u.links.first : tree;
  CasNode* settled = ComplexValueOf(constant);
  if (settled == nullptr && IsReadConstant(constant)) {
    settled = SureValueOf(constant);
    // Read as a whole and left to the steps: its parts are not read.
    if (settled == nullptr) return tree;
  }
  if (settled != nullptr) {
    CasFreeTree(tree);
    return settled;
  }
  tree->u.links.first = RadianConstantsSureDigits(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = RadianConstantsSureDigits(cell->operand);
  return tree;
}

DegreeConstantParts::DegreeConstantParts(bool on) : on_(on) {
  if (on_) ++taken;
}

DegreeConstantParts::~DegreeConstantParts() {
  if (on_) --taken;
}

}  // namespace cas
