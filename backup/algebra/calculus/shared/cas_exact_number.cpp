/*
 * Turns number leaves into exact rationals, choosing the path by opcode. Integers are taken over
 * from their magnitude bytes, fractions are reduced by MakeRat, and decimals are rebuilt from
 * packed digits and an exponent. Other nodes give nothing, while an integer without a plain value
 * throws.
 */
#include "backup/algebra/calculus/shared/cas_exact_number.h"

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"

namespace cas::exact {

namespace {

Int TenTo(int n) {
  Int r(1);
  for (int i = 0; i < n; ++i) r = r * Int(10);
  return r;
}

Int IntegerOf(const CasNode* leaf) {
  const BigInt* b = leaf->u.integer;
  if (b == nullptr || BigIsSpecial(b)) throw ExactTooLarge{};
  return Int::FromBytes(BigMagnitude(b), BigLength(b), BigIsNegative(b));
}

// The value a decimal leaf holds, digit for digit.
std::optional<Rat> RealOf(const BcdReal& r) {
  if ((r.bytes[0] & 0xF0) != kBcdTagFinite) return std::nullopt;
  Int digits(r.bytes[0] & 0x0F);
  for (int i = 1; i <= 7; ++i) {
    // Each byte holds two decimal digits, the high half first.
    digits = digits * Int(10) + Int(r.bytes[i] >> 4);
    digits = digits * Int(10) + Int(r.bytes[i] & 0x0F);
  }
  if (digits.IsZero()) return Rat{};
  std::uint16_t word = BcdExponentWord(r);
  const bool negative = word >= kBcdNegativeWord;
  if (negative) word = static_cast<std::uint16_t>(word - kBcdNegativeWord);
  const int biased = (word >> 12) * 1000 + ((word >> 8) & 15) * 100 + ((word >> 4) & 15) * 10 + (word & 15);
  // 15 digits d0.d1..d14 times 10^e.
  const int e = biased - 1000 - 14;
  // Bounds the loop in TenTo and the size of the integers it builds.
  if (e > 400 || e < -400) return std::nullopt;
  if (negative) digits = -digits;
  // The digits 250000000000000 with a biased exponent of 1000 give e = -14, so the value is
  // reduced from 25 * 10^13 / 10^14 to 5/2.
  return e >= 0 ? MakeRat(digits * TenTo(e), Int(1)) : MakeRat(digits, TenTo(-e));
}

}  // namespace

std::optional<Rat> RationalOfLeaf(const CasNode* t) {
  switch (t->opcode) {
    case kOpInteger: return Rat{IntegerOf(t), Int(1)};
    case kOpFraction:
      if (t->count != 2 || t->u.links.first->opcode != kOpInteger || CasSecondOperand(t)->opcode != kOpInteger)
        return std::nullopt;
      return MakeRat(IntegerOf(t->u.links.first), IntegerOf(CasSecondOperand(t)));
    case kOpReal: return RealOf(t->u.real);
    default: return std::nullopt;
  }
}

}  // namespace cas::exact
