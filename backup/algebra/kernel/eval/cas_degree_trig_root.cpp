#include "backup/algebra/kernel/eval/cas_degree_trig_root.h"

#include <cstdint>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_pi_complex_angle.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/approx/cas_complex_constant_value.h"
#include "backup/algebra/simplify/approx/cas_quarter_turn_bounds.h"

namespace {

// Integers and fractions under sums, products, powers and signs, as typed:
// a number whose exact value is rational.
bool IsExactArithmetic(const CasNode* node, int depth = 0) {
  if (node == nullptr || depth > 16) return false;
  switch (node->opcode) {
    case kOpInteger:
    case kOpFraction:
      return true;
    case kOpSum:
    case kOpProduct:
    case kOpPower:
    case kOpNegate:
    case kOpSubtract:
    case kOpDivide:
      if (node->count == 0 || node->u.links.first == nullptr) return false;
      for (const CasNode* operand : cas::OperandsOf(node))
        if (!IsExactArithmetic(operand, depth + 1)) return false;
      return true;
    default:
      return false;
  }
}

// The exact value of such a number (made), or null where it is no integer
// or fraction.
CasNode* RationalValue(const CasNode* node) {
  if (!IsExactArithmetic(node)) return nullptr;
  CasNode* value = cas::ExactValueOf(CasCopyTree(node));
  if (value->opcode == kOpInteger || value->opcode == kOpFraction) return value;
  CasFreeTree(value);
  return nullptr;
}

}  // namespace

CasNode* CasDegreeTrigRootValue(const CasNode* tree) {
  if (tree == nullptr || CasDecimalCommand() == 0 || CasGetAngleMode() != 0 || tree->u.links.first == nullptr)
    return nullptr;
  if ((tree->opcode != kOpSqrt || tree->count != 1) && (tree->opcode != kOpPower || tree->count != 2))
    return nullptr;
  const CasNode* trig = tree->u.links.first;
  if ((trig->opcode != kOpSin && trig->opcode != kOpCos && trig->opcode != kOpTan) || trig->count != 1 ||
      trig->u.links.first == nullptr || !IsExactArithmetic(trig->u.links.first))
    return nullptr;
  std::int64_t p = 1;
  std::int64_t q = 2;
  if (tree->opcode == kOpPower) {
    CasNode* exponent = RationalValue(CasSecondOperand(tree));
    const bool fraction = exponent != nullptr && exponent->opcode == kOpFraction && exponent->count == 2 &&
                          CasSmallIntegerValue(exponent->u.links.first, &p, 4) &&
                          CasSmallIntegerValue(CasSecondOperand(exponent), &q, 4) && q > 0;
    if (exponent != nullptr) CasFreeTree(exponent);
    if (!fraction) return nullptr;
  }
  CasNode* degrees = RationalValue(trig->u.links.first);
  if (degrees == nullptr) return nullptr;
  CasBounds b{};
  const bool bounded = CasQuarterTurnBounds(trig->opcode, degrees, true, &b) == CasQuarterTurn::kBounded;
  CasFreeTree(degrees);
  return bounded ? CasRootOfBoundedReal(b, p, q) : nullptr;
}
