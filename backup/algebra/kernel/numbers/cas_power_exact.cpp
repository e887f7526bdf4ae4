// Integer exponents: exact powers of integers and fractions, real bases
// rounded once from their exact digits (else one double power), and
// repeated multiplication for complex bases.

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_number_kinds.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/approx/cas_power_digits.h"

using namespace cas::num;

namespace {

void ExactNeedInteger(const CasNode* x) {
  NeedOpcode(x, kOpInteger);
  if (x->u.integer == nullptr) CasRaiseError(kCasErrInternal);
}

BigInt* DetachExact(CasNode* leaf) { return CasDetachBigInt(leaf); }

// The decimal value of an integer payload (consumed); 15 when it has none.
BcdReal DecimalOrOverflow(BigInt* value) {
  CasErrorCode error = kCasOk;
  const BcdReal r = BigToBcd(value, &error);
  if (error != kCasOk) CasRaiseError(kCasErrOverflow);
  return r;
}

// x^n rounded once from the exact digits of x, a negative x by the parity
// of n; null where that value is not had (0, 1 and -1 are taken as they
// are, and a value past the double range keeps the double power's rules).
CasNode* RealToWholePower(const BcdReal& x, const CasNode* exponent) {
  std::int64_t n = 0;
  if (CasSmallIntegerValue(exponent, &n, 7) && n >= -1 && n <= 1) return nullptr;
  if (BcdKindOf(x) != BcdKind::Finite || CasRealIsZero(x)) return nullptr;
  const bool negative = CasRealLess(x, CasRealZero()) != 0;
  CasNode* power = CasDecimalPowerDigits(negative ? CasRealNegate(x) : x, exponent);
  if (power != nullptr && negative && BigTestBit(exponent->u.integer, 0) != 0)
    power->u.real = CasRealNegate(power->u.real);
  return power;
}

}  // namespace

CasNode* CasIntegerPow(CasNode* base, CasNode* exponent) {
  ExactNeedInteger(base);
  ExactNeedInteger(exponent);
  int sign = 1;
  exponent = CasIntegerAbsSign(exponent, &sign);
  CasNode* result = nullptr;
  if (BigLength(exponent->u.integer) == 1) {
    const std::uint8_t e = BigMagnitude(exponent->u.integer)[0];
    CasFreeTree(exponent);
    result = CasIntegerPowByte(base, e);
  } else {
    bool decimal = CasDecimalCommand() && CasIsApproxArith();
    if (!CasDecimalCommand()) {
      BigInt* power = BigPow(DetachExact(base), DetachExact(exponent));
      CasFreeTree(exponent);
      result = CasSetIntegerPayload(base, power);
    } else if (!decimal) {
      BigInt* power = BigPow(BigCopy(base->u.integer), BigCopy(exponent->u.integer));
      if (BigIsSpecial(power)) {
        BigFree(power);
        decimal = true;
      } else {
        CasFreeTree(exponent);
        CasReplaceBigInt(base, nullptr);
        result = CasSetIntegerPayload(base, power);
      }
    }
    if (decimal) {
      const BcdReal x = DecimalOrOverflow(DetachExact(base));
      const BcdReal y = DecimalOrOverflow(DetachExact(exponent));
      CasFreeTree(base);
      CasFreeTree(exponent);
      result = CasRealPowerNode(x, y);
    }
  }
  return sign < 0 ? CasNumberReciprocal(result) : result;
}

CasNode* CasIntegerPowByte(CasNode* base, std::uint8_t exponent) {
  ExactNeedInteger(base);
  if (exponent == 0) {
    CasFreeTree(base);
    return CasNewOne();
  }
  if (!CasDecimalCommand()) return CasSetIntegerPayload(base, BigPowByte(DetachExact(base), exponent));
  if (!CasIsApproxArith()) {
    BigInt* power = BigPowByte(BigCopy(base->u.integer), exponent);
    if (!BigIsSpecial(power)) {
      CasReplaceBigInt(base, nullptr);
      return CasSetIntegerPayload(base, power);
    }
    BigFree(power);
  }
  CasErrorCode error = kCasOk;
  const BcdReal x = BigToBcd(DetachExact(base), &error);
  CasFreeTree(base);
  if (error != kCasOk) return CasNewErrorNode(error);
  return CasNewRealLeaf(CasRealPowByte(x, exponent));
}

