#include "backup/algebra/functions/cas_rational.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_scale.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/integers/cas_big_gcd.h"

namespace {

bool IsZero(const BigInt* x) { return BigLength(x) == 1 && BigMagnitude(x)[0] == 0; }
bool IsOne(const BigInt* x) { return !BigIsSpecial(x) && !BigIsNegative(x) && BigLength(x) == 1 && BigMagnitude(x)[0] == 1; }

void Need(const BigInt* x) {
  if (x == nullptr) CasRaiseError(kCasErrInternal);
}

// Exact quotient of x by a non-zero divisor (kept).
BigInt* DivideExactly(BigInt* x, const BigInt* divisor) {
  BigInt* remainder = nullptr;
  BigInt* quotient = BigDivMod(x, BigCopy(divisor), &remainder);
  BigFree(remainder);
  return quotient;
}

// Magnitude product at full width, base 256, least significant first,
// without leading zeros.
std::vector<std::uint32_t> WideProduct(const BigInt* x, const BigInt* y) {
  const int nx = BigLength(x), ny = BigLength(y);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(nx + ny), 0);
  for (int i = 0; i < nx; ++i) {
    std::uint32_t carry = 0;
    for (int j = 0; j < ny; ++j) {
      const std::uint32_t t = out[i + j] + static_cast<std::uint32_t>(BigMagnitude(x)[i]) * BigMagnitude(y)[j] + carry;
      out[i + j] = t & 0xFF;
      carry = t >> 8;
    }
    for (int k = i + ny; carry != 0; ++k) {
      const std::uint32_t t = out[k] + carry;
      out[k] = t & 0xFF;
      carry = t >> 8;
    }
  }
  while (out.size() > 1 && out.back() == 0) out.pop_back();
  return out;
}

// -1, 0 or 1 for two wide magnitudes.
int CompareWide(const std::vector<std::uint32_t>& x, const std::vector<std::uint32_t>& y) {
  if (x.size() != y.size()) return x.size() > y.size() ? 1 : -1;
  for (std::size_t i = x.size(); i-- > 0;)
    if (x[i] != y[i]) return x[i] > y[i] ? 1 : -1;
  return 0;
}


// Operands of this many bytes (2^1016 and more) may leave the double range,
// so their quotient is formed by WideQuotientToReal.
constexpr int kWideOperandBytes = 127;

// True when |x| has more than 13 digits, which a decimal real cannot hold
// whole.
bool PastThirteenDigits(const BigInt* x) {
  constexpr std::uint64_t kThirteenDigitsEnd = 10'000'000'000'000ULL;
  if (BigLength(x) > 8) return true;
  std::uint64_t magnitude = 0;
  for (int i = BigLength(x); i-- > 0;) magnitude = (magnitude << 8) | BigMagnitude(x)[i];
  return magnitude >= kThirteenDigitsEnd;
}

// Magnitudes in base 2^32, least significant word first, without leading
// zero words (0 is the one word 0).
using Words = std::vector<std::uint32_t>;

Words WordsOf(const BigInt* x) {
  Words out((static_cast<std::size_t>(BigLength(x)) + 3) / 4, 0);
  for (int i = 0; i < BigLength(x); ++i) out[i / 4] |= static_cast<std::uint32_t>(BigMagnitude(x)[i]) << (8 * (i % 4));
  while (out.size() > 1 && out.back() == 0) out.pop_back();
  return out;
}

void MultiplyByTen(Words& x) {
  std::uint64_t carry = 0;
  for (std::uint32_t& w : x) {
    const std::uint64_t t = static_cast<std::uint64_t>(w) * 10 + carry;
    w = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  if (carry != 0) x.push_back(static_cast<std::uint32_t>(carry));
}

int BitLength(const Words& x) {
  int bits = 32 * static_cast<int>(x.size() - 1);
  for (std::uint32_t top = x.back(); top != 0; top >>= 1) ++bits;
  return bits;
}

// x = 2 x + bit.
void ShiftInBit(Words& x, std::uint32_t bit) {
  for (std::uint32_t& w : x) {
    const std::uint32_t out = w >> 31;
    w = (w << 1) | bit;
    bit = out;
  }
  if (bit != 0) x.push_back(bit);
}

// x -= y for x >= y.
void SubtractWords(Words& x, const Words& y) {
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    std::int64_t t = static_cast<std::int64_t>(x[i]) - borrow - (i < y.size() ? static_cast<std::int64_t>(y[i]) : 0);
    borrow = t < 0 ? 1 : 0;
    if (t < 0) t += std::int64_t{1} << 32;
    x[i] = static_cast<std::uint32_t>(t);
  }
  while (x.size() > 1 && x.back() == 0) x.pop_back();
}

