// Operations on any number node: promotion to a common kind, then the
// kind's operation.

#include <cstdint>
#include <cstring>
#include <utility>

#include "backup/algebra/functions/cas_rational.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_number_kinds.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/bigint/big_int.h"

using namespace cas::num;

namespace {

// x raised to the kind of the given rank (above its own).
CasNode* RaiseTo(CasNode* x, int rank) {
  switch (rank) {
    case 1:
      return CasIntegerToFraction(x);
    case 2:
      return x->opcode == kOpInteger ? CasIntegerToReal(x) : CasFractionToReal(x);
    case 3:
      return CasToComplex(x);
    default:
      CasRaiseError(kCasErrInternal);
  }
}

void NeedNumber(const CasNode* x) {
  if (!IsNumber(x)) CasRaiseError(kCasErrInternal);
}

void NeedRealNumber(const CasNode* x) {
  if (x == nullptr || !IsRealNumberOpcode(x->opcode)) CasRaiseError(kCasErrInternal);
}

// The integer 1 as a block, only read: the denominator an integer gets
// when it is promoted to a fraction.
alignas(8) constexpr std::uint8_t kPromotedDenominatorBytes[3] = {0, 1, 1};

// The parts of a well-formed exact rational, an integer as the n/1 it is
// promoted to, when no part is of a special kind; false otherwise (the
// comparison then takes the general way, with its checks).
bool PlainRationalParts(const CasNode* x, const BigInt** n, const BigInt** d) {
  if (x->opcode == kOpInteger) {
    *n = x->u.integer;
    *d = reinterpret_cast<const BigInt*>(kPromotedDenominatorBytes);
  } else if (x->opcode == kOpFraction && x->count == 2 && x->u.links.first != nullptr &&
             x->u.links.cells != nullptr) {
    const CasNode* top = x->u.links.first;
    const CasNode* bottom = x->u.links.cells->operand;
    if (top->opcode != kOpInteger || bottom == nullptr || bottom->opcode != kOpInteger) return false;
    *n = top->u.integer;
    *d = bottom->u.integer;
  } else {
    return false;
  }
  return *n != nullptr && *d != nullptr && !BigIsSpecial(*n) && !BigIsSpecial(*d);
}

// An error node among the operands wins; the other operand is freed.
bool PassError(CasNode*& a, CasNode*& b, CasNode** result) {
  if (IsError(a)) {
    CasFreeTree(b);
    *result = a;
    return true;
  }
  if (IsError(b)) {
    CasFreeTree(a);
    *result = b;
    return true;
  }
  return false;
}

template <class IntOp, class FracOp, class RealOp, class ComplexOp>
CasNode* Binary(CasNode* a, CasNode* b, IntOp intOp, FracOp fracOp, RealOp realOp, ComplexOp complexOp) {
  CasNode* result = nullptr;
  if (PassError(a, b, &result)) return result;
  NeedNumber(a);
  NeedNumber(b);
  CasPromoteNumbers(&a, &b);
  if (PassError(a, b, &result)) return result;
  switch (a->opcode) {
    case kOpInteger:
      return intOp(a, b);
    case kOpFraction:
      return fracOp(a, b);
    case kOpReal:
      return realOp(a, b);
    default:
      return complexOp(a, b);
  }
}

// Sign bit of an integer payload that is not zero.
bool Negative(const CasNode* integer) { return BigIsNegative(integer->u.integer) && !BigIsZero(integer->u.integer); }

// An integer beside a fraction: the pair the word-sized fraction arithmetic
// may take without the promoted n/1 being built.
bool IntegerBesideFraction(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return false;
  return (a->opcode == kOpInteger && b->opcode == kOpFraction) || (a->opcode == kOpFraction && b->opcode == kOpInteger);
}

// An integer or fraction beside a complex number.
bool ExactRealBesideComplex(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return false;
  auto exact = [](const CasNode* x) { return x->opcode == kOpInteger || x->opcode == kOpFraction; };
  return (exact(a) && b->opcode == kOpComplex) || (a->opcode == kOpComplex && exact(b));
}

}  // namespace

void CasPromoteNumbers(CasNode** a, CasNode** b) {
  if (a == nullptr || b == nullptr) CasRaiseError(kCasErrInternal);
  NeedNumber(*a);
  NeedNumber(*b);
  const int ra = Rank(*a), rb = Rank(*b);
  if (ra < rb) *a = RaiseTo(*a, rb);
  if (rb < ra) *b = RaiseTo(*b, ra);
}

CasNode* CasNumberAdd(CasNode* a, CasNode* b) {
  if (IntegerBesideFraction(a, b))
    if (CasNode* sum = CasSmallMixedFractionAdd(a, b)) return sum;
  return Binary(a, b, CasIntegerAdd, CasFractionAdd, CasRealLeafAdd, CasComplexAdd);
}

