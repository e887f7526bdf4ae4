#include "backup/algebra/simplify/operators/cas_operators.h"

#include <string>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

namespace {

// The largest power of ten (together with 15 digits) that stays well inside
// a big integer of 254 bytes (about 611 decimal digits).
constexpr int kMaxPowerOfTen = 590;
// The exponents of a real that stays decimal whatever its digits.
constexpr int kUnconvertedExponent = 999;

int Nibble(const BcdReal& x, int index) {
  // index 0 is the low nibble of byte 0; then two digits per byte, high first.
  if (index == 0) return x.bytes[0] & 0x0F;
  const std::uint8_t byte = x.bytes[(index + 1) / 2];
  return (index % 2 == 1) ? (byte >> 4) : (byte & 0x0F);
}

using cas::ExactArithScope;

// The exact value of a finite real of either sign, or null when it stays
// decimal.
CasNode* ExactValue(const BcdReal& x) {
  if (BcdKindOf(x) != BcdKind::Finite) return nullptr;
  const int exponent = BcdExponent(x);
  if (exponent == kUnconvertedExponent || exponent == -kUnconvertedExponent) return nullptr;
  // The digits up to the last non-zero one, as an integer (damaged nibbles
  // above 9 count as their values, as the digit text reads them).
  std::uint64_t digits = 0;
  int count = 0;
  for (int i = 0, kept = 0; i < 15; ++i) {
    const int nibble = Nibble(x, i);
    digits = digits * 10 + static_cast<unsigned>(nibble);
    ++kept;
    if (nibble != 0) count = kept;
  }
  if (count == 0) return CasNewZero();
  for (int i = count; i < 15; ++i) digits /= 10;
  // value = d0.d1d2... x 10^e = digits x 10^(e - (n - 1))
  const int shift = exponent - (count - 1);
  if (shift > kMaxPowerOfTen || -shift > kMaxPowerOfTen) return nullptr;
  // The word is the BCD of 1000 + e (at most 0x1999), plus 0x5000 when negative.
  const bool negative = BcdExponentWord(x) >= kBcdNegativeWord;
  ExactArithScope exact;
  BigInt* numerator = BigFromScaledDecimal(digits, shift >= 0 ? shift : 0);
  if (negative) numerator = BigNegate(numerator);
  if (shift >= 0) return CasNewIntegerLeafChecked(numerator);
  return CasFractionOf(CasNewIntegerLeafChecked(numerator), CasNewIntegerLeafChecked(BigFromScaledDecimal(1, -shift)));
}

void ConvertAll(CasNode** slot) {
  CasNode* node = *slot;
  if (node == nullptr) return;
  if (node->opcode == kOpReal) {
    *slot = CasRealLeafToRational(node);
    return;
  }
  if (node->opcode == kOpPi || node->opcode == kOpE) return;
  if (CasIsLeaf(node) || node->u.links.first == nullptr) return;
  cas::RecursionGuard guard;
  ConvertAll(&node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) ConvertAll(&cell->operand);
}

void ConvertTerms(CasNode** slot) {
  CasNode* node = *slot;
  if (node == nullptr) return;
  if (node->opcode == kOpReal) {
    *slot = CasRealLeafToRational(node);
    return;
  }
  if ((node->opcode != kOpSum && node->opcode != kOpProduct) || node->u.links.first == nullptr) return;
  cas::RecursionGuard guard;
  ConvertTerms(&node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) ConvertTerms(&cell->operand);
}

// The one operand of a node of the opcode; the node is freed.
CasNode* TakeOnly(CasNode* node, std::uint8_t opcode) {
  if (node == nullptr || node->opcode != opcode || node->count != 1 || node->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
  return CasUnwrap(node);
}

void CheckBinary(const CasNode* node, std::uint8_t opcode) {
  if (node == nullptr || node->opcode != opcode || node->count != 2 || node->u.links.first == nullptr ||
      node->u.links.cells == nullptr || node->u.links.cells->operand == nullptr || node->u.links.cells->next != nullptr)
    CasRaiseError(kCasErrInternal);
}

}  // namespace

CasNode* CasEvalToFrac(CasNode* node) { return CasRealsToRationals(TakeOnly(node, kOpToFrac)); }

CasNode* CasRealsToRationals(CasNode* tree) {
  ConvertAll(&tree);
  return tree;
}

CasNode* CasRationalizeTermNumbers(CasNode* tree) {
  ConvertTerms(&tree);
  return tree;
}

CasNode* CasRealLeafToRational(CasNode* leaf) {
  if (leaf == nullptr || leaf->opcode != kOpReal) CasRaiseError(kCasErrInternal);
  CasNode* exact = ExactValue(leaf->u.real);
  if (exact == nullptr) return leaf;
  CasFreeTree(leaf);
  return exact;
}

CasNode* CasBcdToRational(const BcdReal& value) {
  CasNode* exact = ExactValue(value);
  return exact != nullptr ? exact : CasNewRealLeaf(value);
}

CasNode* CasEvalNegate(CasNode* node) { return CasMultiplyExpand(CasNewMinusOne(), TakeOnly(node, kOpNegate)); }

CasNode* CasEvalSubtract(CasNode* node) {
  CheckBinary(node, kOpSubtract);
  CasOperandCell* second = node->u.links.cells;
  second->operand = CasMultiplyExpand(CasNewMinusOne(), second->operand);
  node->opcode = kOpSum;
  node->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
  return CasDispatch(node);
}

CasNode* CasEvalDivide(CasNode* node) {
  CheckBinary(node, kOpDivide);
  CasOperandCell* second = node->u.links.cells;
  if (second->operand->opcode == kOpMatrix) return CasReplaceByError(node, kCasErrDimension);
  second->operand = CasMakePower(second->operand, CasNewMinusOne());
  node->opcode = kOpProduct;
  node->flags &= static_cast<std::uint8_t>(~kCasFlagFinal);
  return CasDispatch(node);
}

CasNode* CasEvalSquareRoot(CasNode* node) { return CasMakePower(TakeOnly(node, kOpSqrt), CasNewHalf()); }