// n/d (d not zero, neither special; both consumed) rounded half up to the
// decimal's 13 digits. The quotient is taken exactly to at least 17 digits;
// as they are truncated and a half of the 14th digit is a whole unit of
// them, rounding them half up decides as the exact quotient would. A value
// below the normal double range is zero and one above it Overflow, by the
// range rule of approximate values.
BcdReal WideQuotientToReal(BigInt* n, BigInt* d, CasErrorCode* error) {
  const bool negative = BigIsNegative(n) != BigIsNegative(d) && !IsZero(n);
  Words top = WordsOf(n), bottom = WordsOf(d);
  BigFree(n);
  BigFree(d);
  *error = kCasOk;
  if (top.size() == 1 && top[0] == 0) return BigToBcd(BigFromByte(0), error);
  // 2^(bits - 1) < top/bottom < 2^(bits + 1); scaling by 10^shift brings
  // the quotient between 10^16 and 10^18.
  const int bits = BitLength(top) - BitLength(bottom);
  const int shift = 18 - static_cast<int>(std::ceil((bits + 1) * std::log10(2.0)));
  for (int i = 0; i < shift; ++i) MultiplyByTen(top);
  for (int i = 0; i < -shift; ++i) MultiplyByTen(bottom);
  std::uint64_t quotient = 0;
  Words remainder{0};
  for (int i = BitLength(top); i-- > 0;) {
    ShiftInBit(remainder, (top[i / 32] >> (i % 32)) & 1);
    if (quotient >> 63) CasRaiseError(kCasErrInternal);
    quotient <<= 1;
    if (CompareWide(remainder, bottom) >= 0) {
      SubtractWords(remainder, bottom);
      quotient |= 1;
    }
  }
  int digits = 0;
  for (std::uint64_t q = quotient; q != 0; q /= 10) ++digits;
  if (digits < 17) CasRaiseError(kCasErrInternal);
  std::uint64_t unit = 1;
  for (int i = 13; i < digits; ++i) unit *= 10;
  std::uint64_t kept = quotient / unit;
  int exponent = digits - 1 - shift;  // of the leading digit
  if (quotient % unit >= unit / 2 && ++kept == 10'000'000'000'000ULL) {
    kept /= 10;
    ++exponent;
  }
  // Below -308 the value has underflowed; at -308 the rule decides.
  if (exponent < -308) return CasRealZero();
  BcdReal result = BigToBcd(BigFromScaledDecimal(kept, 0), error);
  if (*error != kCasOk) return result;
  // Two steps, so that no factor leaves the double range on its own.
  if (BcdScalePow10(result, -12) != 0 || BcdScalePow10(result, static_cast<std::int16_t>(exponent)) != 0) {
    *error = kCasErrOverflow;
    return result;
  }
  result = CasRealFlushUnderflow(result);
  return negative ? CasRealNegate(result) : result;
}

}  // namespace

namespace cas {

BigInt* BigGcdMagnitudes(const BigInt* a, const BigInt* b) { return BigGcd(BigCopy(a), BigCopy(b)); }

}  // namespace cas

void CasRatReduce(BigInt* n, BigInt* d, BigInt** outNumerator, BigInt** outDenominator) {
  Need(n);
  Need(d);
  if (outNumerator == nullptr || outDenominator == nullptr) CasRaiseError(kCasErrInternal);
  if (BigIsSpecial(n) || BigIsSpecial(d)) {
    *outNumerator = n;
    *outDenominator = d;
    return;
  }
  if (IsZero(n)) {
    *outNumerator = n;
    if (IsZero(d)) {
      *outDenominator = d;
    } else {
      BigFree(d);
      *outDenominator = BigFromByte(1);
    }
    return;
  }
  BigInt* g = cas::BigGcdMagnitudes(n, d);
  if (!IsOne(g)) {
    n = DivideExactly(n, g);
    d = DivideExactly(d, g);
  }
  BigFree(g);
  if (BigIsNegative(d)) {
    d = BigNegate(d);
    n = BigNegate(n);
  }
  *outNumerator = n;
  *outDenominator = d;
}