namespace {

bool SameReal(const BcdReal& x, const BcdReal& y) { return std::memcmp(x.bytes, y.bytes, sizeof x.bytes) == 0; }

// -1 as an integer, or as a real that is exactly -1.
bool IsMinusOne(const CasNode* x) {
  if (x->opcode == kOpInteger) return CasIsNegSmallInt(x, 1) != 0;
  return x->opcode == kOpReal && SameReal(x->u.real, CasRealMinusOne());
}

// A real times -1, in either place: the real with its sign turned; null
// for any other pair.
CasNode* RealTimesMinusOne(CasNode* a, CasNode* b) {
  if (a->opcode != kOpReal || !IsMinusOne(b)) std::swap(a, b);
  if (a->opcode != kOpReal || !IsMinusOne(b)) return nullptr;
  CasFreeTree(b);
  return CasRealLeafNegate(a);
}

// A real times the fraction 1/q or -1/q: one division by q, when the
// real holds q exactly; null for any other pair. n/7 of a real n was n
// times 1/7 rounded to 13 digits, a second rounding.
CasNode* RealOverInteger(CasNode* a, CasNode* b) {
  if (a->opcode != kOpReal) std::swap(a, b);
  if (a->opcode != kOpReal || b->opcode != kOpFraction || b->count != 2 || b->u.links.cells == nullptr)
    return nullptr;
  const bool negative = CasIsNegSmallInt(b->u.links.first, 1) != 0;
  if (!negative && CasIsSmallInt(b->u.links.first, 1) == 0) return nullptr;
  BcdReal divisor{};
  if (!CasIntegerAsExactReal(b->u.links.cells->operand, &divisor)) return nullptr;
  CasErrorCode error = kCasOk;
  const BcdReal quotient = CasRealDiv(a->u.real, divisor, &error);
  if (error != kCasOk) return nullptr;
  a->u.real = CasRealFlushUnderflow(quotient);
  CasFreeTree(b);
  return negative ? CasRealLeafNegate(a) : a;
}

}  // namespace

CasNode* CasNumberMul(CasNode* a, CasNode* b) {
  // The sign of a real is turned, not multiplied in: a product rounds to
  // 13 digits, and va-vb of two stored 14-digit reals, read as va+(-1)vb,
  // lost the last digit of vb.
  if (a != nullptr && b != nullptr)
    if (CasNode* negated = RealTimesMinusOne(a, b)) return negated;
  if (a != nullptr && b != nullptr)
    if (CasNode* quotient = RealOverInteger(a, b)) return quotient;
  if (IntegerBesideFraction(a, b))
    if (CasNode* product = CasSmallMixedFractionMul(a, b)) return product;
  if (ExactRealBesideComplex(a, b)) return CasExactRealTimesComplex(a, b);
  return Binary(a, b, CasIntegerMul, CasFractionMul, CasRealLeafMul, CasComplexMul);
}

CasNode* CasNumberReciprocal(CasNode* x) {
  if (IsError(x)) return x;
  NeedNumber(x);
  switch (x->opcode) {
    case kOpInteger:
      return CasIntegerReciprocal(x);
    case kOpFraction:
      return CasFractionReciprocal(x);
    case kOpReal:
      return CasRealLeafReciprocal(x);
    default:
      return CasComplexReciprocal(x);
  }
}

CasNode* CasNumberNegate(CasNode* x) {
  if (IsError(x)) return x;
  NeedNumber(x);
  switch (x->opcode) {
    case kOpInteger:
      return CasIntegerNegate(x);
    case kOpFraction:
      return CasFractionNegate(x);
    case kOpReal:
      return CasRealLeafNegate(x);
    default:
      return CasComplexNegate(x);
  }
}

int CasNumberCompare(const CasNode* a, const CasNode* b) {
  NeedRealNumber(a);
  NeedRealNumber(b);
  if (a->opcode == b->opcode) {
    switch (a->opcode) {
      case kOpInteger:
        return CasIntegerCompare(a, b);
      case kOpFraction:
        return CasFractionCompare(a, b);
      default:
        return CasRealLeafCompare(a, b);
    }
  }
  // An integer beside a fraction is compared as the n/1 it is promoted to,
  // without promoting a copy.
  const BigInt *an, *ad, *bn, *bd;
  if (PlainRationalParts(a, &an, &ad) && PlainRationalParts(b, &bn, &bd)) return CasRatCompare(an, ad, bn, bd);
  CasNode* x = CasCopyTree(a);
  CasNode* y = CasCopyTree(b);
  CasPromoteNumbers(&x, &y);
  // A conversion that failed leaves nothing to compare.
  const int order = (IsError(x) || IsError(y)) ? 0 : CasNumberCompare(x, y);
  CasFreeTree(x);
  CasFreeTree(y);
  return order;
}

int CasNumberCompareAbs(const CasNode* a, const CasNode* b) {
  NeedRealNumber(a);
  NeedRealNumber(b);
  // Exact rationals are compared by magnitude without copies made positive.
  const BigInt *an, *ad, *bn, *bd;
  if (PlainRationalParts(a, &an, &ad) && PlainRationalParts(b, &bn, &bd)) {
    if (a->opcode == kOpInteger && b->opcode == kOpInteger) return BigCompareAbs(an, bn);
    return CasRatCompareAbs(an, ad, bn, bd);
  }
  CasNode* x = CasNumberAbsSign(CasCopyTree(a), nullptr);
  CasNode* y = CasNumberAbsSign(CasCopyTree(b), nullptr);
  const int order = CasNumberCompare(x, y);
  CasFreeTree(x);
  CasFreeTree(y);
  return order;
}

