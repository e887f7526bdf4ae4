// Big integers: powers, factorial and binomial coefficients. These follow
// the step order of the original square-and-multiply and product loops, so
// an overflow carries the sign of the step at which it arose.

#include "backup/algebra/kernel/big_int.h"
#include "backup/algebra/kernel/big_limbs.h"
#include "backup/algebra/kernel/cas_error.h"
#include "backup/algebra/kernel/cas_pool.h"

using namespace cas::big;

// Raises big integers to powers by scanning the exponent's bits from the top, and builds
// factorials and binomial coefficients as running products. One-byte arguments take byte-sized
// steps, longer ones 16-bit or whole-block steps. Block operands are consumed, so a base that is
// needed again is copied before each multiplication, and the caller must go on with the returned
// block alone.
BigInt* BigPowByte(BigInt* a, std::uint8_t e) {
  NeedBlock(a);
  if (e == 0) {
    CasFree(a);
    return BigFromByte(1);
  }
  BigInt* result = BigCopy(a);
  int bit = 7;
  while (((e >> bit) & 1) == 0) --bit;  // leading zeros and the first 1 are passed over
  // For e = 13 (binary 1101) the power reached so far goes 1, 2, 3, 6, 12, 13: a squaring for each
  // lower bit, then one more factor a when that bit is set.
  for (--bit; bit >= 0; --bit) {
    result = BigMul(result, result);
    if ((e >> bit) & 1) result = BigMul(result, BigCopy(a));
  }
  CasFree(a);
  return result;
}

BigInt* BigPow(BigInt* a, BigInt* e) {
  NeedBlock(a);
  NeedBlock(e);
  if (BigLength(e) == 1) {
    const std::uint8_t exponent = BigMagnitude(e)[0];
    CasFree(e);
    return BigPowByte(a, exponent);
  }
  // Every bit of the exponent is scanned, from the most significant.
  const int bits = 8 * BigLength(e);
  const std::uint8_t* m = BigMagnitude(e);
  auto bitAt = [&](int i) { return (m[i / 8] >> (i % 8)) & 1; };
  int i = bits - 1;
  while (i >= 0 && bitAt(i) == 0) --i;
  BigInt* result;
  if (i < 0) {
    result = BigFromByte(1);
  } else {
    result = BigCopy(a);
    for (--i; i >= 0; --i) {
      result = BigMul(result, result);
      if (bitAt(i)) result = BigMul(result, BigCopy(a));
    }
  }
  CasFree(e);
  CasFree(a);
  return result;
}

BigInt* BigFactorial(BigInt* n) {
  NeedBlock(n);
  const int length = BigLength(n);
  if (length > 2) {
    // The mask 0xF1 clears the kind bits but keeps the sign, and n's own block becomes the result.
    BigBytes(n)[0] = static_cast<std::uint8_t>((BigFlags(n) & 0xF1) | kBigKindOverflow);
    return n;
  }
  BigInt* result = BigFromByte(1);
  if (length == 2) {
    // BigToShort raises the internal error above 32767, so each i below fits a 16-bit factor.
    const int count = BigToShort(n);
    CasFree(n);
    for (int i = 2; i <= count; ++i) result = BigMul(result, BigFromShort(static_cast<std::int16_t>(i)));
    return result;
  }
  const unsigned count = BigMagnitude(n)[0];
  CasFree(n);
  for (unsigned i = 2; i <= count; ++i) result = BigMulByte(result, static_cast<std::uint8_t>(i));
  return result;
}

BigInt* BigBinomialBytes(std::uint8_t n, std::uint8_t k) {
  if (k > n) return BigFromByte(0);
  BigInt* r = BigFromByte(1);
  for (unsigned i = 0; i < k; ++i) {
    // Multiplying before dividing keeps the division exact, as r is C(n, i + 1) after each round:
    // n = 5, k = 2 gives 5 / 1 = 5, then 20 / 2 = 10. Since i < k <= n, the factor never reaches
    // 0.
    r = BigMulByte(r, static_cast<std::uint8_t>(n - i));
    r = BigDivModByte(r, static_cast<std::uint8_t>(i + 1), nullptr);
  }
  return r;
}

BigInt* BigBinomial(BigInt* n, BigInt* k) {
  NeedBlock(n);
  NeedBlock(k);
  if (BigCompare(k, n) == 1) {
    FreeOther(n, k);
    CasFree(n);
    return BigFromByte(0);
  }
  if (BigLength(n) > 2) {
    BigBytes(n)[0] = static_cast<std::uint8_t>((BigFlags(n) & 0xF1) | kBigKindOverflow);
    FreeOther(n, k);
    return n;
  }
  if (BigLength(n) == 1) {
    const std::uint8_t nn = BigMagnitude(n)[0], kk = BigMagnitude(k)[0];
    FreeOther(n, k);
    CasFree(n);
    return BigBinomialBytes(nn, kk);
  }
  const int nn = BigToShort(n);
  int kk = BigToShort(k);
  FreeOther(n, k);
  CasFree(n);
  // C(n, k) = C(n, n - k), so the shorter product is used: 300 over 298 becomes 300 over 2, two
  // rounds giving 300 and 44850.
  if (nn / 2 < kk) kk = nn - kk;
  BigInt* r = BigFromByte(1);
  for (int i = 0; i < kk; ++i) {
    r = BigMul(r, BigFromShort(static_cast<std::int16_t>(nn - i)));
    BigInt* remainder = nullptr;
    r = BigDivMod(r, BigFromShort(static_cast<std::int16_t>(i + 1)), &remainder);
    const bool inexact = BigIsNegative(remainder) || !IsZero(remainder);
    CasFree(remainder);
    if (inexact) CasRaiseError(kCasErrInternal);
  }
  return r;
}
