// Whether a definite integral is real for certain: an integrand real at
// every real point where it is defined, over real bounds. Such an integral
// needs nothing of Complex mode, whose symbolic road works its poles and
// antiderivatives out among complex constants at great cost.

#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"

namespace {

bool PositiveNumber(const CasNode* node) {
  return CasIsRealNumber(node) != 0 && CasCompareWithZero(node) == kCasSignPositive;
}

// Real numbers, pi, e and x (null: no name at all) under sums, products,
// whole powers, powers of e or of a positive number, and functions real on
// reals; tan and negative powers of sin and cos excepted (below). Roots, logarithms, other powers and inverse trig can turn complex
// inside a range and are never taken; nor is a name that may hold any value.
bool RealOnReals(const CasNode* node, const CasNode* x) {
  switch (node->opcode) {
    case kOpInteger:
    case kOpFraction:
    case kOpReal:
    case kOpPi:
    case kOpE:
      return true;
    case kOpName:
      return x != nullptr && CasTreesEqual(node, x) != 0;
    case kOpPower: {
      if (node->count != 2) return false;
      const CasNode* base = node->u.links.first;
      const CasNode* exponent = CasSecondOperand(node);
      // Over the poles of sec and csc Real mode finds no exact value and
      // shows the numeric one's fewer digits: those keep the Complex road.
      if (exponent->opcode == kOpInteger && CasCompareWithZero(exponent) == kCasSignNegative &&
          (base->opcode == kOpSin || base->opcode == kOpCos))
        return false;
      if (exponent->opcode == kOpInteger) return RealOnReals(base, x);
      return (base->opcode == kOpE || PositiveNumber(base)) && RealOnReals(exponent, x);
    }
    case kOpSum:
    case kOpProduct:
    case kOpSin:
    case kOpCos:
    case kOpSinh:
    case kOpCosh:
    case kOpTanh:
    case kOpExp:
    case kOpAbs:
    case kOpSignum:
      if (node->count < 1) return false;
      for (const CasNode* operand : cas::OperandsOf(node))
        if (!RealOnReals(operand, x)) return false;
      return true;
    default:
      return false;
  }
}

// Finite bounds only: over an infinite range Real mode reaches the exact
// arctangent sums no more and shows the numeric value's fewer digits.
bool RealBound(const CasNode* bound) { return RealOnReals(bound, nullptr); }

}  // namespace

int CasDefiniteIntegralIsReal(const CasNode* node) {
  if (node == nullptr || node->opcode != kOpIntegral || node->count != 4) return 0;
  const CasNode* x = CasSecondOperand(node);
  if (x->opcode != kOpName) return 0;
  return RealOnReals(node->u.links.first, x) && RealBound(CasThirdOperand(node)) &&
                 RealBound(CasFourthOperand(node))
             ? 1
             : 0;
}
