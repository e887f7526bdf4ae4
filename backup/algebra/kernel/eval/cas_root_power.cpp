#include "backup/algebra/kernel/eval/cas_root_power.h"

#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_pi_complex_angle.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/approx/cas_complex_constant_value.h"

namespace {

// The largest whole power taken this way, as the bounds multiply it out.
constexpr std::int64_t kMostPower = 16;

bool IsRoot(const CasNode* node) {
  if (node->opcode == kOpSqrt) return node->count == 1 && node->u.links.first != nullptr;
  return node->opcode == kOpPower && node->count == 2 && node->u.links.first != nullptr &&
         CasSecondOperand(node)->opcode != kOpInteger;
}

bool IsWholePowerOfRoot(const CasNode* node) {
  std::int64_t n = 0;
  return node->opcode == kOpPower && node->count == 2 && node->u.links.first != nullptr &&
         IsRoot(node->u.links.first) && CasSmallIntegerValue(CasSecondOperand(node), &n, 2) && n <= kMostPower &&
         n >= -kMostPower;
}

bool HasWholePowerOfRoot(const std::vector<const CasNode*>& factors) {
  for (const CasNode* factor : factors)
    if (IsWholePowerOfRoot(factor)) return true;
  return false;
}

// A root with its radicand and exponent exact, the power itself left
// standing (made): worked out, the root of a negative constant is a sum of
// its parts, which the bounds multiply out with a noise about a part that
// is 0; read as a root, its angle is turned exactly.
CasNode* ExactRoot(const CasNode* root) {
  CasNode* radicand = cas::ExactValueOf(CasCopyTree(root->u.links.first));
  CasNode* fraction = root->opcode == kOpSqrt ? CasNewHalf() : cas::ExactValueOf(CasCopyTree(CasSecondOperand(root)));
  return CasNewBinary(kOpPower, radicand, fraction);
}

// A factor as such a piece (made), or null for any other factor; *roots
// counts the roots in it.
CasNode* ExactPiece(const CasNode* factor, int* roots) {
  if ((factor->opcode == kOpInteger || factor->opcode == kOpFraction) && CasIsZero(factor) == 0)
    return CasCopyTree(factor);
  if (IsRoot(factor)) {
    ++*roots;
    return ExactRoot(factor);
  }
  if (IsWholePowerOfRoot(factor)) {
    ++*roots;
    return CasNewBinary(kOpPower, ExactRoot(factor->u.links.first), CasCopyTree(CasSecondOperand(factor)));
  }
  return nullptr;
}

}  // namespace

namespace cas {

bool SettleProductOfRoots(CasNode** slot) {
  const CasNode* node = *slot;
  if ((node->flags & kCasFlagConstant) == 0 || (!IsWholePowerOfRoot(node) && node->opcode != kOpProduct) ||
      !IsComplexDecimalCommandConstant(node))
    return false;
  const std::vector<const CasNode*> factors = FactorsOf(node);
  // Only factors of these kinds, so that nothing else is worked out here.
  for (const CasNode* factor : factors)
    if (factor->opcode != kOpInteger && factor->opcode != kOpFraction && !IsRoot(factor) && !IsWholePowerOfRoot(factor))
      return false;
  int roots = 0;
  std::vector<CasNode*> pieces;
  for (const CasNode* factor : factors) {
    CasNode* piece = ExactPiece(factor, &roots);
    if (piece == nullptr) {
      for (CasNode* made : pieces) CasFreeTree(made);
      return false;
    }
    pieces.push_back(piece);
  }
  CasNode* exact = pieces.size() == 1 ? pieces[0] : CasNewNodeOver(kOpProduct, pieces);
  // One root beside numbers stays exact for the result, where a sum it
  // stands in is worked out over its conjugate: rounded here, it took
  // sqrt(-10002)-sqrt(-9998) to 0.02000000005i for 0.0200000001i.
  CasNode* value = roots < 2 && !IsWholePowerOfRoot(node) && !HasWholePowerOfRoot(factors)
                       ? nullptr
                       : CasComplexConstantValue(exact);
  CasFreeTree(exact);
  if (value == nullptr) return false;
  CasFreeTree(*slot);
  *slot = value;
  return true;
}

}  // namespace cas