void CasRatAdd(BigInt* a, BigInt* b, BigInt* c, BigInt* d, BigInt** outNumerator, BigInt** outDenominator) {
  Need(a);
  Need(b);
  Need(c);
  Need(d);
  const bool bIsOne = IsOne(b), dIsOne = IsOne(d);
  if (!bIsOne && !BigIsSpecial(b) && !BigIsSpecial(d) && BigCompare(b, d) == 0) {
    BigFree(d);
    CasRatReduce(BigAdd(a, c), b, outNumerator, outDenominator);
    return;
  }
  if (bIsOne) {
    BigFree(b);
    *outNumerator = BigAdd(BigMul(a, BigCopy(d)), c);
    *outDenominator = d;
    return;
  }
  if (dIsOne) {
    BigFree(d);
    *outNumerator = BigAdd(BigMul(c, BigCopy(b)), a);
    *outDenominator = b;
    return;
  }
  if (!BigIsSpecial(a) && !BigIsSpecial(b) && !BigIsSpecial(c) && !BigIsSpecial(d) && !BigIsNegative(b) &&
      !BigIsNegative(d)) {
    // Both in lowest terms: only the common part g of the denominators can
    // cancel, and only against it, so the gcds stay as small as g (the sum
    // of 1/k over k = 1..500 would otherwise take a gcd of 200-digit
    // numbers at every step).
    BigInt* g = BigGcd(BigCopy(b), BigCopy(d));
    if (IsOne(g)) {
      BigFree(g);
      BigInt* numerator = BigAdd(BigMul(a, BigCopy(d)), BigMul(c, BigCopy(b)));
      BigInt* denominator = BigMul(b, d);
      if (BigIsSpecial(numerator) || BigIsSpecial(denominator) || IsZero(numerator)) {
        CasRatReduce(numerator, denominator, outNumerator, outDenominator);
        return;
      }
      *outNumerator = numerator;
      *outDenominator = denominator;
      return;
    }
    BigInt* b1 = DivideExactly(b, g);
    BigInt* d1 = DivideExactly(BigCopy(d), g);
    BigInt* t = BigAdd(BigMul(a, d1), BigMul(c, BigCopy(b1)));
    if (BigIsSpecial(t) || IsZero(t)) {
      BigFree(g);
      CasRatReduce(t, BigMul(b1, d), outNumerator, outDenominator);
      return;
    }
    BigInt* g2 = BigGcd(BigCopy(t), g);
    *outNumerator = DivideExactly(t, g2);
    *outDenominator = BigMul(b1, DivideExactly(d, g2));
    BigFree(g2);
    return;
  }
  BigInt* numerator = BigAdd(BigMul(a, BigCopy(d)), BigMul(c, BigCopy(b)));
  CasRatReduce(numerator, BigMul(b, d), outNumerator, outDenominator);
}

void CasRatMul(BigInt* a, BigInt* b, BigInt* c, BigInt* d, BigInt** outNumerator, BigInt** outDenominator) {
  Need(a);
  Need(b);
  Need(c);
  Need(d);
  CasRatReduce(BigMul(a, c), BigMul(b, d), outNumerator, outDenominator);
}

BcdReal CasRatToReal(BigInt* n, BigInt* d, CasErrorCode* error) {
  if (error == nullptr) CasRaiseError(kCasErrInternal);
  Need(n);
  Need(d);
  // A part beyond the double range cannot be converted on its own, though
  // the quotient may well be in range: divide the integers exactly.
  // So is one past 13 digits: rounded to 13 digits before the division
  // (and in several steps), 370370367037036/123456789012345 came out
  // 2.999999999998 for 3.000000000000008.
  if (!BigIsSpecial(n) && !BigIsSpecial(d) && !IsZero(d) &&
      (BigLength(n) >= kWideOperandBytes || BigLength(d) >= kWideOperandBytes || PastThirteenDigits(n) ||
       PastThirteenDigits(d)))
    return WideQuotientToReal(n, d, error);
  CasErrorCode step = kCasOk;
  const BcdReal top = BigToBcd(n, &step);
  if (step != kCasOk) {
    BigFree(d);
    *error = step;
    return top;
  }
  const BcdReal bottom = BigToBcd(d, &step);
  if (step != kCasOk) {
    *error = step;
    return bottom;
  }
  return CasRealDiv(top, bottom, error);
}

BcdReal CasRatToRealRoundedOnce(BigInt* n, BigInt* d, CasErrorCode* error) {
  if (error == nullptr) CasRaiseError(kCasErrInternal);
  Need(n);
  Need(d);
  if (BigIsSpecial(n) || BigIsSpecial(d) || IsZero(d)) return CasRatToReal(n, d, error);
  return WideQuotientToReal(n, d, error);
}

namespace {

// The rational comparison, the numerators' signs read or taken as plus.
int RatCompare(const BigInt* a, const BigInt* b, const BigInt* c, const BigInt* d, bool withSigns) {
  Need(a);
  Need(b);
  Need(c);
  Need(d);
  if (BigIsSpecial(a) || BigIsSpecial(b) || BigIsSpecial(c) || BigIsSpecial(d)) CasRaiseError(kCasErrInternal);
  // The cross products are compared at full width: two 254-byte values
  // multiply to more than a BigInt holds, and an overflowed product has no
  // order.
  const bool leftNegative = withSigns && BigIsNegative(a) && !IsZero(a);
  const bool rightNegative = withSigns && BigIsNegative(c) && !IsZero(c);
  if (leftNegative != rightNegative) return leftNegative ? 2 : 1;
  const int magnitudeOrder = CompareWide(WideProduct(a, d), WideProduct(c, b));
  if (magnitudeOrder == 0) return 0;
  const bool leftLarger = magnitudeOrder > 0;
  return (leftLarger != leftNegative) ? 1 : 2;
}

}  // namespace

int CasRatCompare(const BigInt* a, const BigInt* b, const BigInt* c, const BigInt* d) {
  return RatCompare(a, b, c, d, true);
}

int CasRatCompareAbs(const BigInt* a, const BigInt* b, const BigInt* c, const BigInt* d) {
  return RatCompare(a, b, c, d, false);
}
