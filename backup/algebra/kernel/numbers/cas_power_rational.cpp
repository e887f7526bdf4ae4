// Rational exponents of integers, fractions and complex numbers, exact
// where the value allows.

#include <map>
#include <vector>

#include "backup/algebra/functions/cas_rational.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_number_kinds.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/numbers/cas_power_internal.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/approx/cas_power_digits.h"
#include "backup/algebra/simplify/integers/cas_integer_factor.h"
#include "backup/algebra/simplify/cas_simplify.h"

using namespace cas::num;

namespace {

void RationalNeedFraction(const CasNode* x) {
  NeedOpcode(x, kOpFraction);
  if (x->count != 2 || First(x)->opcode != kOpInteger || Second(x)->opcode != kOpInteger)
    CasRaiseError(kCasErrInternal);
}

CasNode* Constant(CasNode* x) {
  x->flags |= kCasFlagConstant;
  return x;
}

std::uint8_t Gcd(std::uint8_t a, std::uint8_t b) {
  while (b != 0) {
    const std::uint8_t t = static_cast<std::uint8_t>(a % b);
    a = b;
    b = t;
  }
  return a;
}

bool IsHalf(const CasNode* x) {
  return x->opcode == kOpFraction && BigIsOne(First(x)->u.integer) && BigCompareAbsByte(Second(x)->u.integer, 2) == 0;
}

// The fraction p/(2q) of a fraction node p/q (kept), negated on request.
CasNode* HalfOf(const CasNode* fraction, bool negate) {
  BigInt* p = BigCopy(First(fraction)->u.integer);
  if (negate) p = BigNegate(p);
  return CasFractionOf(CasNewIntegerLeaf(p), CasNewIntegerLeaf(BigMulByte(BigCopy(Second(fraction)->u.integer), 2)));
}

// Integer part times radicals of |n|^(|p|/q) for one-byte |p| and q, or
// null when a radicand grows too large to hold (the caller keeps the power
// unevaluated then). n is kept.
CasNode* RadicalForm(const BigInt* n, std::uint8_t p, std::uint8_t q, bool negativeExponent) {
  CasNode* factors = CasFactorByPrimeTable(BigCopy(n));
  BigInt* integerPart = BigFromByte(1);
  std::vector<CasNode*> radicals;
  bool tooLarge = false;
  std::map<std::uint8_t, BigInt*> mergedRadicands;
  std::vector<const CasNode*> pairs;
  if (factors->count > 0) {
    pairs.push_back(factors->u.links.first);
    for (const CasOperandCell* cell = factors->u.links.cells; cell != nullptr; cell = cell->next)
      pairs.push_back(cell->operand);
  }
  for (const CasNode* pair : pairs) {
    const BigInt* r = First(pair)->u.integer;
    BigInt* k = BigMulByte(BigCopy(Second(pair)->u.integer), p);
    std::uint8_t u = 0;
    BigInt* t = BigDivModByte(k, q, &u);
    if (u != 0) {
      const std::uint8_t g = Gcd(q, u);
      const std::uint8_t u1 = static_cast<std::uint8_t>(u / g), q1 = static_cast<std::uint8_t>(q / g);
      BigInt* radicand = BigPowByte(BigCopy(r), u1);
      // Radicals of one index merge into one radicand later; when that
      // product cannot be held, the power stays as it is.
      BigInt*& merged = mergedRadicands[q1];
      merged = BigMul(merged == nullptr ? BigFromByte(1) : merged, BigCopy(radicand));
      if (BigIsSpecial(radicand) || BigIsSpecial(merged)) {
        BigFree(radicand);
        tooLarge = true;
      } else {
        CasNode* exponent = CasNewFraction(negativeExponent ? -1 : 1, q1);
        radicals.push_back(Constant(CasNewPowerNode(CasNewIntegerLeaf(radicand), exponent)));
      }
    }
    if (!BigIsZero(t))
      integerPart = BigMul(integerPart, BigPow(BigCopy(r), t));
    else
      BigFree(t);
  }
  CasFreeTree(factors);
  for (auto& [index, merged] : mergedRadicands) BigFree(merged);
  if (tooLarge) {
    BigFree(integerPart);
    for (CasNode* radical : radicals) CasFreeTree(radical);
    return nullptr;
  }
  CasNode* integer = CasNewIntegerLeafChecked(integerPart);
  if (negativeExponent) integer = CasIntegerReciprocal(integer);
  CasNode* result = integer;
  for (CasNode* radical : radicals) result = CasMakeProduct(result, radical);
  return result;
}

}  // namespace