CasNode* CasFractionPowInteger(CasNode* base, CasNode* exponent) {
  NeedOpcode(base, kOpFraction);
  ExactNeedInteger(exponent);
  int sign = 1;
  exponent = CasIntegerAbsSign(exponent, &sign);
  BigInt *a, *b;
  CasSplitFraction(base, &a, &b);
  BigInt* e = DetachExact(exponent);
  CasFreeTree(exponent);
  auto exact = [&](BigInt* A, BigInt* B) { return sign > 0 ? CasMakeFraction(A, B) : CasMakeFraction(B, A); };
  if (!CasDecimalCommand()) {
    BigInt* A = BigPow(a, BigCopy(e));
    BigInt* B = BigPow(b, e);
    return exact(A, B);
  }
  if (!CasIsApproxArith()) {
    BigInt* A = BigPow(BigCopy(a), BigCopy(e));
    BigInt* B = BigPow(BigCopy(b), BigCopy(e));
    if (!BigIsSpecial(A) && !BigIsSpecial(B)) {
      BigFree(a);
      BigFree(b);
      BigFree(e);
      return exact(A, B);
    }
    BigFree(A);
    BigFree(B);
  }
  // The exact fraction to the power, rounded once: its 13-digit quotient
  // first lost the digits of a base near 1 ((1+9/10^9)^904161643 was off
  // from the 7th digit).
  {
    CasNode* fraction = CasNewBinary(kOpFraction, CasNewIntegerLeaf(BigCopy(a)), CasNewIntegerLeaf(BigCopy(b)));
    CasNode* whole = CasNewIntegerLeaf(BigCopy(e));
    if (sign < 0) whole = CasIntegerNegate(whole);
    CasNode* power = CasNumberIsNegative(fraction) != 0 ? nullptr : CasRationalPowerDigits(fraction, whole);
    CasFreeTree(fraction);
    CasFreeTree(whole);
    if (power != nullptr) {
      BigFree(a);
      BigFree(b);
      BigFree(e);
      return power;
    }
  }
  const BcdReal x = DecimalOrOverflow(a);
  const BcdReal y = DecimalOrOverflow(b);
  const BcdReal power = DecimalOrOverflow(e);
  CasErrorCode error = kCasOk;
  const BcdReal q = sign > 0 ? CasRealDiv(x, y, &error) : CasRealDiv(y, x, &error);
  if (error != kCasOk) CasRaiseError(kCasErrOverflow);
  return CasRealPowerNode(q, power);
}

CasNode* CasNumberPowInteger(CasNode* base, CasNode* exponent) {
  if (base == nullptr || (base->opcode != kOpReal && base->opcode != kOpComplex)) CasRaiseError(kCasErrInternal);
  ExactNeedInteger(exponent);
  if (base->opcode == kOpReal) {
    // A real to a whole power is its exact value rounded once: the double
    // power carried the double's error of the base times the exponent
    // (1.0000001^10000000 was 1,587 units off in the 13th digit).
    if (CasNode* power = RealToWholePower(base->u.real, exponent)) {
      CasFreeTree(base);
      CasFreeTree(exponent);
      return power;
    }
    // Else one rounding of the double power; squaring
    // step by step rounds at every step and loses the last digits
    // (1.01^300). A power beyond the range keeps the steps below, whose
    // overflow and underflow rules the reciprocal needs.
    CasNode* real = CasIntegerToReal(CasCopyTree(exponent));
    if (real->opcode == kOpReal) {
      CasErrorCode error = kCasOk;
      const BcdReal power = CasRealPow(base->u.real, real->u.real, &error);
      CasFreeTree(real);
      if (error == kCasOk) {
        CasFreeTree(base);
        CasFreeTree(exponent);
        return CasNewRealLeaf(power);
      }
    } else {
      CasFreeTree(real);
    }
  }
  int sign = 1;
  exponent = CasIntegerAbsSign(exponent, &sign);
  const BigInt* e = exponent->u.integer;
  if (BigIsZero(e)) {
    CasFreeTree(base);
    CasFreeTree(exponent);
    return CasNewOne();
  }
  auto bit = [&](int i) { return (BigMagnitude(e)[i / 8] >> (i % 8)) & 1; };
  int i = 8 * BigLength(e) - 1;
  while (bit(i) == 0) --i;
  const bool baseZero = CasIsZero(base) != 0;
  CasNode* result = CasCopyTree(base);
  for (--i; i >= 0; --i) {
    result = CasNumberMul(result, CasCopyTree(result));
    if (bit(i)) result = CasNumberMul(result, CasCopyTree(base));
  }
  CasFreeTree(base);
  CasFreeTree(exponent);
  if (sign > 0) return result;
  // A power beyond the range has a reciprocal below it: an underflow, zero.
  if (IsError(result) && CasErrorNodeHasCode(result, kCasErrOverflow)) {
    CasFreeTree(result);
    return CasNewRealLeaf(CasRealZero());
  }
  // And the other way round: a power of a non-zero base that underflowed to
  // zero has lost its sign, so its reciprocal is beyond the range, not an
  // infinity of either sign.
  if (!baseZero && CasIsZero(result) != 0) {
    CasFreeTree(result);
    return CasNewErrorNode(kCasErrOverflow);
  }
  return CasNumberReciprocal(result);
}
