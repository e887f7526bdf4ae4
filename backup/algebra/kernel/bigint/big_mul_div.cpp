// Big integers: multiplication and division.

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/bigint/big_limbs.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

using namespace cas::big;

namespace {

void SetSign(BigInt* x, bool negative) {
  std::uint8_t& flags = BigBytes(x)[0];
  if (negative && !IsZero(x))
    flags |= kBigSignBit;
  else
    flags &= static_cast<std::uint8_t>(~kBigSignBit);
}

// The long division scales dividend and divisor by 256 div (top + 1) so the
// divisor's top byte is large; a 254-byte dividend that needs a 255th byte
// for that is refused with 15 (Overflow).
bool ScalingOverflows(const BigInt* a, const BigInt* b) {
  if (BigLength(a) < kBigMaxLength) return false;
  const unsigned top = BigMagnitude(b)[BigLength(b) - 1];
  const unsigned d = 256 / (top + 1);
  if (d <= 1) return false;
  unsigned carry = 0;
  const std::uint8_t* m = BigMagnitude(a);
  for (int i = 0; i < BigLength(a); ++i) carry = (m[i] * d + carry) >> 8;
  return carry != 0;
}

// The block for a product of `length` bytes: an operand's when it has room
// (the first operand's before the second's), else a block of its own taken
// before both operands go. A block always holds its own value, so an
// operand at least as long as the product needs no look at its block.
[[gnu::always_inline]] inline BigInt* ProductBlock(BigInt* a, BigInt* b, int length) {
  const auto need = static_cast<std::uint32_t>(length + 2);
  if (need <= BigLength(a) + 2u || BlockBytes(a) >= need) {
    FreeOther(a, b);
    return a;
  }
  if (a != b && (need <= BigLength(b) + 2u || BlockBytes(b) >= need)) {
    CasFree(a);
    return b;
  }
  BigInt* into = BigNew(static_cast<unsigned>(length));
  FreeOther(a, b);
  CasFree(a);
  return into;
}

// A product of two operands of at most 8 bytes each, on one 128-bit word.
// The paths of BigMul are functions of their own, so that the small ones
// do not pay for the stack frame of the limb arrays.
[[gnu::noinline]] BigInt* MulWords(BigInt* a, BigInt* b, bool negative) {
  const unsigned __int128 p =
      static_cast<unsigned __int128>(LoadWord(BigMagnitude(a), BigLength(a))) * LoadWord(BigMagnitude(b), BigLength(b));
  const auto low = static_cast<std::uint64_t>(p);
  const auto high = static_cast<std::uint64_t>(p >> 64);
  const int length = high != 0 ? 8 + WordBytes(high) : WordBytes(low);
  BigInt* into = ProductBlock(a, b, length);
  std::uint8_t* bytes = BigBytes(into);
  bytes[0] = (negative && p != 0) ? kBigSignBit : 0;
  bytes[1] = static_cast<std::uint8_t>(length);
  if (high != 0) {
    StoreWord(bytes + 2, low, 8);
    StoreWord(bytes + 10, high, length - 8);
  } else {
    StoreWord(bytes + 2, low, length);
  }
  return into;
}

// The low and high words of a magnitude of 1 to 16 bytes.
inline void LoadTwoWords(const BigInt* x, std::uint64_t& low, std::uint64_t& high) {
  const int length = BigLength(x);
  if (length <= 8) {
    low = LoadWord(BigMagnitude(x), length);
    high = 0;
    return;
  }
  low = LoadWord(BigMagnitude(x), 8);
  high = LoadWord(BigMagnitude(x) + 8, length - 8);
}

// A product of two operands of at most 16 bytes each, on four words held
// in registers: no limb arrays, and the bytes written straight from the
// words. At most 32 bytes, so never the overflow kind.
[[gnu::noinline]] BigInt* MulDoubleWords(BigInt* a, BigInt* b, bool negative) {
  using u128 = unsigned __int128;
  std::uint64_t a0, a1, b0, b1;
  LoadTwoWords(a, a0, a1);
  LoadTwoWords(b, b0, b1);
  const u128 low = u128{a0} * b0;
  const u128 cross1 = u128{a0} * b1;
  const u128 cross2 = u128{a1} * b0;
  const u128 middle = (low >> 64) + static_cast<std::uint64_t>(cross1) + static_cast<std::uint64_t>(cross2);
  const u128 high = u128{a1} * b1 + (cross1 >> 64) + (cross2 >> 64) + (middle >> 64);
  const std::uint64_t words[4] = {static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(middle),
                                  static_cast<std::uint64_t>(high), static_cast<std::uint64_t>(high >> 64)};
  int top = 3;
  while (top > 0 && words[top] == 0) --top;
  const int length = 8 * top + WordBytes(words[top]);
  BigInt* into = ProductBlock(a, b, length);
  std::uint8_t* bytes = BigBytes(into);
  bytes[0] = (negative && (top != 0 || words[0] != 0)) ? kBigSignBit : 0;
  bytes[1] = static_cast<std::uint8_t>(length);
  if (top >= 1) StoreWord(bytes + 2, words[0], 8);
  if (top >= 2) StoreWord(bytes + 10, words[1], 8);
  if (top >= 3) StoreWord(bytes + 18, words[2], 8);
  StoreWord(bytes + 2 + 8 * top, words[top], length - 8 * top);
  return into;
}

// Operands of any length up to 254 bytes, on limb arrays.
[[gnu::noinline]] BigInt* MulLimbs(BigInt* a, BigInt* b, bool negative);

}  // namespace