int CasNumberAbsAboveOne(const CasNode* x) {
  CasNode* one = CasNewOne();
  const int order = CasNumberCompareAbs(x, one);
  CasFreeTree(one);
  return order == 1 ? 1 : 0;
}

int CasNumberAbsBelowOne(const CasNode* x) {
  CasNode* one = CasNewOne();
  const int order = CasNumberCompareAbs(x, one);
  CasFreeTree(one);
  return order == 2 ? 1 : 0;
}

CasNode* CasNumberAbsSign(CasNode* x, int* sign) {
  if (IsError(x)) {
    if (sign != nullptr) *sign = 1;
    return x;
  }
  NeedRealNumber(x);
  switch (x->opcode) {
    case kOpInteger:
      return CasIntegerAbsSign(x, sign);
    case kOpFraction:
      return CasFractionAbsSign(x, sign);
    default:
      return CasRealLeafAbsSign(x, sign);
  }
}

int CasNumberSign(const CasNode* x) {
  NeedRealNumber(x);
  switch (x->opcode) {
    case kOpInteger:
      if (BigIsZero(x->u.integer)) return 0;
      return Negative(x) ? -1 : 1;
    case kOpFraction:
      return Negative(First(x)) ? -1 : 1;
    default:
      return CasRealSign(x->u.real);
  }
}

int CasNumberIsNegative(const CasNode* x) {
  if (x == nullptr) CasRaiseError(kCasErrInternal);
  switch (x->opcode) {
    case kOpInteger:
      return Negative(x) ? 1 : 0;
    case kOpFraction: {
      bool negative = Negative(First(x));
      // Assistant-mode fractions may carry the sign below the line.
      if (CasIsAssistMode()) negative = negative != Negative(Second(x));
      return negative ? 1 : 0;
    }
    case kOpReal:
      return BcdKindOf(x->u.real) == BcdKind::MinusInfinity ||
                     (BcdKindOf(x->u.real) == BcdKind::Finite && CasRealSign(x->u.real) == -1)
                 ? 1
                 : 0;
    default:
      return 0;
  }
}

bool CasIntegerAsExactReal(const CasNode* node, BcdReal* value) {
  if (node == nullptr || node->opcode != kOpInteger || node->u.integer == nullptr) return false;
  if (BigIsSpecial(node->u.integer) || BigLength(node->u.integer) > 130) return false;
  CasErrorCode error = kCasOk;
  *value = BigToBcd(BigCopy(node->u.integer), &error);
  if (error != kCasOk || BcdKindOf(*value) != BcdKind::Finite) return false;
  BigInt* back = BigFromBcd(*value);
  const bool same = BigCompare(back, node->u.integer) == 0;
  BigFree(back);
  return same;
}

bool CasIntegerPowerOfTen(const CasNode* node, int* k) {
  if (node == nullptr || node->opcode != kOpInteger || node->u.integer == nullptr) return false;
  if (BigIsNegative(node->u.integer) || BigLength(node->u.integer) > 130) return false;
  CasErrorCode error = kCasOk;
  const BcdReal value = BigToBcd(BigCopy(node->u.integer), &error);
  if (error != kCasOk || BcdKindOf(value) != BcdKind::Finite || (value.bytes[0] & 0x0F) != 1) return false;
  for (int i = 1; i <= 7; ++i)
    if (value.bytes[i] != 0) return false;
  *k = BcdExponent(value);
  return true;
}

CasNode* CasNumberToReal(CasNode* x) {
  if (IsError(x)) return x;
  if (x == nullptr) CasRaiseError(kCasErrInternal);
  switch (x->opcode) {
    case kOpInteger:
      return CasIntegerToReal(x);
    case kOpFraction:
      return CasFractionToReal(x);
    case kOpReal:
      return x;
    default:
      CasRaiseError(kCasErrInternal);
  }
}

CasNode* CasNumberFloor(CasNode* x) {
  if (IsError(x)) return x;
  if (x == nullptr) CasRaiseError(kCasErrInternal);
  switch (x->opcode) {
    case kOpInteger:
      return x;
    case kOpFraction: {
      // A floor, not a truncation: every caller wants the greatest integer
      // not above x, so -7/2 gives -4 (truncation would give -3).
      BigInt *n, *d, *remainder = nullptr;
      CasSplitFraction(x, &n, &d);
      const bool negative = BigIsNegative(n) != BigIsNegative(d);
      BigInt* quotient = BigDivMod(n, d, &remainder);
      const bool exact = BigIsZero(remainder);
      BigFree(remainder);
      if (negative && !exact) quotient = BigSubByte(quotient, 1);
      return CasNewIntegerLeafChecked(quotient);
    }
    case kOpReal:
      return CasRealLeafFloor(x);
    default:
      CasRaiseError(kCasErrInternal);
  }
}
