#include "backup/algebra/kernel/eval/cas_degree_trig_root.h"

#include <cstdint>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_pi_complex_angle.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/approx/cas_complex_constant_value.h"
#include "backup/algebra/simplify/approx/cas_quarter_turn_bounds.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

// Integers and fractions (and with decimals set, typed decimals: the
// fractions they show) under sums, products, powers and signs, as typed: a
// number whose exact value is rational.
bool IsExactArithmetic(const CasNode* node, bool decimals = false, int depth = 0) {
  if (node == nullptr || depth > 16) return false;
  switch (node->opcode) {
    case kOpInteger:
    case kOpFraction:
      return true;
    case kOpReal:
      return decimals && BcdKindOf(node->u.real) == BcdKind::Finite;
    case kOpSum:
    case kOpProduct:
    case kOpPower:
    case kOpNegate:
    case kOpSubtract:
    case kOpDivide:
      if (node->count == 0 || node->u.links.first == nullptr) return false;
      for (const CasNode* operand : cas::OperandsOf(node))
        if (!IsExactArithmetic(operand, decimals, depth + 1)) return false;
      return true;
    default:
      return false;
  }
}

// The exact value of such a number (made), or null where it is no integer
// or fraction.
CasNode* RationalValue(const CasNode* node, bool decimals = false) {
  if (!IsExactArithmetic(node, decimals)) return nullptr;
  CasNode* value = cas::ExactValueOf(CasRealsToRationals(CasCopyTree(node)));
  if (value->opcode == kOpInteger || value->opcode == kOpFraction) return value;
  CasFreeTree(value);
  return nullptr;
}

// The function and the root's exponent p/q of such a root, or null.
const CasNode* RootOfDegreeTrig(const CasNode* tree, std::int64_t* p, std::int64_t* q) {
  if (tree == nullptr || CasDecimalCommand() == 0 || CasGetAngleMode() != 0 || tree->u.links.first == nullptr)
    return nullptr;
  if ((tree->opcode != kOpSqrt || tree->count != 1) && (tree->opcode != kOpPower || tree->count != 2))
    return nullptr;
  const CasNode* trig = tree->u.links.first;
  if ((trig->opcode != kOpSin && trig->opcode != kOpCos && trig->opcode != kOpTan) || trig->count != 1 ||
      trig->u.links.first == nullptr || !IsExactArithmetic(trig->u.links.first, true))
    return nullptr;
  *p = 1;
  *q = 2;
  if (tree->opcode == kOpPower) {
    CasNode* exponent = RationalValue(CasSecondOperand(tree));
    const bool fraction = exponent != nullptr && exponent->opcode == kOpFraction && exponent->count == 2 &&
                          CasSmallIntegerValue(exponent->u.links.first, p, 4) &&
                          CasSmallIntegerValue(CasSecondOperand(exponent), q, 4) && *q > 0;
    if (exponent != nullptr) CasFreeTree(exponent);
    if (!fraction) return nullptr;
  }
  return trig;
}

// trig^(p/q) from bounds on the function at the exact angle, or null.
CasNode* TrigRootValue(const CasNode* trig, std::int64_t p, std::int64_t q) {
  CasNode* degrees = RationalValue(trig->u.links.first, true);
  if (degrees == nullptr) return nullptr;
  CasBounds b{};
  const bool bounded = CasQuarterTurnBounds(trig->opcode, degrees, true, &b) == CasQuarterTurn::kBounded;
  CasFreeTree(degrees);
  return bounded ? CasRootOfBoundedReal(b, p, q) : nullptr;
}

std::int64_t Gcd(std::int64_t a, std::int64_t b) {
  a = a < 0 ? -a : a;
  b = b < 0 ? -b : b;
  while (b != 0) {
    const std::int64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

}  // namespace

CasNode* CasDegreeTrigRootValue(const CasNode* tree) {
  std::int64_t p = 0;
  std::int64_t q = 0;
  const CasNode* trig = RootOfDegreeTrig(tree, &p, &q);
  return trig == nullptr ? nullptr : TrigRootValue(trig, p, q);
}

CasNode* CasDegreeTrigRootPowerValue(const CasNode* tree, CasNode** whole) {
  if (tree == nullptr || tree->opcode != kOpPower || tree->count != 2 || tree->u.links.first == nullptr) return nullptr;
  std::int64_t n = 0;
  if (CasSecondOperand(tree)->opcode != kOpInteger || !CasSmallIntegerValue(CasSecondOperand(tree), &n, 4) ||
      n == 0 || n < -16 || n > 16)
    return nullptr;
  std::int64_t p = 0;
  std::int64_t q = 0;
  const CasNode* trig = RootOfDegreeTrig(tree->u.links.first, &p, &q);
  if (trig == nullptr) return nullptr;
  // The root alone must settle: where it does not (Real mode, an even
  // root of a negative value) the usual road keeps its error.
  CasNode* root = TrigRootValue(trig, p, q);
  if (root == nullptr) return nullptr;
  CasFreeTree(root);
  std::int64_t top = p * n;
  std::int64_t bottom = q;
  const std::int64_t g = Gcd(top, bottom);
  top /= g;
  bottom /= g;
  if (bottom != 1) return TrigRootValue(trig, top, bottom);
  // A typed decimal angle folds to a 13-digit value first, which a power
  // would round again: its whole power is taken from the bounds too.
  if (top != 1 && !IsExactArithmetic(trig->u.links.first))
    if (CasNode* power = TrigRootValue(trig, top, 1)) return power;
  *whole = top == 1 ? CasCopyTree(trig)
                    : CasNewBinary(kOpPower, CasCopyTree(trig), CasNewIntegerFromInt(static_cast<int>(top)));
  return nullptr;
}


bool CasIsExactArithmetic(const CasNode* node, bool decimals) { return IsExactArithmetic(node, decimals); }
