// Decimal leaves to the exact rationals of their values.

#include "backup/algebra/simplify/cas_reals_to_rationals.h"

#include <string>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/numbers/cas_number.h"

namespace {

// The largest power of ten (together with 15 digits) that stays well inside
// a big integer of 254 bytes (about 611 decimal digits).
constexpr int kMaxPowerOfTen = 590;

int Nibble(const BcdReal& x, int index) {
  // index 0 is the low nibble of byte 0; then two digits per byte, high first.
  if (index == 0) return x.bytes[0] & 0x0F;
  const std::uint8_t byte = x.bytes[(index + 1) / 2];
  return (index % 2 == 1) ? (byte >> 4) : (byte & 0x0F);
}

// The exact value of a finite real, or null when it should stay decimal.
CasNode* ExactValue(const BcdReal& x) {
  if (BcdKindOf(x) != BcdKind::Finite) return nullptr;
  std::string digits;
  for (int i = 0; i < 15; ++i) digits += static_cast<char>('0' + Nibble(x, i));
  const std::size_t last = digits.find_last_not_of('0');
  if (last == std::string::npos) return CasNewZero();
  digits.resize(last + 1);
  // value = d0.d1d2... x 10^e = digits x 10^(e - (n - 1))
  const int shift = BcdExponent(x) - static_cast<int>(digits.size() - 1);
  if (shift > kMaxPowerOfTen || -shift > kMaxPowerOfTen) return nullptr;
  // The word is the BCD of 1000 + e (at most 0x1999), plus 0x5000 when negative.
  const bool negative = BcdExponentWord(x) >= kBcdNegativeWord;
  if (shift >= 0) digits.append(static_cast<std::size_t>(shift), '0');
  BigInt* numerator = BigFromDecimalText(digits.c_str());
  if (negative) numerator = BigNegate(numerator);
  if (shift >= 0) return CasNewIntegerLeafChecked(numerator);
  const std::string power = "1" + std::string(static_cast<std::size_t>(-shift), '0');
  return CasFractionOf(CasNewIntegerLeafChecked(numerator), CasNewIntegerLeafChecked(BigFromDecimalText(power.c_str())));
}

void Convert(CasNode** slot) {
  CasNode* node = *slot;
  if (node == nullptr) return;
  if (node->opcode == kOpReal) {
    if (CasNode* exact = ExactValue(node->u.real)) {
      CasFreeTree(node);
      *slot = exact;
    }
    return;
  }
  // The operand of pi and e is their own decimal value, not input.
  if (node->opcode == kOpPi || node->opcode == kOpE) return;
  if (CasIsLeaf(node) || node->u.links.first == nullptr) return;
  cas::RecursionGuard guard;
  Convert(&node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) Convert(&cell->operand);
}

}  // namespace

CasNode* CasRealsToRationals(CasNode* tree) {
  Convert(&tree);
  return tree;
}
