#include "backup/algebra/functions/cas_rational.h"

#include <cstdint>
#include <vector>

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