CasNode* CasIntegerRationalPower(CasNode* base, CasNode* exponent) {
  NeedOpcode(base, kOpInteger);
  RationalNeedFraction(exponent);
  const BigInt* n = base->u.integer;
  if (BigIsZero(n)) CasRaiseError(kCasErrInternal);
  if (BigIsOne(n)) {
    CasFreeTree(base);
    CasFreeTree(exponent);
    return CasNewOne();
  }
  const BigInt* p = First(exponent)->u.integer;
  const BigInt* q = Second(exponent)->u.integer;
  const bool negativeExponent = BigIsNegative(p);
  if (negativeExponent && BigCompareAbsByte(q, 2) == 0) {
    // n^(p/2) = n^((p-1)/2) n^(1/2): the radical moves to the numerator.
    BigInt* remainder = nullptr;
    BigInt* whole = BigDivMod(BigSubByte(BigCopy(p), 1), BigFromByte(2), &remainder);
    BigFree(remainder);
    CasNode* copy = CasCopyTree(base);
    CasFreeTree(exponent);
    CasNode* integerPower = CasNumberPower(base, CasNewIntegerLeafChecked(whole));
    return Constant(CasMakeProduct(integerPower, CasNumberPower(copy, CasNewHalf())));
  }
  if (BigLength(p) > 1 || BigLength(q) > 1) return Constant(CasNewPowerNode(base, exponent));
  const bool negativeBase = BigIsNegative(n);
  CasNode* result = RadicalForm(n, BigMagnitude(p)[0], BigMagnitude(q)[0], negativeExponent);
  if (result == nullptr) return Constant(CasNewPowerNode(base, exponent));
  CasFreeTree(base);
  // The sign of a negative base: its principal root of -1, for the exponent
  // with its own sign.
  if (negativeBase)
    result = CasMultiplyExpand(result, CasMinusOnePower(exponent));
  else
    CasFreeTree(exponent);
  return Constant(result);
}

CasNode* CasFractionPowFraction(CasNode* base, CasNode* exponent) {
  RationalNeedFraction(base);
  RationalNeedFraction(exponent);
  bool decimal = CasDecimalCommand() && CasIsApproxArith();
  if (CasDecimalCommand() && !decimal) {
    BigInt* trial = BigPow(BigCopy(First(base)->u.integer), BigCopy(First(exponent)->u.integer));
    decimal = BigIsSpecial(trial);
    BigFree(trial);
  }
  if (decimal) {
    // The exact fraction to the exact power, rounded once: 4/9 and 1/2
    // rounded to 13 digits first made (4/9)^(1/2) 0.6666666666666.
    if (CasNode* power = CasRationalPowerDigits(base, exponent)) {
      CasFreeTree(base);
      CasFreeTree(exponent);
      return power;
    }
    BigInt *a, *b, *p, *q;
    CasSplitFraction(base, &a, &b);
    CasSplitFraction(exponent, &p, &q);
    CasErrorCode e1 = kCasOk, e2 = kCasOk;
    const BcdReal x = CasRatToReal(a, b, &e1);
    const BcdReal y = CasRatToReal(p, q, &e2);
    if (e1 != kCasOk || e2 != kCasOk) CasRaiseError(kCasErrOverflow);
    return CasRealPowerNode(x, y);
  }
  BigInt *a, *b;
  CasSplitFraction(base, &a, &b);
  CasNode* negated = CasNumberNegate(CasCopyTree(exponent));
  CasNode* top = CasIntegerRationalPower(CasNewIntegerLeaf(a), exponent);
  CasNode* bottom = CasIntegerRationalPower(CasNewIntegerLeaf(b), negated);
  return Constant(CasMakeProduct(top, bottom));
}