BigInt* BigMul(BigInt* a, BigInt* b) {
  NeedBlock(a);
  NeedBlock(b);
  if (BigIsSpecial(a)) {
    FreeOther(a, b);
    return a;
  }
  if (BigIsSpecial(b)) {
    CasFree(a);
    return b;
  }
  const bool negative = BigIsNegative(a) != BigIsNegative(b);
  // Products of up to 32 bytes first: they never reach the overflow kind.
  if (BigLength(a) <= 8 && BigLength(b) <= 8) return MulWords(a, b, negative);
  if (BigLength(a) <= 16 && BigLength(b) <= 16) return MulDoubleWords(a, b, negative);
  if (BigLength(a) + BigLength(b) > 255) {
    FreeOther(a, b);
    return MarkOverflow(a, negative);
  }
  return MulLimbs(a, b, negative);
}

namespace {
BigInt* MulLimbs(BigInt* a, BigInt* b, bool negative) {
  Limbs x, y, product;
  Load(x, a);
  Load(y, b);
  MulMagnitude(x, y, product);
  const int length = ByteLength(product);
  if (length >= 255) {
    FreeOther(a, b);
    return MarkOverflow(a, negative);
  }
  BigInt* into = ProductBlock(a, b, length);
  WriteValue(into, product, negative, length);
  return into;
}
}  // namespace

BigInt* BigMulByte(BigInt* a, std::uint8_t n) {
  NeedBlock(a);
  if (BigIsSpecial(a)) return a;
  const int length = BigLength(a);
  Limbs v;
  Load(v, a);
  MulSmallAdd(v, n, 0);
  Trim(v);
  // The sign stays (0 drops it); a carry out of the top byte grows the
  // block by one byte, or makes the overflow kind at 255 bytes.
  const int grown = ByteLength(v);
  if (grown > length && length + 1 >= 255) {
    BigBytes(a)[0] = static_cast<std::uint8_t>((BigFlags(a) & 0xF1) | kBigKindOverflow);
    return a;
  }
  return StoreValue(a, v, BigIsNegative(a));
}

BigInt* BigDivModByte(BigInt* a, std::uint8_t d, std::uint8_t* remainder) {
  NeedBlock(a);
  if (d == 0) CasRaiseError(kCasErrInternal);
  if (BigLength(a) == 0) CasRaiseError(kCasErrInternal);
  Limbs v;
  Load(v, a);
  const auto r = static_cast<std::uint8_t>(d > 1 ? DivSmall(v, d) : 0);
  // In place: the quotient is never longer than the dividend. The kind
  // bits stay as they were.
  const auto kind = static_cast<std::uint8_t>(BigFlags(a) & kBigKindMask);
  a = StoreValue(a, v, BigIsNegative(a));
  BigBytes(a)[0] |= kind;
  if (remainder != nullptr) *remainder = r;
  return a;
}

BigInt* BigDivMod(BigInt* a, BigInt* b, BigInt** remainder) {
  NeedBlock(a);
  NeedBlock(b);
  if (remainder == nullptr) CasRaiseError(kCasErrInternal);
  if (BigIsSpecial(a)) {
    *remainder = b;
    return a;
  }
  if (BigIsSpecial(b)) {
    *remainder = a;
    return b;
  }
  if (IsZero(b)) CasRaiseError(kCasErrInternal);
  // x / x: the quotient and the remainder need blocks of their own.
  if (a == b) b = BigCopy(a);
  const bool negative = BigIsNegative(a) != BigIsNegative(b);

  if (BigLength(b) == 1) {
    std::uint8_t r = 0;
    BigDivModByte(a, BigMagnitude(b)[0], &r);
    BigMagnitude(b)[0] = r;
    SetSign(a, negative);
    SetSign(b, negative);
    *remainder = b;
    return a;
  }
  if (BigLength(a) < BigLength(b)) {
    CasFree(b);
    SetSign(a, negative);
    *remainder = a;
    return BigFromByte(0);
  }
  if (ScalingOverflows(a, b)) CasRaiseError(kCasErrOverflow);
  Limbs x, y, q, r;
  Load(x, a);
  Load(y, b);
  DivModMagnitude(x, y, q, r);
  // The quotient takes the divisor's block when it has room.
  BigInt* quotient = b;
  if (BlockBytes(b) < static_cast<std::uint32_t>(ByteLength(q) + 2)) {
    quotient = BigNew(static_cast<unsigned>(ByteLength(q)));
    CasFree(b);
  }
  quotient = StoreValue(quotient, q, negative);
  *remainder = StoreValue(a, r, negative);
  return quotient;
}