CasNode* CasComplexPowFraction(CasNode* base, CasNode* exponent) {
  NeedOpcode(base, kOpComplex);
  RationalNeedFraction(exponent);
  CasNode* x = First(base);
  CasNode* y = Second(base);
  if (x->opcode == kOpReal) return CasNumericPower(base, ApproximateNumber(exponent));
  if (IsZeroNumber(x)) {
    // (iy)^r = |y|^r (-1)^(r/2), or its conjugate (-1)^(-r/2) for y < 0.
    const bool negative = CasNumberIsNegative(y) != 0;
    CasNode* factor = CasMinusOnePower(HalfOf(exponent, negative));
    CasNode* magnitude = CasNumberAbsSign(CasCopyTree(y), nullptr);
    CasFreeTree(base);
    CasNode* power = CasMakePower(magnitude, exponent);
    if (factor->opcode == kOpInteger && BigIsOne(factor->u.integer)) {
      CasFreeTree(factor);
      return power;
    }
    return Constant(CasMakeProduct(factor, power));
  }
  if (CasDecimalCommand()) {
    // The answer is decimal: its value comes from the decimal parts, which
    // the scaled routines keep inside the range, where the exact radicand
    // x^2 + y^2 of parts far apart in size may not fit an integer at all.
    base = ApproximateNumber(base);
    if (IsError(base)) {
      CasFreeTree(exponent);
      return base;
    }
    return CasNumericPowerOfFraction(base, exponent);
  }
  if (IsHalf(exponent)) {
    // sqrt(x + yi) = u + wi with w = +-sqrt((r - x)/2), u = y/(2w), kept
    // only when both come out as numbers.
    CasNode* r = CasMakePower(CasMakeSum(CasMakeProduct(CasCopyTree(x), CasCopyTree(x)),
                                         CasMakeProduct(CasCopyTree(y), CasCopyTree(y))),
                              CasNewHalf());
    std::vector<CasNode*> roots;
    for (int candidate = 0; candidate < 2; ++candidate) {
      CasNode* rr = CasCopyTree(r);
      CasNode* inner = candidate == 0 ? CasMakeDifference(CasMultiplyExpand(CasNewMinusOne(), rr), CasCopyTree(x))
                                      : CasMakeDifference(rr, CasCopyTree(x));
      CasNode* v = CasMakePower(CasMakeQuotient(inner, CasNewTwo()), CasNewHalf());
      CasNode* minusV = CasMultiplyExpand(CasNewMinusOne(), CasCopyTree(v));
      if (IsNumber(minusV) && minusV->opcode != kOpComplex) {
        roots.push_back(minusV);
        roots.push_back(v);
      } else {
        CasFreeTree(minusV);
        CasFreeTree(v);
      }
    }
    CasFreeTree(r);
    if (roots.size() == 2) {
      const bool negative = IsRealNumberOpcode(y->opcode) && CasNumberIsNegative(y);
      CasNode* w = negative ? roots[0] : roots[1];
      CasFreeTree(negative ? roots[1] : roots[0]);
      CasNode* u = CasMakeQuotient(CasCopyTree(y), CasMakeProduct(CasNewTwo(), CasCopyTree(w)));
      if (IsNumber(u) && IsNumber(w) && u->opcode != kOpComplex && w->opcode != kOpComplex) {
        CasFreeTree(base);
        CasFreeTree(exponent);
        return Constant(CasNewBinaryConst(kOpComplex, u, w));
      }
      CasFreeTree(u);
      CasFreeTree(w);
    } else {
      for (CasNode* root : roots) CasFreeTree(root);
    }
  }
  return Constant(CasNewPowerNode(base, exponent));
}
